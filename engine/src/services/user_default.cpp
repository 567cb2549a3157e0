#include "engine/user_default.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "atomic_file.h"
#include "background_sync.h"
#include "engine/device.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/text_scan.h"

namespace engine {
namespace {

constexpr const char* kTag = "UserDefault";
// Must match the first line that is neither blank nor a comment, exactly; changing it makes
// existing files load as damaged.
constexpr const char* kHeader = "torvanelle-store 1";
// Far above what the game stores; a bigger file is not ours.
constexpr long long kMaxFileBytes = 64LL << 20;
// These lines are skipped as entries on reading but are covered by the checksum, so editing them
// in a file makes it count as damaged.
constexpr const char* kComment =
    "# Torvanelle key-value store. One entry per line: <type> \"<key>\" \"<value>\",\n"
    "# type b (bool), i (int), f (float), d (double) or s (text). The last line counts the\n"
    "# entries and holds the CRC-32 of everything above it.\n";

// Table-driven CRC-32 in its reflected form. The table is built on the first call, and C++ makes
// that initialization thread-safe. The text "123456789" gives CBF43926, and empty data gives 0.
uint32_t crc32(const std::string& data) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// These letters are part of the file format and must stay the inverse of letterType().
char typeLetter(UserDefault::Type type) {
    switch (type) {
        case UserDefault::Type::Bool:
            return 'b';
        case UserDefault::Type::Int:
            return 'i';
        case UserDefault::Type::Float:
            return 'f';
        case UserDefault::Type::Double:
            return 'd';
        case UserDefault::Type::String:
            return 's';
    }
    return '?';
}

const char* typeName(UserDefault::Type type) {
    switch (type) {
        case UserDefault::Type::Bool:
            return "bool";
        case UserDefault::Type::Int:
            return "int";
        case UserDefault::Type::Float:
            return "float";
        case UserDefault::Type::Double:
            return "double";
        case UserDefault::Type::String:
            return "string";
    }
    return "?";
}

bool letterType(char letter, UserDefault::Type& out) {
    switch (letter) {
        case 'b':
            out = UserDefault::Type::Bool;
            return true;
        case 'i':
            out = UserDefault::Type::Int;
            return true;
        case 'f':
            out = UserDefault::Type::Float;
            return true;
        case 'd':
            out = UserDefault::Type::Double;
            return true;
        case 's':
            out = UserDefault::Type::String;
            return true;
        default:
            return false;
    }
}

// Length of the valid UTF-8 sequence starting at s[i] (surrogates are not valid), or 0.
size_t utf8SequenceLength(const std::string& s, size_t i) {
    size_t next = i;
    uint32_t cp = 0;
    // decodeUtf8() accepts surrogates, so they are ruled out here; quote() then writes their bytes
    // as hex escapes.
    if (!decodeUtf8(s, next, cp) || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return next - i;
}

// Escapes a string so that it fits on one line and unquote() restores the same bytes. Valid UTF-8
// stays readable, while other control or invalid bytes become hex: byte 0x01 is written as \x01
// and a lone 0xFF as \xFF.
std::string quote(const std::string& s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (size_t len = c >= 0x80 ? utf8SequenceLength(s, i) : 0; len > 0) {
            out.append(s, i, len);
            i += len;
            // i already stands behind the whole sequence, so the increment below must be skipped.
            continue;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
        ++i;
    }
    out += '"';
    return out;
}

// Reads a quoted text at line[pos]; advances pos past it.
bool unquote(const std::string& line, size_t& pos, std::string& out) {
    // On failure, out may hold the part read so far, and callers must discard it.
    out.clear();
    if (pos >= line.size() || line[pos] != '"') return false;
    ++pos;
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= line.size()) return false;
        char e = line[pos++];
        switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // Both hex digits must be there: \x0A gives 0 * 16 + 10, a line feed.
                if (pos + 2 > line.size()) return false;
                int hi = hexDigitValue(line[pos]), lo = hexDigitValue(line[pos + 1]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
                pos += 2;
                break;
            }
            default:
                return false;
        }
    }
    // The line ended before the closing quote.
    return false;
}

