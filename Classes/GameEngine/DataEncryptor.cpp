/*
 * Turns texts into stored or scrambled forms and back, through three independent pairs of methods.
 * encrypt runs XXTEA and then base64, and tryDecrypt undoes the two in reverse order; decrypt does
 * the same with a log line in place of the result flag. toHashDigit and fromHashDigit undo each
 * other when both get the same two secrets, while toHash and fromHash leave the work to a Hashids
 * object built for the call. The shared instance keeps nothing between calls.
 */
#include "GameEngine/DataEncryptor.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "GameEngine/Hashids.h"
#include "GameEngine/xxtea.h"
#include "engine/base64.h"
#include "engine/log.h"

DataEncryptor* DataEncryptor::_dataEncryptor = nullptr;

namespace {

using CBuffer = std::unique_ptr<unsigned char, decltype(&std::free)>;

const unsigned char* bytesOf(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned lengthOf(const std::string& text) { return static_cast<unsigned>(text.size()); }

// Replaces an out-of-range secret by 0 in the caller's own copy. Both directions call this first,
// so a code made with a bad secret still reads back with the same bad secret.
void checkSecrets(int& secretLetter, int& secretNumber) {
    if (secretLetter < 0 || secretLetter > 25) {
        engine::log("DataEncryptor: Warning! HashDigit should use 0-25 secretLetter, set to 0");
        secretLetter = 0;
    }
    if (secretNumber < 0 || secretNumber > 9) {
        engine::log("DataEncryptor: Warning! HashDigit should use 0-9 secretNumber, set to 0");
        secretNumber = 0;
    }
}

bool allDigits(const std::string& text, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// Swaps positions 0 and 1, 2 and 3 and so on; with an odd count the last digit stays in place.
// Doing it twice restores the order, so both directions use it.
void swapNeighbours(std::vector<int>& digits) {
    for (size_t i = 0; i + 1 < digits.size(); i += 2) std::swap(digits[i], digits[i + 1]);
}

// Nine digits always fit an int.
constexpr size_t kMaxPayloadDigits = 9;

}  // namespace

DataEncryptor* DataEncryptor::getInstance() {
    if (!_dataEncryptor) _dataEncryptor = new DataEncryptor();
    return _dataEncryptor;
}

DataEncryptor::~DataEncryptor() {
    if (_dataEncryptor == this) _dataEncryptor = nullptr;
}

std::string DataEncryptor::encrypt(std::string value, std::string key) {
    unsigned int length = 0;
    CBuffer cipher(
        xxtea_encrypt(bytesOf(value), lengthOf(value), bytesOf(key), lengthOf(key), &length),
        &std::free);
    if (!cipher) return "";
    return engine::base64Encode(cipher.get(), length);
}

bool DataEncryptor::tryDecrypt(const std::string& data, const std::string& key,
                               std::string& plain) {
    plain.clear();
    const std::string text(data.c_str());  // up to the first zero byte
    const std::optional<engine::Bytes> cipher = engine::base64Decode(text);
    if (!cipher) return false;
    unsigned int length = 0;
    CBuffer bytes(xxtea_decrypt(cipher->data(), static_cast<unsigned>(cipher->size()), bytesOf(key),
                                lengthOf(key), &length),
                  &std::free);
    if (!bytes) return false;
    plain = std::string(reinterpret_cast<const char*>(bytes.get()));
    return true;
}

std::string DataEncryptor::decrypt(std::string data, std::string key) {
    std::string plain;
    if (!tryDecrypt(data, key, plain)) engine::log("DataEncryptor: Error! Cannot decrypt data.");
    return plain;
}

// Shifts each payload digit by secretNumber plus its position, swaps neighbours, adds the last
// digit to the others and puts a letter in front. With secrets 1 and 2, 03123 has index 3 and
// payload 1 2 3; shifting gives 3 5 7, swapping 5 3 7, adding 7 gives 2 0 7, and (3 + 1 + 207) %
// 26 = 3 selects D, so the code is D207.
std::string DataEncryptor::toHashDigit(std::string digits, int secretLetter, int secretNumber) {
    checkSecrets(secretLetter, secretNumber);
    if (digits.size() < 3) {
        engine::log("DataEncryptor: Error! HashDigit input char < 3");
        return "";
    }
    if (!allDigits(digits, 0)) {
        engine::log("DataEncryptor: Error! HashDigit input must be digits");
        return "";
    }
    const int index = (digits[0] - '0') * 10 + (digits[1] - '0');
    if (index > 25) {
        engine::log("DataEncryptor: Error! HashDigit index char > 26");
        return "";
    }
    if (digits.size() - 2 > kMaxPayloadDigits) {
        engine::log("DataEncryptor: Error! HashDigit input char > 11");
        return "";
    }
    std::vector<int> payload;
    for (size_t k = 2; k < digits.size(); ++k) {
        payload.push_back((digits[k] - '0' + secretNumber + static_cast<int>(k - 2)) % 10);
    }
    swapNeighbours(payload);
    const int last = payload.back();
    // The last digit is left alone, because fromHashDigit must read it to take it off the others.
    for (size_t i = 0; i + 1 < payload.size(); ++i) payload[i] = (payload[i] + last) % 10;

    std::string code;
    for (int d : payload) code.push_back(static_cast<char>('0' + d));
    const int value = std::atoi(code.c_str());
    const char letter = static_cast<char>('A' + (index + secretLetter + value) % 26);
    return std::string(1, letter) + code;
}

std::string DataEncryptor::fromHashDigit(std::string code, int secretLetter, int secretNumber) {
    checkSecrets(secretLetter, secretNumber);
    if (code.size() < 2) {
        engine::log("DataEncryptor: Error! HashDigit input char < 3");
        return "";
    }
    if (code[0] < 'A' || code[0] > 'Z' || !allDigits(code, 1) ||
        code.size() - 1 > kMaxPayloadDigits) {
        engine::log("DataEncryptor: Error! HashDigit input is not a code");
        return "";
    }
    const int letter = code[0] - 'A';
    const int value = std::atoi(code.c_str() + 1);
    // The letter was shifted by the scrambled digits read as one number, so these are needed
    // before the index can be found. For D207 with secretLetter 1 the shift is 208 % 26 = 0 and
    // the index 3.
    const int shift = (value + secretLetter) % 26;
    int index = letter - shift;
    if (index < 0) index += 26;

    std::vector<int> digits;
    for (size_t i = 1; i < code.size(); ++i) digits.push_back(code[i] - '0');
    const int last = digits.back();
    for (size_t i = 0; i + 1 < digits.size(); ++i) {
        digits[i] -= last;
        if (digits[i] < 0) digits[i] += 10;
    }
    swapNeighbours(digits);

    std::string result;
    result.push_back(static_cast<char>('0' + index / 10));
    result.push_back(static_cast<char>('0' + index % 10));
    for (size_t k = 0; k < digits.size(); ++k) {
        // The amount that cancels secretNumber + k modulo 10. With secretNumber 9 and k 8 it
        // starts at -7 and is raised to 3, since % on a negative sum would give a negative digit.
        int g = 10 - secretNumber - static_cast<int>(k);
        while (g < 0) g += 10;
        result.push_back(static_cast<char>('0' + (digits[k] + g) % 10));
    }
    return result;
}

std::string DataEncryptor::toHash(std::string hex, std::string salt) {
    return hashidsxx::Hashids(salt, 8, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ").encodeHex(hex);
}

// Needs the same salt, minimum length and alphabet as toHash, so the literals in both must change
// together. Hex letters come back in lower case.
std::string DataEncryptor::fromHash(std::string hash, std::string salt) {
    return hashidsxx::Hashids(salt, 8, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ").decodeHex(hash);
}
