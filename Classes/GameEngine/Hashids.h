#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hashidsxx {

// Short ids for lists of unsigned 64-bit numbers (the published Hashids algorithm).
//
// A configuration whose alphabet and separators hold fewer than 16 unique characters does not
// throw: the object is left invalid (isValid() false, error() holds the reason, a log line names
// it), encodes to "" and decodes to nothing.
class Hashids {
public:
    static constexpr const char* kDefaultSeparators = "cfhistuCFHISTU";
    static constexpr double kSeparatorRatio = 3.5;
    static constexpr unsigned kGuardRatio = 12;
    static constexpr size_t kMinAlphabetLength = 16;
    static constexpr const char* kAlphabetError =
        "Alphabet must contain at least 16 unique characters";

    explicit Hashids(const std::string& salt = "", unsigned int minLength = 0,
                     const std::string& alphabet =
                         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890");
    Hashids(const Hashids&) = default;
    Hashids(Hashids&&) = default;
    Hashids& operator=(const Hashids&) = default;
    Hashids& operator=(Hashids&&) = default;
    virtual ~Hashids() = default;

    bool isValid() const { return valid; }
    const std::string& error() const { return errorText; }

    template <class Iterator>
    std::string encode(Iterator first, Iterator last) const {
        return encodeNumbers(std::vector<uint64_t>(first, last));
    }
    std::string encode(const std::vector<uint64_t>& numbers) const {
        return encodeNumbers(numbers);
    }

    // Ids this encoder did not make (a character outside its alphabet, an overflowing number,
    // or a text that encodes differently) decode to an empty list.
    std::vector<uint64_t> decode(const std::string& id) const;

    std::string encodeHex(const std::string& hex) const;
    std::string decodeHex(const std::string& id) const;

    // The working tables after construction (tests, diagnostics).
    const std::string& getAlphabet() const { return alphabet; }
    const std::string& getSeparators() const { return separators; }
    const std::string& getGuards() const { return guards; }

    static std::string& _reorder(std::string& input, const std::string& salt);
    static std::string _reorder_norewrite(const std::string& input, const std::string& salt);
    static std::string _hash(uint64_t number, const std::string& alphabet);
    // False for a character outside the alphabet or a number beyond 64 bits.
    static bool _unhash(const std::string& input, const std::string& alphabet, uint64_t& number);
    static std::vector<std::string> _split(const std::string& input, const std::string& splitters);

private:
    std::string encodeNumbers(const std::vector<uint64_t>& numbers) const;
    std::vector<uint64_t> decodeUnchecked(const std::string& id) const;
    std::string& _ensure_length(std::string& output, std::string& alphabet,
                                uint32_t numbersHash) const;

    std::string salt;
    std::string alphabet;
    unsigned int minLength;
    std::string separators;
    std::string guards;
    bool valid = true;
    std::string errorText;
};

}  // namespace hashidsxx
