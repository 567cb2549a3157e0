#pragma once

#include <string>

namespace engine {
class UserDefault;
}

// Typed front of the key-value store. Encrypted values are stored as the base64 text of the
// value's text enciphered with XXTEA under the build's cipher key text.
class DataManager {
public:
    static DataManager* getInstance();

    void saveData(const char* key, const std::string& value, bool encrypted);
    void saveData(const char* key, const char* value, bool encrypted);
    void saveData(const char* key, int value, bool encrypted);
    void saveData(const char* key, float value, bool encrypted);
    void saveData(const char* key, double value, bool encrypted);
    void saveData(const char* key, bool value, bool encrypted);
    void saveEncryptData(const char* key, const std::string& text);
    // Saves `value` held to key's range (savedRange), so a later load gives back what was saved;
    // returns the value saved.
    int saveClamped(const char* key, int value, bool encrypted);

    // A key that holds nothing, or holds the default's own text, gives the default. An encrypted
    // text that does not decipher gives the default with a log line. An encrypted int or bool
    // whose text is not a number gives -1 (bool: true).
    std::string loadData(const char* key, const std::string& defaultValue, bool encrypted);
    std::string loadData(const char* key, const char* defaultValue, bool encrypted);
    int loadData(const char* key, int defaultValue, bool encrypted);
    float loadData(const char* key, float defaultValue, bool encrypted);
    double loadData(const char* key, double defaultValue, bool encrypted);
    bool loadData(const char* key, bool defaultValue, bool encrypted);

    // The texts values are saved as.
    static std::string toText(int value);
    static std::string toText(float value);
    static std::string toText(double value);
    static std::string toText(bool value) { return value ? "1" : "0"; }

    // The key text the build enciphers with (never logged).
    static const std::string& cipherKey();

    // The range a saved int is clamped to when it is loaded (the cipher key ships with the
    // binary, so any number can be stored). False for keys without one; a key's users still
    // apply their own rules (a text that is no number still gives -1).
    struct SavedRange {
        int min;
        int max;
    };
    static bool savedRange(const char* key, SavedRange& range);
    // value clamped to key's range (unchanged for keys without one), with a log line when it
    // moved.
    static int clampSaved(const char* key, int value);
    // a + b, held at INT_MIN or INT_MAX instead of overflowing.
    static int saturatingAdd(int a, int b);

private:
    DataManager();
    ~DataManager();
    // False when the stored text held the default's text or did not decipher.
    bool loadEncrypted(const char* key, const std::string& defaultText, std::string& plain);

    static DataManager* _dataManager;
    engine::UserDefault* settingsStore;
};
