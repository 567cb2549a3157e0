#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine::detail {

// Writes data to path by way of a temp file beside it, unique to this writer
// (path + ".tmp-<pid>-<n>"): write, fsync, rename over the old file, fsync the folder. On failure
// the temp file is removed, the old file is untouched, and error says why.
// Without syncNow both fsyncs are left to a later syncFile(path): the new file is in place (a
// killed process loses nothing), only a power cut before that sync may lose it.
bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string& error,
                         bool syncNow = true);

// fsync of the file at path and of its folder.
bool syncFile(const std::string& path, std::string& error);

// Removes temp files left beside path by writers that no longer run (and the older ".tmp").
void removeStaleTempFiles(const std::string& path);

// Gives the file at `from` the second name `to` (a hard link: instant, nothing copied); where the
// file system has no links, copies the bytes in `contents` to `to` atomically.
bool keepCopy(const std::string& from, const std::string& to, const std::string& contents,
              std::string& error);

// A file beside path whose name starts with path's name + suffix and that is the same file (a hard
// link to it); "" when there is none.
std::string findLinkedCopy(const std::string& path, const std::string& suffix);

// Test fault: when set, the write of the temp file stops after this many bytes and fails
// (negative: off).
void setAtomicWriteFault(long long failAfterBytes);

// Test hook, called at the named points of a write ("temp written", "renamed"), of a sync
// ("sync started") and of a store recovery ("damaged copy kept"): a kill test stops the process
// there.
using StepHook = std::function<void(const char* step)>;
void setStepHook(StepHook hook);
void reachStep(const char* step);

// Test fault: the next reads fail with this errno (0: off), as for a file without read rights.
void setReadFault(int error);

// Reads the file at path whole; false with error saying why when it cannot be opened or read, or
// holds more than maxBytes (read no further than that: a device or pipe without end is safe).
// regularOnly refuses anything but a regular file before reading, without waiting on a FIFO.
bool readWholeFile(const std::string& path, std::string& out, std::string& error,
                   size_t maxBytes = SIZE_MAX, bool regularOnly = false);
bool makeFolders(const std::string& folder);
std::string parentFolder(const std::string& path);

}  // namespace engine::detail
