#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine::detail {
namespace {

std::atomic<long long> writeFault{-1};

std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeAll(int fd, const char* data, size_t size, std::string& error) {
    long long limit = writeFault.load();
    size_t allowed = size;
    bool injected = false;
    if (limit >= 0 && static_cast<unsigned long long>(limit) < size) {
        allowed = static_cast<size_t>(limit);
        injected = true;
    }
    size_t done = 0;
    while (done < allowed) {
        ssize_t n = ::write(fd, data + done, allowed - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errnoText("write");
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (injected) {
        error = "write: injected failure";
        return false;
    }
    return true;
}

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void setAtomicWriteFault(long long failAfterBytes) { writeFault = failAfterBytes; }

std::string parentFolder(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool makeFolders(const std::string& folder) {
    if (folder.empty()) return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = parentFolder(folder);
    if (!parent.empty() && parent != folder && !makeFolders(parent)) return false;
    return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string& error) {
    std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errnoText("open");
        return false;
    }
    bool ok = writeAll(fd, static_cast<const char*>(data), size, error);
    if (ok && ::fsync(fd) != 0) {
        error = errnoText("fsync");
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = errnoText("close");
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = errnoText("rename");
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(parentFolder(path));
    return true;
}

bool readWholeFile(const std::string& path, std::string& out, std::string& error) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errnoText("open");
        return false;
    }
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errnoText("read");
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace engine::detail
