#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

namespace detail {
class BackgroundSync;
}

// The shared key-value store: typed values with the caller's default, kept in one text file in
// the data folder. Values live in memory; flush() commits them to the file atomically on the
// caller's thread; with write-behind on, a thread of its own then syncs the file to the disk.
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

    // Commits every value to the file: written to a temp file and renamed over the old one, so
    // the file is in place when it returns true. False (with a log line) when the write failed;
    // the values stay in memory and the previous file stays intact. Also false when saving is
    // off because the file could not be read (see savingRefused()).
    bool flush();
    // Off (the default): flush() also syncs the file to the disk (fsync) before it returns. On:
    // the sync is left to one background thread, so a frame that saves never waits for the disk
    // (a killed process still loses nothing; a power cut before the sync may lose that flush);
    // whoever turns it on calls waitForWrites() where the process may end (exit, going to the
    // background). Turning it off syncs what is pending first. Loading the file always waits.
    void setWriteBehind(bool on);
    bool writeBehind() const { return syncer_ != nullptr; }
    // Returns once every flush so far is synced to the disk (or its failure logged).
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
    // Files written (or tried) so far, one per flush that was not refused.
    int fileWriteCount() const { return fileWrites_; }
    // Background syncs done so far: flushes made while one waited share it.
    int fileSyncCount() const { return fileSyncs_; }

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
    bool writeFile(const std::string& path, const std::string& data, bool syncNow);
    void sync(const std::string& path);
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
    int fileWrites_ = 0;
    std::atomic<int> fileSyncs_{0};  // counted on the sync thread
    std::unique_ptr<detail::BackgroundSync> syncer_;
};

}  // namespace engine
