/*
 * Filters messages by level, formats them and hands them to the installed sink or, without one, to
 * standard error. The level is an atomic read without a lock, while one mutex guards the sink and
 * keeps output lines whole. Escaping for the terminal happens only on the standard error path; a
 * sink gets the message as formatted. Separate helpers make foreign text and URLs fit to put into
 * a message.
 */
#include "engine/log.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/log_text.h"
#include "engine/text_scan.h"

namespace engine {
namespace {

std::mutex& sinkMutex() {
    // Built on first use, so logging also works from the initializers of other static objects.
    static std::mutex m;
    return m;
}

std::atomic<LogLevel>& minimumLevel() {
    static std::atomic<LogLevel> level{LogLevel::Verbose};
    return level;
}

// Relaxed order is enough, because no other data is published together with the level.
bool shown(LogLevel level) { return level >= minimumLevel().load(std::memory_order_relaxed); }

// Each level's letter on standard error and its name in flags and settings, in level order.
struct LevelNames {
    LogLevel level;
    const char* letter;
    const char* name;
};
constexpr LevelNames kLevels[] = {{LogLevel::Verbose, "V", "verbose"},
                                  {LogLevel::Debug, "D", "debug"},
                                  {LogLevel::Info, "I", "info"},
                                  {LogLevel::Warn, "W", "warn"},
                                  {LogLevel::Error, "E", "error"}};

const LevelNames* namesOf(LogLevel level) {
    for (const LevelNames& names : kLevels)
        if (names.level == level) return &names;
    return nullptr;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

const char* levelLetter(LogLevel level) {
    const LevelNames* names = namesOf(level);
    return names ? names->letter : "?";
}

std::string formatV(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up a va_list, so it works on a copy and the original is left for the real
    // formatting.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return format;
    std::string out(static_cast<size_t>(n), '\0');
    // The extra byte is the terminator, which lands on the string's own closing null.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

void appendHex(std::string& out, unsigned char c) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
}

// What reaches the terminal: one line, no control character (C0, DEL, C1) and no broken UTF-8,
// whatever a caller forgot to escape. Valid UTF-8 text stays readable.
std::string terminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A backslash passes unchanged here, so escapes already written by logText are not escaped
        // again.
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t next = i;
        uint32_t cp = 0;
        // The lower bound 0xA0 shuts out the C1 controls: U+0085, bytes C2 85, comes out as
        // \xC2\x85.
        if (c >= 0x80 && decodeUtf8(text, next, cp) && cp >= 0xA0 &&
            !(cp >= 0xD800 && cp <= 0xDFFF)) {
            out.append(text, i, next - i);
            i = next;
            continue;
        }
        appendHex(out, c);
        // Only one byte is skipped after a failure, so a valid character right behind a broken one
        // survives.
        ++i;
    }
    return out;
}

void emit(LogLevel level, const char* tag, std::string message) {
    LogRecord record{level, tag ? tag : "", std::move(message)};
    // Held while the sink runs, so a sink must not log or call setLogSink itself: the mutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(record);
        return;
    }
    std::fprintf(stderr, "%s/%s: %s\n", levelLetter(level), terminalSafe(record.tag).c_str(),
                 terminalSafe(record.message).c_str());
}

}  // namespace

void platformLog(LogLevel level, const char* tag, const char* format, ...) {
    // Checked before formatting, so a suppressed message costs no string work.
    if (!shown(level)) return;
    va_list args;
    va_start(args, format);
    std::string message = formatV(format, args);
    va_end(args);
    emit(level, tag, std::move(message));
}

void log(const char* format, ...) {
    if (!shown(LogLevel::Info)) return;
    va_list args;
    va_start(args, format);
    std::string message = formatV(format, args);
    va_end(args);
    emit(LogLevel::Info, "engine", std::move(message));
}

void setLogLevel(LogLevel minimum) { minimumLevel().store(minimum); }

LogLevel logLevel() { return minimumLevel().load(); }

const char* logLevelName(LogLevel level) {
    const LevelNames* names = namesOf(level);
    return names ? names->name : "?";
}

bool parseLogLevel(std::string_view name, LogLevel& out) {
    for (const LevelNames& known : kLevels) {
        // The lengths must match first, because a string_view need not end in a null. "WARN"
        // matches "warn", "warning" does not, and out stays untouched when nothing matches.
        if (name.size() == std::char_traits<char>::length(known.name) &&
            ::strncasecmp(name.data(), known.name, name.size()) == 0) {
            out = known.level;
            return true;
        }
    }
    return false;
}

std::string logText(std::string_view text, size_t maxChars) {
    std::string out;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool plain = c >= 0x20 && c < 0x7F && c != '\\';
        // The limit counts output characters, and an escape is never cut in half. With a limit of
        // 5, "ab", a newline and "cd" stop at 2 + 4 > 5 and give "ab... (5 bytes)"; that tail
        // comes on top of the limit.
        if (out.size() + (plain ? 1 : 4) > maxChars) break;
        if (plain)
            out += static_cast<char>(c);
        else
            appendHex(out, c);
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string logUrl(std::string_view url, size_t maxChars) {
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
    // The search for '@' stops where the path, query or fragment starts, so one found there is not
    // taken for the end of a login.
    const size_t end = std::min(url.find_first_of("/?#", start), url.size());
    // The last '@' counts, so a password containing one is masked whole: me:p@w@host becomes
    // ***@host.
    const size_t at = url.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) return logText(url, maxChars);
    std::string masked(url.substr(0, start));
    masked += "***";
    masked += url.substr(start + at);
    return logText(masked, maxChars);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    // An empty sink brings back output to standard error.
    currentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() {
    // The sink keeps a pointer to this object, which must stay in place until its destructor
    // restores the previous sink. Nested captures therefore have to end in reverse order.
    previous_ = setLogSink([this](const LogRecord& r) { records_.push_back(r); });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

size_t LogCapture::count(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& r : records_)
        if (r.message.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
