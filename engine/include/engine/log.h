#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Verbose, Debug, Info, Warn, Error };

struct LogRecord {
    LogLevel level;
    std::string tag;
    std::string message;
};

// The platform log: a tag and a level per line. Standard error by default; tests capture it.
void platformLog(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The engine's printf-style log (tag "engine", level Info).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines below `minimum` are dropped before they are formatted, for every sink. Default: none
// dropped (tests see every line); the desktop host shows Info and above unless asked for more.
void setLogLevel(LogLevel minimum);
LogLevel logLevel();
// "verbose", "debug", "info", "warn" or "error" (any case); false for anything else.
bool parseLogLevel(std::string_view name, LogLevel& out);
const char* logLevelName(LogLevel level);

using LogSink = std::function<void(const LogRecord&)>;
// Replaces the sink (empty: standard error). Returns the previous one.
LogSink setLogSink(LogSink sink);

// Collects every log line while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogRecord>& records() const { return records_; }
    bool contains(const std::string& fragment) const;
    size_t count(const std::string& fragment) const;
    void clear() { records_.clear(); }

private:
    std::vector<LogRecord> records_;
    LogSink previous_;
};

}  // namespace engine
