/*
 * Turns typed values into entries of the key-value store and back, either in the store's own types
 * or as enciphered text. Saving with the encrypted flag formats the value with toText and passes
 * it through saveEncryptData; loading reverses this through loadEncrypted and then parses the
 * plain text. Nothing stored here records which path was taken, so a key has to be loaded with the
 * flag it was saved with. Ints also meet the range table, on loading through clampSaved and on
 * saving only through saveClamped.
 */
#include "GameEngine/DataManager.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GameEngine/DataEncryptor.h"
#include "engine/log.h"
#include "engine/user_default.h"

#ifndef TORVANELLE_CIPHER_KEY
// A build may define its own key text. Values enciphered under one text cannot be read back under
// another, so changing it sends existing saves to their defaults.
#define TORVANELLE_CIPHER_KEY "Plumo+vesk/Q"
#endif

DataManager* DataManager::_dataManager = nullptr;

namespace {

// The stored form of the empty text: one zero word, which XXTEA leaves as it is and which the
// cipher's two-word minimum would refuse on load.
constexpr const char* kStoredEmptyText = "AAAAAA==";

// The meaningful range of every saved int that arithmetic is done on (see the key catalogue).
// Counters stop well below INT_MAX, so a few additions on them cannot overflow.
struct RangeEntry {
    const char* key;
    DataManager::SavedRange range;
};
// Two counters at this cap add up to 1999999998, which still fits a 32-bit int; three would not.
constexpr int kCounterMax = 999999999;
// Both bounds are inclusive, and a key without an entry passes unclamped.
constexpr RangeEntry kSavedRanges[] = {
    {"KEY_TOTAL_ESTONE", {0, kCounterMax}},
    {"KEY_SCORE", {0, INT_MAX}},
    {"KEY_ANDROID_GLOBAL_RANK", {0, 1000000}},
    {"KEY_HP_LEVEL", {2, 12}},
    {"KEY_BULLET_LEVEL", {2, 12}},
    {"KEY_POWER_LEVEL", {2, 12}},
    {"KEY_DEFAULT_HP", {1, 1000000}},
    {"KEY_DEFAULT_BULLET", {1, 1000000}},
    {"KEY_DEFAULT_POWER", {1, 1000000}},
    {"KEY_ITEM_QUANTITY_SHIELD", {0, 9999}},
    {"KEY_ITEM_QUANTITY_HEAL_ALL", {0, 9999}},
    // -1 stays: the hearts module reads a negative count as damaged and uses its maximum.
    {"HEART_COUNT", {-1, kCounterMax}},
};

// The decimal integer at the start of `text` (strtol rules); -1 when there is none or it does
// not fit an int. `parsed` tells the two apart.
int parseInt(const std::string& text, bool& parsed) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on failure but never clears it, so a leftover ERANGE would make a good
    // number look out of range.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // Where long is 64 bits, the int comparisons catch 3000000000; where it is 32 bits, ERANGE
    // does. Trailing characters are accepted, so "12abc" parses as 12.
    parsed = !(end == begin || errno == ERANGE || value > INT_MAX || value < INT_MIN);
    return parsed ? static_cast<int>(value) : -1;
}

// For callers that need no separate failure sign. The bool load relies on the -1 being non-zero:
// unreadable text counts as true.
int parseInt(const std::string& text) {
    bool parsed = false;
    return parseInt(text, parsed);
}

// A finite number at the start of text; "nan", "inf" and overflowing texts are refused.
bool parseDouble(const std::string& text, double& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(begin, &end);
    // strtod reads "nan" and "inf" without reporting an error, hence the isfinite test.
    return end != begin && errno != ERANGE && std::isfinite(value);
}

}  // namespace

DataManager* DataManager::getInstance() {
    if (!_dataManager) _dataManager = new DataManager();
    return _dataManager;
}

DataManager::DataManager() : settingsStore(engine::UserDefault::getInstance()) {}

DataManager::~DataManager() {
    // Clearing the pointer lets the next getInstance build a new object instead of returning a
    // dangling one.
    if (_dataManager == this) _dataManager = nullptr;
}

const std::string& DataManager::cipherKey() {
    static const std::string key = TORVANELLE_CIPHER_KEY;
    return key;
}

std::string DataManager::toText(int value) { return std::to_string(value); }

bool DataManager::savedRange(const char* key, SavedRange& range) {
    // strcmp must not be given a null pointer.
    if (!key) return false;
    for (const auto& entry : kSavedRanges)
        if (std::strcmp(entry.key, key) == 0) {
            range = entry.range;
            return true;
        }
    return false;
}

int DataManager::clampSaved(const char* key, int value) {
    SavedRange range{};
    if (!savedRange(key, range)) return value;
    const int clamped = std::clamp(value, range.min, range.max);
    if (clamped != value)
        engine::log("DataManager: %s holds %d, outside %d..%d; %d used.", key, value, range.min,
                    range.max, clamped);
    return clamped;
}

int DataManager::saturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
    // the direction: INT_MAX + 1 stays INT_MAX, INT_MIN + -1 stays INT_MIN.
    return b > 0 ? INT_MAX : INT_MIN;
}

