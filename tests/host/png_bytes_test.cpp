#include "png_bytes.h"

#include <gtest/gtest.h>

#include "host_run.h"
#include "temp_folder.h"

namespace host {
namespace {

// The host writes screenshots itself; they must stay the bytes the engine's writer makes, which
// replays compare.
TEST(PngBytes, SameBytesAsTheEnginesWriterAndTheSamePixels) {
    engine::Image image;
    image.width = 37;
    image.height = 11;
    for (int i = 0; i < image.width * image.height; ++i)
        for (int c = 0; c < 4; ++c) image.rgba.push_back(uint8_t(i * 7 + c * 61));
    TempFolder temp;
    ASSERT_TRUE(engine::writePng(image, temp.file("engine.png")));
    const std::string png = encodePng(image);
    ASSERT_FALSE(png.empty());
    EXPECT_TRUE(png == readWhole(temp.file("engine.png")));
    writeWhole(temp.file("host.png"), png);
    const engine::Image back = engine::readImage(temp.file("host.png"));
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    EXPECT_TRUE(back.rgba == image.rgba);
    EXPECT_TRUE(encodePng(engine::Image()).empty());
}

}  // namespace
}  // namespace host
