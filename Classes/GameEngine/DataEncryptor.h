#pragma once

#include <string>

// Enciphers saved values: XXTEA under a key text, then base64. Also the digit scrambler and the
// short-id form, which no screen uses.
class DataEncryptor {
public:
    static DataEncryptor* getInstance();

    // The stored form of `value`.
    std::string encrypt(std::string value, std::string key);
    // The plain text of a stored form, up to its first zero byte; "" (with a log line) when it
    // does not decipher.
    std::string decrypt(std::string data, std::string key);
    // As decrypt, but says whether the text deciphered.
    bool tryDecrypt(const std::string& data, const std::string& key, std::string& plain);

    // Two index digits (00-25) and one to nine payload digits <-> an upper-case letter and the
    // scrambled digits. Bad input gives "" with an "Error!" log line.
    std::string toHashDigit(std::string digits, int secretLetter, int secretNumber);
    std::string fromHashDigit(std::string code, int secretLetter, int secretNumber);

    // Hex text <-> short id (minimum length 8, digits and upper-case letters).
    std::string toHash(std::string hex, std::string salt);
    std::string fromHash(std::string hash, std::string salt);

private:
    DataEncryptor() = default;
    ~DataEncryptor();
    static DataEncryptor* _dataEncryptor;
};