// Without a precision, to_chars() writes the shortest text that reads back to the same value, and
// it ignores the locale. So 0.1f is stored as 0.1, and a decimal comma cannot get into the file.
template <class T>
std::string formatNumber(T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

// Checked while loading, so an entry whose text does not fit its type is reported as damage
// instead of surfacing later in a getter. Booleans must be spelled exactly as setBoolForKey()
// writes them.
bool validValue(UserDefault::Type type, const std::string& text) {
    switch (type) {
        case UserDefault::Type::Bool:
            return text == "true" || text == "false";
        case UserDefault::Type::Int: {
            int v = 0;
            return parseWholeNumber(text, v);
        }
        case UserDefault::Type::Float: {
            float v = 0;
            return parseWholeNumber(text, v);
        }
        case UserDefault::Type::Double: {
            double v = 0;
            return parseWholeNumber(text, v);
        }
        case UserDefault::Type::String:
            return true;
    }
    return false;
}

// Accepts exactly one letter, a space, a quoted key, a space and a quoted value. For i "score"
// "12" the key starts at 2, the separating space is at 9, and the value ends at 14, the line's
// length. Anything left over fails the entry.
bool parseEntry(const std::string& line, std::string& key, UserDefault::RawValue& value) {
    if (line.size() < 2 || line[1] != ' ' || !letterType(line[0], value.type)) return false;
    size_t pos = 2;
    if (!unquote(line, pos, key)) return false;
    if (pos >= line.size() || line[pos] != ' ') return false;
    ++pos;
    if (!unquote(line, pos, value.text)) return false;
    return pos == line.size() && validValue(value.type, value.text);
}

// Reads a line such as "end 3 0a1b2c3d". The checksum must have exactly eight hex digits, which is
// how serialize() pads it, so a shortened one is caught.
bool parseEndLine(const std::string& line, unsigned long& count, uint32_t& crc) {
    if (line.rfind("end ", 0) != 0) return false;
    size_t space = line.find(' ', 4);
    if (space == std::string::npos) return false;
    std::string countText = line.substr(4, space - 4);
    std::string crcText = line.substr(space + 1);
    if (!parseWholeNumber(countText, count) || crcText.size() != 8) return false;
    auto [end, ec] = std::from_chars(crcText.data(), crcText.data() + crcText.size(), crc, 16);
    return ec == std::errc() && end == crcText.data() + crcText.size();
}

}  // namespace

// The map is ordered by key, so equal contents always produce identical text.
std::string UserDefault::serialize(const std::map<std::string, RawValue>& values) {
    std::string body = kComment;
    body += kHeader;
    body += '\n';
    for (const auto& [key, value] : values) {
        body += typeLetter(value.type);
        body += ' ';
        body += quote(key);
        body += ' ';
        body += quote(value.text);
        body += '\n';
    }
    char end[64];
    // The checksum is taken before this line is appended; parse() compares it with the same
    // stretch of text.
    std::snprintf(end, sizeof end, "end %zu %08x\n", values.size(), crc32(body));
    return body + end;
}

