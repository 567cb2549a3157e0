#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

namespace detail {
class BackgroundWriter;
}

// The shared key-value store: typed values with the caller's default, kept in one text file in
// the data folder. Values live in memory; flush() commits them to the file atomically, on the
// caller's thread or, with write-behind on, on a writer thread of its own.
class UserDefault {
public:
    enum class Type { Bool, Int, Float, Double, String };

    static UserDefault* getInstance();
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    void deleteValueForKey(const char* key);

    // Commits every value to the file. False (with a log line) when the write failed; the values
    // stay in memory and the previous file stays intact. Also false when saving is off because
    // the file could not be read (see savingRefused()). With write-behind on, true once the
    // snapshot is handed to the writer; a write that then fails is logged by the writer.
    bool flush();
    // Off (the default): flush() writes before it returns. On: flush() serialises and hands the
    // bytes to one writer thread, so a frame that saves never waits for the disk; whoever turns it
    // on calls waitForWrites() where the process may end (exit, going to the background).
    // Turning it off writes what is pending first. Loading the file always waits.
    void setWriteBehind(bool on);
    bool writeBehind() const { return writer_ != nullptr; }
    // Returns once every flush so far is on disk (or its failure logged).
    void waitForWrites();
    // Why saving is off ("" when it is on): the store file exists but could not be read, so it
    // is never overwritten; play goes on with the values in memory.
    const std::string& savingRefused() const { return savingRefused_; }

    // The store file; default: writable path + "store.txt". Setting it reloads from that file.
    void setFilePath(const std::string& path);
    const std::string& getFilePath();
    // Drops the values in memory and reads the file again (a relaunch, in tests).
    void reload();

    // Test hooks.
    struct RawValue {
        Type type;
        std::string text;  // as stored: "true"/"false", decimal numbers, or the text itself
    };
    void seedRawValue(const std::string& key, Type type, const std::string& text);
    std::optional<RawValue> rawValue(const std::string& key);
    std::map<std::string, RawValue> rawValues();
    int flushCount() const { return flushCount_; }
    // Files written (or tried) so far: a snapshot replaced before its write started adds none.
    int fileWriteCount() const { return fileWrites_; }

    // The file format, exposed for the loader's fuzz target and tests.
    static std::string serialize(const std::map<std::string, RawValue>& values);
    struct ParseResult {
        std::map<std::string, RawValue> values;  // every intact entry
        bool intact = true;                      // false: damaged (values holds what survived)
        std::string problem;                     // why it is damaged
    };
    static ParseResult parse(const std::string& fileText);

private:
    UserDefault();
    bool writeFile(const std::string& path, const std::string& data);
    void ensureLoaded();
    void load();
    bool setAsideDamagedFile(const std::string& why);
    bool keepDamagedCopy(const std::string& why, const std::string& contents);
    void refuseSaving(const std::string& why);
    bool resolveTarget();
    std::optional<RawValue> lookup(const char* key, Type wanted);
    void store(const char* key, Type type, std::string text);

    bool loaded_ = false;
    std::string path_;
    std::string target_;  // the file written: path_, or the file a symbolic link there points to
    std::string savingRefused_;
    bool refusalLogged_ = false;
    std::map<std::string, RawValue> values_;
    int flushCount_ = 0;
    std::atomic<int> fileWrites_{0};  // also counted on the writer thread
    std::unique_ptr<detail::BackgroundWriter> writer_;
};

}  // namespace engine