std::string DataManager::toText(float value) {
    char buffer[32];
    // Seven significant digits turn 0.1f into "0.1" rather than the longer digits of its double
    // value.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

std::string DataManager::toText(double value) {
    char buffer[40];
    // The longest result, such as "-1.234567890123456e-308", has 23 characters and fits the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%.16g", value);
    return buffer;
}

// --- Saving -----------------------------------------------------------------------------

void DataManager::saveEncryptData(const char* key, const std::string& text) {
    settingsStore->setStringForKey(key, DataEncryptor::getInstance()->encrypt(text, cipherKey()));
    settingsStore->flush();
}

void DataManager::saveData(const char* key, const std::string& value, bool encrypted) {
    if (encrypted) return saveEncryptData(key, value);
    settingsStore->setStringForKey(key, value);
    settingsStore->flush();
}

// Without this overload a string literal would pick the bool one, because pointer to bool is a
// built-in conversion and beats the one to std::string. Null is saved as the empty text.
void DataManager::saveData(const char* key, const char* value, bool encrypted) {
    saveData(key, std::string(value ? value : ""), encrypted);
}

void DataManager::saveData(const char* key, int value, bool encrypted) {
    if (encrypted) return saveEncryptData(key, toText(value));
    settingsStore->setIntegerForKey(key, value);
    settingsStore->flush();
}

// Saving 15 under KEY_HP_LEVEL stores and returns 12. Callers should go on with the returned
// value, since the plain int saveData does not clamp.
int DataManager::saveClamped(const char* key, int value, bool encrypted) {
    SavedRange range{};
    int kept = value;
    if (savedRange(key, range)) {
        kept = std::clamp(value, range.min, range.max);
        if (kept != value)
            engine::log("DataManager: %s saved as %d; %d is outside %d..%d.", key, kept, value,
                        range.min, range.max);
    }
    saveData(key, kept, encrypted);
    return kept;
}

void DataManager::saveData(const char* key, float value, bool encrypted) {
    if (encrypted) return saveEncryptData(key, toText(value));
    settingsStore->setFloatForKey(key, value);
    settingsStore->flush();
}

void DataManager::saveData(const char* key, double value, bool encrypted) {
    if (encrypted) return saveEncryptData(key, toText(value));
    settingsStore->setDoubleForKey(key, value);
    settingsStore->flush();
}

void DataManager::saveData(const char* key, bool value, bool encrypted) {
    if (encrypted) return saveEncryptData(key, toText(value));
    settingsStore->setBoolForKey(key, value);
    settingsStore->flush();
}

// --- Loading ----------------------------------------------------------------------------

bool DataManager::loadEncrypted(const char* key, const std::string& defaultText,
                                std::string& plain) {
    const std::string stored = settingsStore->getStringForKey(key, defaultText);
    // A missing key reads back as defaultText, so equality stands for "nothing saved". With an int
    // default of 5 the store answers "5", and the caller returns its own 5 without deciphering. On
    // false, plain must not be used.
    if (stored == defaultText) return false;
    if (stored == kStoredEmptyText) {
        plain.clear();
        return true;
    }
    if (DataEncryptor::getInstance()->tryDecrypt(stored, cipherKey(), plain)) return true;
    engine::log("DataManager: %s does not decipher, using its default.", key);
    return false;
}

std::string DataManager::loadData(const char* key, const std::string& defaultValue,
                                  bool encrypted) {
    if (!encrypted) return settingsStore->getStringForKey(key, defaultValue);
    std::string plain;
    return loadEncrypted(key, defaultValue, plain) ? plain : defaultValue;
}

std::string DataManager::loadData(const char* key, const char* defaultValue, bool encrypted) {
    return loadData(key, std::string(defaultValue ? defaultValue : ""), encrypted);
}

int DataManager::loadData(const char* key, int defaultValue, bool encrypted) {
    if (!encrypted) return clampSaved(key, settingsStore->getIntegerForKey(key, defaultValue));
    std::string plain;
    // The default is returned as given, without clamping.
    if (!loadEncrypted(key, toText(defaultValue), plain)) return defaultValue;
    bool parsed = false;
    const int value = parseInt(plain, parsed);
    // The -1 skips the clamp, which would otherwise raise it to a range's minimum, such as 2 for
    // KEY_HP_LEVEL, and hide that the text was unreadable.
    return parsed ? clampSaved(key, value) : value;  // -1 for a text that is no number
}

bool DataManager::loadData(const char* key, bool defaultValue, bool encrypted) {
    if (!encrypted) return settingsStore->getBoolForKey(key, defaultValue);
    std::string plain;
    return loadEncrypted(key, toText(defaultValue), plain) ? parseInt(plain) != 0 : defaultValue;
}

float DataManager::loadData(const char* key, float defaultValue, bool encrypted) {
    if (!encrypted) {
        const float value = settingsStore->getFloatForKey(key, defaultValue);
        return std::isfinite(value) ? value : defaultValue;
    }
    std::string plain;
    double value = 0;
    if (!loadEncrypted(key, toText(defaultValue), plain)) return defaultValue;
    // The limit lies just under the largest float, because converting a double beyond float's
    // range is undefined. A stored "1e39" therefore gives the default here but loads normally as a
    // double.
    if (!parseDouble(plain, value) || std::fabs(value) > 3.4e38) {
        engine::log("DataManager: %s holds no number, using its default.", key);
        return defaultValue;
    }
    return static_cast<float>(value);
}

double DataManager::loadData(const char* key, double defaultValue, bool encrypted) {
    if (!encrypted) {
        const double value = settingsStore->getDoubleForKey(key, defaultValue);
        return std::isfinite(value) ? value : defaultValue;
    }
    std::string plain;
    double value = 0;
    if (!loadEncrypted(key, toText(defaultValue), plain)) return defaultValue;
    // Text such as "1e999" overflows even a double and ends up here.
    if (!parseDouble(plain, value)) {
        engine::log("DataManager: %s holds no number, using its default.", key);
        return defaultValue;
    }
    return value;
}
