#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// SHA-1 digest (FIPS 180) over bytes fed in pieces.
class SHA1 {
public:
    using Digest = std::array<unsigned char, 20>;

    SHA1();
    ~SHA1();
    SHA1(const SHA1&) = delete;
    SHA1& operator=(const SHA1&) = delete;

    // Bytes added after getDigest() are ignored: the digest is final.
    void addBytes(const char* data, int num);
    void addBytes(const unsigned char* data, size_t num);
    // Finishes the digest on the first call; later calls return the same digest.
    Digest getDigest();

    // Writes " %02x" per byte to standard output, no line end.
    static void hexPrinter(const unsigned char* bytes, int length);
    static uint32_t lrot(uint32_t value, int bits);
    static void storeBigEndianUint32(unsigned char* bytes, uint32_t value);

private:
    void process();

    uint32_t H0, H1, H2, H3, H4;
    unsigned char bytes[64];
    int unprocessedBytes;
    uint64_t totalBytes;
    bool finished = false;
    Digest digest{};
};
