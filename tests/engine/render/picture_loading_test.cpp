// Pictures are read and decoded on a worker ahead of use, once each; pictures from outside the
// pack are refused from their header before any decoder sees them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/log.h"
#include "engine/picture_header.h"
#include "engine/preloader.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "render_fixture.h"

namespace engine {
namespace {

using testing_support::RenderFixture;
using testing_support::solidImage;
using Bytes = std::vector<uint8_t>;

// Appends the low `width` bytes of v with the most significant first, the order in which both PNG
// and JPEG store numbers. 640 in two bytes becomes 0x02, 0x80. Higher bytes are dropped silently,
// so width has to be large enough for the value.
void putBigEndian(Bytes& b, uint32_t v, int width) {
    for (int i = width - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}

// A PNG's signature and header chunk declaring w x h, then `tail` bytes of a data chunk.
Bytes pngHeader(uint32_t w, uint32_t h, size_t tail = 0, const char* chunk = "IHDR") {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putBigEndian(b, 13, 4);
    b.insert(b.end(), chunk, chunk + 4);
    putBigEndian(b, w, 4);
    putBigEndian(b, h, 4);
    b.insert(b.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    // The same four bytes are used for every size, so the headers expected to be accepted below
    // are accepted without a checksum that matches their content.
    putBigEndian(b, 0x12345678, 4);      // CRC
    // The signature and header chunk take 33 bytes and this length and name 8 more, so a file is
    // 41 + tail bytes long: a tail of 28 gives the 69 bytes named in the cases below. No checksum
    // or end chunk follows the data.
    putBigEndian(b, uint32_t(tail), 4);
    b.insert(b.end(), {'I', 'D', 'A', 'T'});
    b.insert(b.end(), tail, 0x5A);
    return b;
}

// A JPEG's start, a JFIF segment, optionally fill bytes, then a frame marker declaring w x h.
Bytes jpegHeader(uint16_t w, uint16_t h, uint8_t frame = 0xC0, bool fill = false) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0};
    // A JPEG segment's length counts its own two bytes: 2 + 14 bytes of payload = 16.
    putBigEndian(b, 16, 2);
    b.insert(b.end(), {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    // JPEG lets extra 0xFF bytes stand before a marker code, so a reader has to skip them and not
    // take the second 0xFF for the marker.
    if (fill) b.insert(b.end(), {0xFF, 0xFF});
    b.insert(b.end(), {0xFF, frame});
    // Again counts itself: 2 for the length, 1 for the sample depth, 4 for the two sizes and 10
    // for the components make 17.
    putBigEndian(b, 17, 2);
    b.push_back(8);
    // Height comes before width here, the reverse of PNG. The cases use unequal sizes such as 640
    // x 480 so that a swap would show.
    putBigEndian(b, h, 2);
    putBigEndian(b, w, 2);
    b.insert(b.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    return b;
}

TEST(PictureHeaderTest, ReadsTheSizeAPngOrJpegDeclares) {
    using Format = PictureHeader::Format;
    // The data starts before any frame marker.
    Bytes sos = jpegHeader(10, 10);
    *std::find(sos.begin() + 4, sos.end(), uint8_t(0xC0)) = 0xDA;
    // 20 bytes end right after the width (8 signature, 4 length, 4 name, 4 width), so the height
    // is missing.
    Bytes shortPng = pngHeader(16, 9);
    shortPng.resize(20);
    Bytes cut = jpegHeader(64, 48);
    // Takes off the 10 component bytes and the 4 size bytes, so the frame marker is there but the
    // data ends just before its height.
    cut.resize(cut.size() - 14);
    // Refused cases give no format or size. Their defaults are never compared, because the loop
    // moves on once it has seen that there is no header.
    const struct {
        const char* name;
        Bytes bytes;
        bool valid;
        Format format = Format::Png;
        int64_t w = 0, h = 0;
    } cases[] = {
        {"a PNG header", pngHeader(16, 9), true, Format::Png, 16, 9},
        {"69 bytes of a huge PNG", pngHeader(16384, 16384, 28), true, Format::Png, 16384, 16384},
        {"a PNG cut short", shortPng, false},
        {"a PNG whose first chunk is not its header", pngHeader(16, 9, 0, "IDAT"), false},
        {"a PNG of no width", pngHeader(0, 9), false},
        {"a PNG wider than its format allows", pngHeader(0x80000000u, 9), false},
        {"a JPEG header", jpegHeader(640, 480), true, Format::Jpeg, 640, 480},
        {"a huge progressive JPEG after fill bytes", jpegHeader(16384, 16384, 0xC2, true), true,
         Format::Jpeg, 16384, 16384},
        {"a JPEG whose data comes first", sos, false},
        {"a JPEG cut inside its frame marker", cut, false},
        {"a JPEG of no height", jpegHeader(64, 0), false},
        {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) {
        const std::optional<PictureHeader> header =
            readPictureHeader(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(header.has_value(), c.valid) << c.name;
        if (!header) continue;
        EXPECT_EQ(header->format, c.format) << c.name;
        EXPECT_EQ(header->width, c.w) << c.name;
        EXPECT_EQ(header->height, c.h) << c.name;
    }
    // The house-ad download asks the same before keeping a file.
    const Bytes huge = pngHeader(16384, 16384, 28);
    std::string why;
    EXPECT_FALSE(outsidePictureAllowed(huge.data(), huge.size(), &why));
    // 16384 x 16384 is 268435456 pixels, 64 times the cap of 4194304 (2048 x 2048). The ad below
    // has 1036 x 1200 = 1243200 and passes.
    EXPECT_EQ(why, "declares 16384 x 16384 pixels, at most 4194304");
    const Bytes ad = pngHeader(1036, 1200);  // the popup's picture at twice its points
    EXPECT_TRUE(outsidePictureAllowed(ad.data(), ad.size()));
}

class OutsidePictureTest : public RenderFixture {
protected:
    // Writes the bytes as they are and returns the full path. The stream is a temporary, so the
    // file is flushed and closed before the path is handed to a sprite.
    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string path = writableFolder() + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
};

TEST_F(OutsidePictureTest, HugeDeclaredPicturesAreRefusedBeforeAnyDecoderRuns) {
    Bytes padded = pngHeader(16384, 16384, 1 << 20);  // a megabyte that would inflate to 1 GiB
    const std::string bigFile = writableFolder() + "oversized.png";
    std::ofstream(bigFile).put('x');
    std::filesystem::resize_file(bigFile, kMaxOutsidePictureBytes + 1);  // sparse
    const std::string pipe = writableFolder() + "pipe.png";
    // Opening a pipe for reading waits for a writer, and none comes here. A loader that opened it
    // would hang the test, so it has to be turned down as not being a regular picture file.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The name does not decide the format: named.png holds JPEG bytes, and its declared size is
    // still read and refused.
    const struct {
        std::string path;
        const char* logged;
    } cases[] = {
        {write("houseads.png", pngHeader(16384, 16384, 28)),
         "picture refused before decoding (declares 16384 x 16384 pixels, at most 4194304)"},
        {write("padded.png", padded), "declares 16384 x 16384 pixels"},
        {write("houseads.jpg", jpegHeader(16384, 16384)), "declares 16384 x 16384 pixels"},
        {write("named.png", jpegHeader(16384, 16384, 0xC2)), "declares 16384 x 16384 pixels"},
        {write("notes.png", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}),
         "refused before decoding (not a PNG or JPEG header)"},
        {bigFile, "refused before reading (33554433 bytes, at most 33554432)"},
        {pipe, "no such picture"},
    };
    TextureCache& cache = TextureCache::getInstance();
    for (const auto& c : cases) {
        // A new capture for each case, so the count of one below covers this case's messages
        // alone.
        LogCapture log;
        const uint64_t runs = cache.decoderRuns();
        EXPECT_EQ(Sprite::create(c.path), nullptr) << c.path;
        EXPECT_EQ(cache.decoderRuns(), runs) << c.path << ": no decoder may see it";
        EXPECT_EQ(log.count(c.logged), 1u)
            << c.path << ": " << (log.records().empty() ? "" : log.records().back().message);
        EXPECT_TRUE(log.contains(c.path)) << c.path;
    }
    // A picture within the cap decodes as before.
    writePng(solidImage(40, 30, {10, 20, 30, 255}), writableFolder() + "fine.png");
    const uint64_t runs = cache.decoderRuns();
    Sprite* fine = Sprite::create(writableFolder() + "fine.png");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->getContentSize(), Size(40, 30));
    // Shows that the counter does move when a picture is decoded, which gives the unchanged counts
    // above their meaning.
    EXPECT_EQ(cache.decoderRuns(), runs + 1);
}

class DecodeAheadTest : public RenderFixture {
protected:
    // The one cache of the whole process. Its counters carry on from earlier tests, so tests
    // compare differences and not totals.
    TextureCache& cache = TextureCache::getInstance();
};

TEST_F(DecodeAheadTest, PicturesAskedForAheadAreDecodedOnTheWorkerOnce) {
    for (int i = 0; i < 3; ++i) picture("UI/ahead" + std::to_string(i) + ".png", 10 + i, 5);
    const uint64_t here = cache.picturesDecodedHere(), ahead = cache.picturesDecodedAhead();
    for (int i = 0; i < 3; ++i) cache.decodeAhead("UI/ahead" + std::to_string(i) + ".png");
    cache.decodeAhead("UI/ahead0.png");  // asked twice, decoded once
    // Has to come before the sprites are made: a picture the worker had not reached yet would be
    // decoded on the spot and raise the other counter.
    cache.finishDecodingAhead();
    for (int i = 0; i < 3; ++i) {
        Sprite* sprite = Sprite::create("UI/ahead" + std::to_string(i) + ".png");
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size(float(10 + i), 5));
    }
    EXPECT_EQ(cache.picturesDecodedHere(), here);
    EXPECT_EQ(cache.picturesDecodedAhead(), ahead + 3);
}

// Whether the worker has got to it or not, the picture a frame needs now is there, decoded once.
TEST_F(DecodeAheadTest, APictureNeededBeforeTheWorkerGetsToItIsDecodedOnTheSpot) {
    // Enough pictures that the worker is likely to be still busy when the last one is needed. The
    // test holds either way.
    constexpr int kCount = 24;
    for (int i = 0; i < kCount; ++i)
        picture("UI/many" + std::to_string(i) + ".png", 200, 100 + i, {uint8_t(i), 9, 9, 255});
    // Which side decodes a given picture depends on timing, so only the sum of both counters is
    // compared.
    const uint64_t before = cache.picturesDecodedHere() + cache.picturesDecodedAhead();
    for (int i = 0; i < kCount; ++i) cache.decodeAhead("UI/many" + std::to_string(i) + ".png");
    Sprite* last = Sprite::create("UI/many" + std::to_string(kCount - 1) + ".png");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getContentSize(), Size(200, float(100 + kCount - 1)));
    // The red channel carries the picture's index, 23 for the last, so this catches another
    // picture's pixels being handed over.
    EXPECT_EQ(textureImage(*last->getTexture()).pixel(3, 3),
              Color4B({uint8_t(kCount - 1), 9, 9, 255}));
    cache.finishDecodingAhead();
    for (int i = 0; i < kCount; ++i)
        ASSERT_NE(Sprite::create("UI/many" + std::to_string(i) + ".png"), nullptr);
    // Exactly one decode per picture, whether the worker or the sprite got there first: a picture
    // taken on the spot must not be decoded again from the queue.
    EXPECT_EQ(cache.picturesDecodedHere() + cache.picturesDecodedAhead(), before + kCount);
}

TEST_F(DecodeAheadTest, AScreenThatWillNotComeBackLetsGoOfItsPictures) {
    picture("UI/once.png", 12, 12);
    picture("UI/kept.png", 6, 6);
    picture("UI/unshown.png", 9, 9);
    Preloader& preloader = Preloader::getInstance();
    // The list is tied to the scene by its name, which is why setName("Once") comes before the
    // scene is shown.
    preloader.releaseWhenLeaving("Once", {"UI/once.png", "UI/unshown.png"});
    // Queued for that screen, never shown there: let go of too, and nothing waits for it.
    preloader.addPicture("UI/unshown.png");
    preloader.loadInFrames(0.004);
    Scene* once = Scene::create();
    once->setName("Once");
    // This sprite is held by the test and is not a child of the scene, so it outlives the scene
    // and keeps its texture.
    RefPtr<Sprite> holder(Sprite::create("UI/once.png"));
    once->addChild(Sprite::create("UI/kept.png"));
    Director::getInstance()->replaceScene(once);
    step(2);
    EXPECT_NE(cache.getTextureForKey("UI/once.png"), nullptr);
    Scene* next = Scene::create();
    next->setName("Next");
    Director::getInstance()->replaceScene(next);
    step(2);
    // The cache lets go of its entry even though `holder` still uses the picture.
    EXPECT_EQ(cache.getTextureForKey("UI/once.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("UI/unshown.png"), nullptr);
    // Shown on the same scene but not listed for release, so leaving does not touch it.
    EXPECT_NE(cache.getTextureForKey("UI/kept.png"), nullptr);
    EXPECT_EQ(preloader.pending(), 0u);
    const uint64_t decodedHere = cache.picturesDecodedHere();
    // With nothing left in the queue this decodes nothing. Had unshown.png stayed queued, it would
    // be loaded here for a screen that is gone.
    preloader.loadAll();
    EXPECT_EQ(cache.picturesDecodedHere(), decodedHere);
    // Who still shows it keeps it; asked for again, it is read again.
    EXPECT_EQ(holder->getContentSize(), Size(12, 12));
    const uint64_t here = cache.picturesDecodedHere();
    EXPECT_NE(Sprite::create("UI/once.png"), nullptr);
    EXPECT_EQ(cache.picturesDecodedHere(), here + 1);
}

}  // namespace
}  // namespace engine
