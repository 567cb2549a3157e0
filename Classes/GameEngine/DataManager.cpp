#include "GameEngine/DataManager.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "GameEngine/DataEncryptor.h"
#include "engine/log.h"
#include "engine/user_default.h"

#ifndef TORVANELLE_CIPHER_KEY
#define TORVANELLE_CIPHER_KEY "Plumo+vesk/Q"
#endif

DataManager* DataManager::_dataManager = nullptr;

namespace {

// The stored form of the empty text: one zero word, which XXTEA leaves as it is and which the
// cipher's two-word minimum would refuse on load.
constexpr const char* kStoredEmptyText = "AAAAAA==";

// The decimal integer at the start of `text` (strtol rules); -1 when there is none or it does
// not fit an int.
int parseInt(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value > INT_MAX || value < INT_MIN) return -1;
    return static_cast<int>(value);
}

bool parseDouble(const std::string& text, double& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    value = std::strtod(begin, &end);
    return end != begin;
}

}  // namespace

DataManager* DataManager::getInstance() {
    if (!_dataManager) _dataManager = new DataManager();
    return _dataManager;
}

DataManager::DataManager() : settingsStore(engine::UserDefault::getInstance()) {}

DataManager::~DataManager() {
    if (_dataManager == this) _dataManager = nullptr;
}

const std::string& DataManager::cipherKey() {
    static const std::string key = TORVANELLE_CIPHER_KEY;
    return key;
}

std::string DataManager::toText(int value) { return std::to_string(value); }

std::string DataManager::toText(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

std::string DataManager::toText(double value) {
    char buffer[40];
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

void DataManager::saveData(const char* key, const char* value, bool encrypted) {
    saveData(key, std::string(value ? value : ""), encrypted);
}

void DataManager::saveData(const char* key, int value, bool encrypted) {
    if (encrypted) return saveEncryptData(key, toText(value));
    settingsStore->setIntegerForKey(key, value);
    settingsStore->flush();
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
    if (!encrypted) return settingsStore->getIntegerForKey(key, defaultValue);
    std::string plain;
    return loadEncrypted(key, toText(defaultValue), plain) ? parseInt(plain) : defaultValue;
}

bool DataManager::loadData(const char* key, bool defaultValue, bool encrypted) {
    if (!encrypted) return settingsStore->getBoolForKey(key, defaultValue);
    std::string plain;
    return loadEncrypted(key, toText(defaultValue), plain) ? parseInt(plain) != 0 : defaultValue;
}

float DataManager::loadData(const char* key, float defaultValue, bool encrypted) {
    if (!encrypted) return settingsStore->getFloatForKey(key, defaultValue);
    std::string plain;
    double value = 0;
    if (!loadEncrypted(key, toText(defaultValue), plain)) return defaultValue;
    if (!parseDouble(plain, value)) {
        engine::log("DataManager: %s holds no number, using its default.", key);
        return defaultValue;
    }
    return static_cast<float>(value);
}

double DataManager::loadData(const char* key, double defaultValue, bool encrypted) {
    if (!encrypted) return settingsStore->getDoubleForKey(key, defaultValue);
    std::string plain;
    double value = 0;
    if (!loadEncrypted(key, toText(defaultValue), plain)) return defaultValue;
    if (!parseDouble(plain, value)) {
        engine::log("DataManager: %s holds no number, using its default.", key);
        return defaultValue;
    }
    return value;
}
