/*
 * Finds the format and pixel size of a PNG or JPEG from its leading bytes, without decoding a
 * pixel. readPictureHeader tries the PNG layout and then the JPEG one; outsidePictureAllowed adds
 * the caps on bytes and pixels and refuses what neither layout fits. Reads are checked against the
 * given size first, so a cut-off file gives no header.
 */
#include "engine/picture_header.h"

#include <cstdio>
#include <cstring>

namespace engine {
namespace {

uint32_t bigEndian32(const uint8_t* p) {
    // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would
    // run into the sign bit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t bigEndian16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

std::optional<PictureHeader> pngHeader(const uint8_t* bytes, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the first chunk, which must be the header: length, "IHDR", sizes.
    if (size < 24 || std::memcmp(bytes, kSignature, 8) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return std::nullopt;
    PictureHeader header;
    header.format = PictureHeader::Format::Png;
    // 8 bytes of signature, 4 of length and 4 of type put the width at 16 and the height at 20,
    // hence the 24 bytes asked for above.
    header.width = bigEndian32(bytes + 16);
    header.height = bigEndian32(bytes + 20);
    // The format allows at most 2^31 - 1 a side; the product then fits.
    constexpr int64_t kLargestSide = 0x7FFFFFFF;
    if (header.width == 0 || header.height == 0 || header.width > kLargestSide ||
        header.height > kLargestSide)
        return std::nullopt;
    return header;
}

// Frame markers: baseline, extended, progressive and lossless, Huffman or arithmetic coded.
bool isFrameMarker(uint8_t marker) {
    // C4, C8 and CC lie in the same range but start no frame: they are the Huffman tables, a
    // reserved marker and the arithmetic coding settings.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureHeader> jpegHeader(const uint8_t* bytes, size_t size) {
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    size_t at = 2;
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF) return std::nullopt;
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            // One byte only, since the second FF may itself begin the real marker.
            ++at;
            continue;
        }
        // Markers without a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // the end or the data first
        const size_t length = bigEndian16(bytes + at + 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) return std::nullopt;
        if (isFrameMarker(marker)) {
            // Length, precision, height, width.
            if (length < 7 || at + 9 > size) return std::nullopt;
            PictureHeader header;
            header.format = PictureHeader::Format::Jpeg;
            // Counted from the marker: 2 bytes for it, 2 for the length and 1 for the precision
            // put the height at 5 and the width at 7.
            header.height = bigEndian16(bytes + at + 5);
            header.width = bigEndian16(bytes + at + 7);
            if (header.width == 0 || header.height == 0) return std::nullopt;
            return header;
        }
        // Two marker bytes, then the length: a segment at 2 with length 16 leads to the next
        // marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(const uint8_t* bytes, size_t size) {
    if (!bytes) return std::nullopt;
    if (auto png = pngHeader(bytes, size)) return png;
    return jpegHeader(bytes, size);
}

bool outsidePictureAllowed(const uint8_t* bytes, size_t size, std::string* why) {
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (size > kMaxOutsidePictureBytes)
        return refuse("file of " + std::to_string(size) + " bytes, at most " +
                      std::to_string(kMaxOutsidePictureBytes));
    const std::optional<PictureHeader> header = readPictureHeader(bytes, size);
    if (!header) return refuse("not a PNG or JPEG header");
    if (header->pixels() > kMaxOutsidePicturePixels) {
        // Sides have at most 10 digits and a 64-bit cap at most 19, so the text needs no more than
        // 69 bytes with its end.
        char text[96];
        std::snprintf(text, sizeof text, "declares %lld x %lld pixels, at most %lld",
                      static_cast<long long>(header->width), static_cast<long long>(header->height),
                      static_cast<long long>(kMaxOutsidePicturePixels));
        return refuse(text);
    }
    return true;
}

}  // namespace engine