namespace {

// What editors do to a text file: a byte-order mark in front, CR LF line ends. Neither changes an
// entry, so both are undone before reading.
std::string normalizedText(const std::string& text) {
    // The checksum is later computed over this cleaned text, which is why a file saved with CR LF
    // still matches. A CR without a following LF is kept.
    std::string out;
    size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    out.reserve(text.size() - start);
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

}  // namespace

// Reads on after damage to save as many entries as possible. The values are therefore usable even
// when intact is false, and problem names the first fault found, not the last.
UserDefault::ParseResult UserDefault::parse(const std::string& fileText) {
    ParseResult result;
    const std::string text = normalizedText(fileText);
    auto damage = [&](std::string why) {
        if (result.intact) result.problem = std::move(why);
        result.intact = false;
    };
    if (text.empty()) {
        damage("empty file");
        return result;
    }
    bool headerSeen = false;
    bool endSeen = false;
    size_t entries = 0;
    size_t lineStart = 0;
    int lineNumber = 0;
    while (lineStart < text.size()) {
        size_t newline = text.find('\n', lineStart);
        bool complete = newline != std::string::npos;
        std::string line =
            text.substr(lineStart, complete ? newline - lineStart : std::string::npos);
        // Start of the current line; for the end line this marks where the checksummed text stops.
        size_t bodyEnd = lineStart;
        lineStart = complete ? newline + 1 : text.size();
        ++lineNumber;
        if (endSeen) {
            damage("text after the end line");
            break;
        }
        if (line.empty() || line[0] == '#') continue;
        if (!headerSeen) {
            headerSeen = true;
            if (line == kHeader) continue;
            // A lost header line: the entries below it are still ours.
            std::string key;
            RawValue value;
            // If the first content line is a sound entry, it is kept and reading goes on, with the
            // file marked as damaged. Anything else is taken for a foreign file and nothing is
            // read from it.
            if (!complete || !parseEntry(line, key, value)) {
                damage("unknown header");
                return result;
            }
            damage("no header");
        }
        // Cannot clash with an entry, since those have a space as their second character.
        if (line.rfind("end ", 0) == 0) {
            unsigned long count = 0;
            uint32_t crc = 0;
            if (!complete || !parseEndLine(line, count, crc)) {
                damage("bad end line");
            } else if (count != entries) {
                damage("entry count does not match");
            } else if (crc != crc32(text.substr(0, bodyEnd))) {
                damage("checksum does not match");
            }
            endSeen = true;
            continue;
        }
        std::string key;
        RawValue value;
        // A last line without a newline counts as cut off even if it would parse, because
        // serialize() ends every line with one.
        if (!complete || !parseEntry(line, key, value)) {
            damage("bad entry on line " + std::to_string(lineNumber));
            continue;
        }
        result.values[key] = value;
        ++entries;
    }
    if (!headerSeen)
        damage("no header");
    else if (!endSeen)
        damage("truncated (no end line)");
    return result;
}

UserDefault::UserDefault() = default;
UserDefault::~UserDefault() = default;

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

namespace {

// Registered once the log is in use, so pending writes (and their log lines) finish before the
// log's own statics go at exit.
void finishWritesAtExit() { UserDefault::getInstance()->setWriteBehind(false); }

}  // namespace

void UserDefault::setWriteBehind(bool on) {
    if (on == writeBehind()) return;
    if (!on) {
        syncer_.reset();  // syncs what is pending, then stops the thread
        return;
    }
    auto syncer =
        std::make_unique<detail::BackgroundSync>([this](const std::string& path) { sync(path); });
    if (!syncer->start()) {
        platformLog(LogLevel::Warn, kTag, "No sync thread; flushes sync before they return");
        return;
    }
    platformLog(LogLevel::Debug, kTag, "Flushes are synced to disk by a background thread");
    static bool exitHookRegistered = false;
    if (!exitHookRegistered) exitHookRegistered = std::atexit(finishWritesAtExit) == 0;
    syncer_ = std::move(syncer);
}

void UserDefault::waitForWrites() {
    if (syncer_) syncer_->waitForSyncs();
}

// Drops values that were not flushed, because reload() clears the map before reading the new file.
void UserDefault::setFilePath(const std::string& path) {
    path_ = path;
    reload();
}

const std::string& UserDefault::getFilePath() {
    if (path_.empty()) path_ = FileUtils::getInstance()->getWritablePath() + "store.txt";
    return path_;
}

void UserDefault::reload() {
    values_.clear();
    loaded_ = false;
    ensureLoaded();
}

// The flag is set before loading, so a failed load is not repeated on each access; only reload()
// tries again.
void UserDefault::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    load();
}

// A symbolic link at the store's path is read and replaced as the file it points to; a link to
// nothing usable turns saving off.
bool UserDefault::resolveTarget() {
    const std::string& path = getFilePath();
    // Set even when the path is missing or not a link, since load() and flush() work on target_. A
    // missing file is no error here; load() deals with it.
    target_ = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        refuseSaving("it is a symbolic link to nothing readable (" +
                     std::string(std::strerror(errno)) + ")");
        return false;
    }
    target_ = resolved;
    // realpath() allocated this buffer with malloc(), so it must be released with free().
    std::free(resolved);
    if (::stat(target_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        refuseSaving("it is a symbolic link to " + target_ + ", which is not a regular file");
        return false;
    }
    return true;
}

