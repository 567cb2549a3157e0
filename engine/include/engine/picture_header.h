#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// What a picture file declares about itself in its first bytes, read without decoding it.
struct PictureHeader {
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    int64_t width = 0;
    int64_t height = 0;
    int64_t pixels() const { return width * height; }
};

// The format and size a PNG or JPEG declares; nothing for other bytes, a header cut short or a
// zero size. A JPEG's size comes from its first frame marker, past any metadata before it.
std::optional<PictureHeader> readPictureHeader(const uint8_t* bytes, size_t size);

// Pictures from outside the pack (downloads, files in the writable folder) larger than this are
// refused before decoding: the house-ad popup shows 518 points wide, and four megapixels (16 MiB
// decoded) is ample for any picture the game shows.
constexpr int64_t kMaxOutsidePicturePixels = int64_t(4) << 20;
// And files larger than this are not read at all.
constexpr size_t kMaxOutsidePictureBytes = size_t(32) << 20;

// Whether a picture from outside the pack may be decoded: a PNG or JPEG within the pixel cap.
// Otherwise false, with the reason (for the log) in `why` when given.
bool outsidePictureAllowed(const uint8_t* bytes, size_t size, std::string* why = nullptr);

}  // namespace engine
