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

constexpr LogLevel kLevels[] = {LogLevel::Verbose, LogLevel::Debug, LogLevel::Info, LogLevel::Warn,
                                LogLevel::Error};

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

const char* levelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Verbose:
            return "V";
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warn:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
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
    switch (level) {
        case LogLevel::Verbose:
            return "verbose";
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warn:
            return "warn";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

bool parseLogLevel(std::string_view name, LogLevel& out) {
    for (LogLevel level : kLevels) {
        const char* known = logLevelName(level);
        if (name.size() == std::char_traits<char>::length(known) &&
            ::strncasecmp(name.data(), known, name.size()) == 0) {
            out = level;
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