// Decides what the store starts with. A missing file means empty with saving on. One that is not
// regular or is too large is renamed away. One that cannot be examined or read stays in place with
// saving off. A damaged one is copied, then replaced by its recovered values.
void UserDefault::load() {
    waitForWrites();  // the file read back holds every flush made so far
    // A refusal belongs to one load, so a later reload() can turn saving back on.
    savingRefused_.clear();
    refusalLogged_ = false;
    if (!resolveTarget()) return;
    const std::string& path = target_;
    detail::removeStaleTempFiles(path);  // left by flushes that were cut off; the old file holds
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            platformLog(LogLevel::Info, kTag, "No store file at %s yet; starting empty",
                        path.c_str());
        } else {
            refuseSaving("it cannot be looked at (" + std::string(std::strerror(errno)) + ")");
        }
        return;
    }
    std::string text, error;
    // Checked before opening, since opening something like a named pipe could block.
    if (!S_ISREG(st.st_mode)) {
        setAsideDamagedFile("unreadable: not a regular file");
        return;
    }
    if (st.st_size > kMaxFileBytes) {
        setAsideDamagedFile("unreadable: larger than " + std::to_string(kMaxFileBytes) + " bytes");
        return;
    }
    // A read error says nothing about the contents, so the file is neither moved nor replaced.
    if (!detail::readWholeFile(path, text, error)) {
        refuseSaving("it cannot be read (" + error + ")");
        return;
    }
    ParseResult parsed = parse(text);
    values_ = std::move(parsed.values);
    if (parsed.intact) return;
    // The damaged file gets a second name first, then the recovered values replace it
    // atomically: at every moment the store's name holds a file that loads.
    if (!keepDamagedCopy(parsed.problem, text)) return;
    std::string data = serialize(values_);
    // A failure here only warns: the recovered values stay in memory, and the next flush writes
    // them.
    if (!detail::writeFileAtomically(path, data.data(), data.size(), error))
        platformLog(LogLevel::Warn, kTag, "Could not rewrite the store file (%s)", error.c_str());
}

namespace {

std::string freeDamagedName(const std::string& path) {
    std::string aside;
    for (int n = 0; n < 1000; ++n) {
        // Tries the plain time stamp first and then adds a counter: with time 100,
        // store.txt.damaged-100 is followed by store.txt.damaged-100-1.
        aside = path + ".damaged-" + std::to_string(wallClockSeconds()) +
                (n ? "-" + std::to_string(n) : "");
        struct stat st {};
        // lstat() also sees dangling links, so a name held by one counts as taken.
        if (::lstat(aside.c_str(), &st) != 0) break;
    }
    return aside;
}

}  // namespace

// Unlike setAsideDamagedFile(), this leaves the original under its own name, so load() can replace
// it in one step. False means no copy exists and saving is off, and the caller must then leave the
// file alone.
bool UserDefault::keepDamagedCopy(const std::string& why, const std::string& contents) {
    const std::string& path = target_;
    // A start killed right after keeping the copy left it linked to this very file.
    std::string aside = detail::findLinkedCopy(path, ".damaged-");
    std::string error;
    // A copy found above is reused; only when there is none does the right-hand side pick a new
    // name and make one.
    if (aside.empty() && !detail::keepCopy(path, aside = freeDamagedName(path), contents, error)) {
        refuseSaving("it is damaged (" + why + ") and no copy of it could be kept (" + error + ")");
        return false;
    }
    detail::reachStep("damaged copy kept");
    platformLog(LogLevel::Error, kTag,
                "Store file %s is damaged (%s); kept as %s, %zu intact values recovered",
                path.c_str(), why.c_str(), aside.c_str(), values_.size());
    return true;
}

// Renames the file without reading it, so the store starts empty and the log reports 0 recovered
// values. The next flush creates a new file under the old name.
bool UserDefault::setAsideDamagedFile(const std::string& why) {
    const std::string& path = target_;
    const std::string aside = freeDamagedName(path);
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        platformLog(LogLevel::Error, kTag,
                    "Store file %s is damaged (%s); kept as %s, %zu intact values recovered",
                    path.c_str(), why.c_str(), aside.c_str(), values_.size());
        return true;
    }
    refuseSaving("it is damaged (" + why + ") and could not be set aside (" +
                 std::string(std::strerror(errno)) + ")");
    return false;
}

// A non-empty reason is what makes flush() refuse, so why must not be empty.
void UserDefault::refuseSaving(const std::string& why) {
    savingRefused_ = why;
    platformLog(LogLevel::Error, kTag,
                "Store file %s is left as it is: %s. Playing on without saving.",
                getFilePath().c_str(), why.c_str());
}

// Types must match exactly and nothing is converted: an entry saved as int and read as double
// gives the caller's default, with a warning. Returns a copy, so later changes to the map do not
// affect it.
std::optional<UserDefault::RawValue> UserDefault::lookup(const char* key, Type wanted) {
    ensureLoaded();
    if (!key) return std::nullopt;
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (it->second.type != wanted) {
        platformLog(LogLevel::Warn, kTag, "Key %s holds a %s, read as %s: default used", key,
                    typeName(it->second.type), typeName(wanted));
        return std::nullopt;
    }
    return it->second;
}

