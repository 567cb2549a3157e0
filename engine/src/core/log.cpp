#include "engine/log.h"

#include <strings.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

std::atomic<LogLevel>& minimumLevel() {
    static std::atomic<LogLevel> level{LogLevel::Verbose};
    return level;
}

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
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return format;
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

void emit(LogLevel level, const char* tag, std::string message) {
    LogRecord record{level, tag ? tag : "", std::move(message)};
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(record);
        return;
    }
    std::fprintf(stderr, "%s/%s: %s\n", levelLetter(level), record.tag.c_str(),
                 record.message.c_str());
}

}  // namespace

void platformLog(LogLevel level, const char* tag, const char* format, ...) {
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
        if (name.size() == std::char_traits<char>::length(known.name) &&
            ::strncasecmp(name.data(), known.name, name.size()) == 0) {
            out = known.level;
            return true;
        }
    }
    return false;
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() {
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
