/*
 * Encodes lists of unsigned numbers, or hex text, as short ids that depend on a salt, and decodes
 * them again. The constructor splits the alphabet into digits for the numbers, separators between
 * them and guards that mark off the padding. encodeNumbers reshuffles the digits before each
 * number, and decodeUnchecked repeats the same shuffles in the same order to read them back.
 * decode then encodes the result again and accepts the id only if the two match, so both sides
 * must use the same salt, minimum length and alphabet.
 */
#include "GameEngine/Hashids.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "engine/log.h"

namespace hashidsxx {

namespace {

unsigned byteOf(char c) { return static_cast<unsigned char>(c); }

bool contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }

size_t uniqueCount(const std::string& text) {
    return std::set<char>(text.begin(), text.end()).size();
}

}  // namespace

Hashids::Hashids(const std::string& salt_, unsigned int minLength_, const std::string& alphabet_)
    : salt(salt_), alphabet(alphabet_), minLength(minLength_) {
    for (const char* s = kDefaultSeparators; *s; ++s) {
        if (contains(alphabet, *s)) separators.push_back(*s);
    }
    alphabet.erase(std::remove_if(alphabet.begin(), alphabet.end(),
                                  [this](char c) { return contains(separators, c); }),
                   alphabet.end());

    // Repeated characters do not count towards the minimum. After a failure here encodeNumbers
    // gives an empty text and decode an empty list.
    if (uniqueCount(alphabet + separators) < kMinAlphabetLength) {
        valid = false;
        errorText = kAlphabetError;
        engine::log("Hashids: %s", kAlphabetError);
        return;
    }

    // The order of the steps from here on fixes the ids: separators are shuffled before the
    // alphabet tops them up, and guards are taken after the alphabet is shuffled. Moving a step
    // would make existing ids unreadable.
    _reorder(separators, salt);

    size_t needed = static_cast<size_t>(std::ceil(alphabet.size() / kSeparatorRatio));
    if (separators.empty() || separators.size() < needed) {
        if (needed == 1) needed = 2;
        if (needed > separators.size()) {
            const size_t moved = std::min(needed - separators.size(), alphabet.size());
            separators.append(alphabet, 0, moved);
            alphabet.erase(0, moved);
        }
    }

    _reorder(alphabet, salt);

    // Rounds up, so a non-empty alphabet gives at least one guard; _ensure_length divides by
    // guards.size().
    const size_t guardCount = (alphabet.size() + kGuardRatio - 1) / kGuardRatio;
    if (alphabet.size() < 3) {
        guards = separators.substr(0, guardCount);
        separators.erase(0, std::min(guardCount, separators.size()));
    } else {
        guards = alphabet.substr(0, guardCount);
        alphabet.erase(0, guardCount);
    }
}

// Shuffles input in place, with the same result for the same salt, which is what lets decoding
// repeat it. It takes input.size() - 1 steps and one salt byte for each, starting over when the
// salt runs out.
std::string& Hashids::_reorder(std::string& input, const std::string& salt) {
    if (salt.empty() || input.size() < 2) return input;
    // Salt bytes count as unsigned, so a non-ASCII salt cannot give a negative index.
    uint64_t p = 0;
    size_t v = 0;
    for (size_t i = input.size() - 1; i > 0; --i, ++v) {
        v %= salt.size();
        const unsigned a = byteOf(salt[v]);
        p += a;
        const size_t j = static_cast<size_t>((a + v + p) % i);
        std::swap(input[i], input[j]);
    }
    return input;
}

std::string Hashids::_reorder_norewrite(const std::string& input, const std::string& salt) {
    std::string copy = input;
    return _reorder(copy, salt);
}

// Writes number in base alphabet.size(), highest digit first: with the alphabet abc, 5 is 1 * 3 +
// 2 and gives bc. The do loop makes 0 one character instead of none.
std::string Hashids::_hash(uint64_t number, const std::string& alphabet) {
    std::string output;
    const uint64_t length = alphabet.size();
    do {
        output.insert(output.begin(), alphabet[number % length]);
        number /= length;
    } while (number > 0);
    return output;
}

bool Hashids::_unhash(const std::string& input, const std::string& alphabet, uint64_t& number) {
    number = 0;
    const uint64_t length = alphabet.size();
    for (char c : input) {
        const size_t position = alphabet.find(c);
        if (position == std::string::npos) return false;
        // Checks before multiplying that number * length + position still fits 64 bits, since
        // unsigned overflow would wrap silently.
        if (number > (UINT64_MAX - position) / length) return false;
        number = number * length + position;
    }
    return true;
}