// Replaces both text and type, so a key may change its type. Nothing reaches the disk before
// flush().
void UserDefault::store(const char* key, Type type, std::string text) {
    ensureLoaded();
    if (!key) return;
    values_[key] = RawValue{type, std::move(text)};
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    auto v = lookup(key, Type::Bool);
    return v ? v->text == "true" : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    auto v = lookup(key, Type::Int);
    int out = defaultValue;
    // Parsed again with a check, because seedRawValue() can store text that was never validated.
    if (v && !parseWholeNumber(v->text, out)) return defaultValue;
    return out;
}

// "nan" and "inf" read back as numbers, but no caller can do arithmetic on them safely.
float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    auto v = lookup(key, Type::Float);
    float out = defaultValue;
    // Covers stored values that overflow or are not finite, so the result is finite unless the
    // default itself is not.
    if (v && (!parseWholeNumber(v->text, out) || !std::isfinite(out))) return defaultValue;
    return out;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    auto v = lookup(key, Type::Double);
    double out = defaultValue;
    if (v && (!parseWholeNumber(v->text, out) || !std::isfinite(out))) return defaultValue;
    return out;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    auto v = lookup(key, Type::String);
    return v ? v->text : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    store(key, Type::Bool, value ? "true" : "false");
}
void UserDefault::setIntegerForKey(const char* key, int value) {
    store(key, Type::Int, formatNumber(value));
}
void UserDefault::setFloatForKey(const char* key, float value) {
    store(key, Type::Float, formatNumber(value));
}
void UserDefault::setDoubleForKey(const char* key, double value) {
    store(key, Type::Double, formatNumber(value));
}
void UserDefault::setStringForKey(const char* key, const std::string& value) {
    store(key, Type::String, value);
}

// The key leaves the file only with the next flush, which rewrites the whole map.
void UserDefault::deleteValueForKey(const char* key) {
    ensureLoaded();
    if (key) values_.erase(key);
}

bool UserDefault::flush() {
    ensureLoaded();
    ++flushCount_;
    if (!savingRefused_.empty()) {
        // One clear line; the rest of the run's refusals stay quiet at debug level.
        platformLog(refusalLogged_ ? LogLevel::Debug : LogLevel::Error, kTag,
                    "Saving refused: the store file %s %s", getFilePath().c_str(),
                    "could not be read at start and is never overwritten");
        refusalLogged_ = true;
        return false;
    }
    const std::string& path = target_.empty() ? getFilePath() : target_;
    detail::makeFolders(detail::parentFolder(path));
    const std::string data = serialize(values_);
    // With write-behind the file is still written and put in place here (microseconds for this
    // store), so a process killed after a flush that returned true keeps it; only the fsyncs,
    // which can take as long as the disk likes, wait for the sync thread.
    if (!writeFile(path, data, /*syncNow=*/!syncer_)) return false;
    if (syncer_) syncer_->submit(path);
    return true;
}

bool UserDefault::writeFile(const std::string& path, const std::string& data, bool syncNow) {
    std::string error;
    const bool written =
        detail::writeFileAtomically(path, data.data(), data.size(), error, syncNow);
    ++fileWrites_;
    if (!written)
        platformLog(LogLevel::Error, kTag, "Flush to %s failed (%s); the previous file is kept",
                    path.c_str(), error.c_str());
    return written;
}

// Runs on the sync thread: touches nothing but its argument, the counter and the log.
void UserDefault::sync(const std::string& path) {
    std::string error;
    if (!detail::syncFile(path, error))
        platformLog(LogLevel::Error, kTag,
                    "Sync of %s failed (%s); the file is in place but may not outlast a power cut",
                    path.c_str(), error.c_str());
    ++fileSyncs_;
}

// Stores the text unchecked. It must suit the type as validValue() defines it, or the next load
// reports the entry as bad and drops it.
void UserDefault::seedRawValue(const std::string& key, Type type, const std::string& text) {
    ensureLoaded();
    values_[key] = RawValue{type, text};
}

// Returns the entry whatever its type, and without the mismatch warning of lookup().
std::optional<UserDefault::RawValue> UserDefault::rawValue(const std::string& key) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, UserDefault::RawValue> UserDefault::rawValues() {
    ensureLoaded();
    // Returns a copy, so changing it does not alter the store.
    return values_;
}

}  // namespace engine