// Empty parts are kept except at the end. An id that starts with a guard therefore gives an empty
// first part, and its core is at index 1, just as with padding in front.
std::vector<std::string> Hashids::_split(const std::string& input, const std::string& splitters) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : input) {
        if (contains(splitters, c)) {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

std::string& Hashids::_ensure_length(std::string& output, std::string& workAlphabet,
                                     uint32_t numbersHash) const {
    size_t guardIndex = (numbersHash + byteOf(output[0])) % guards.size();
    output.insert(output.begin(), guards[guardIndex]);
    if (output.size() < minLength) {
        guardIndex = (numbersHash + byteOf(output[2])) % guards.size();
        output.push_back(guards[guardIndex]);
    }
    const size_t half = workAlphabet.size() / 2;
    while (output.size() < minLength) {
        workAlphabet = _reorder_norewrite(workAlphabet, workAlphabet);
        // Wraps the id in the two halves of the alphabet and keeps the middle. With 6 characters,
        // an alphabet of 20 and a minimum of 8, the text grows to 26, the excess is 18 and the cut
        // starts at 9, leaving one padding character on each side.
        output = workAlphabet.substr(half) + output + workAlphabet.substr(0, half);
        if (output.size() > minLength) {
            const size_t excess = output.size() - minLength;
            output = output.substr(excess / 2, minLength);
        }
    }
    return output;
}

std::string Hashids::encodeNumbers(const std::vector<uint64_t>& numbers) const {
    if (!valid || numbers.empty()) return "";
    uint32_t numbersHash = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        // The position enters the divisor, so order counts: 5 and 250 give 5 % 100 + 250 % 101 =
        // 53, while 250 and 5 give 50 + 5 = 55.
        numbersHash += static_cast<uint32_t>(numbers[i] % (i + 100));
    }
    const char lottery = alphabet[numbersHash % alphabet.size()];
    std::string output(1, lottery);
    std::string work = alphabet;
    for (size_t i = 0; i < numbers.size(); ++i) {
        uint64_t number = numbers[i];
        const std::string buffer = std::string(1, lottery) + salt + work;
        _reorder(work, buffer);
        const std::string last = _hash(number, work);
        output += last;
        if (i + 1 < numbers.size()) {
            number %= byteOf(last[0]) + i;
            output.push_back(separators[number % separators.size()]);
        }
    }
    if (output.size() < minLength) _ensure_length(output, work, numbersHash);
    return output;
}

std::vector<uint64_t> Hashids::decodeUnchecked(const std::string& id) const {
    std::vector<uint64_t> numbers;
    if (!valid || id.empty()) return numbers;
    const std::vector<std::string> parts = _split(id, guards);
    if (parts.empty()) return numbers;
    std::string core = parts.size() >= 2 ? parts[1] : parts[0];
    if (core.empty()) return numbers;
    const char lottery = core[0];
    core.erase(0, 1);
    std::string work = alphabet;
    for (const std::string& piece : _split(core, separators)) {
        // _reorder reads at most work.size() - 1 bytes of this text, so the cut gives the same
        // shuffle as the uncut buffer in encodeNumbers.
        const std::string buffer = (std::string(1, lottery) + salt + work).substr(0, work.size());
        _reorder(work, buffer);
        uint64_t number = 0;
        if (!_unhash(piece, work, number)) return {};
        numbers.push_back(number);
    }
    return numbers;
}

std::vector<uint64_t> Hashids::decode(const std::string& id) const {
    std::vector<uint64_t> numbers = decodeUnchecked(id);
    // Only an id that encodes back to itself is ours.
    if (numbers.empty() || encodeNumbers(numbers) != id) return {};
    return numbers;
}

std::string Hashids::encodeHex(const std::string& hex) const {
    std::vector<uint64_t> numbers;
    std::string group;
    auto flush = [&]() {
        // The leading 1 keeps zeros at the front of a group: 00ff is encoded as 0x100ff = 65791,
        // and decodeHex drops the 1 again. Thirteen hex digits need at most 52 bits, so stoull
        // cannot overflow.
        numbers.push_back(std::stoull("1" + group, nullptr, 16));
        group.clear();
    };
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
        group.push_back(c);
        if (group.size() == 12) flush();
    }
    if (!group.empty()) flush();
    return encodeNumbers(numbers);
}

std::string Hashids::decodeHex(const std::string& id) const {
    static const char* kDigits = "0123456789abcdef";
    std::string output;
    for (uint64_t number : decode(id)) {
        std::string piece;
        for (; number > 0; number >>= 4) piece.insert(piece.begin(), kDigits[number & 15]);
        if (!piece.empty()) output += piece.substr(1);
    }
    return output;
}

}  // namespace hashidsxx
