// Pictures with a caption painted in leave room for the texts the game sets over them: the
// ranking frame's rank label ends 80 points from the frame's right edge and may show up to
// seven digits.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/image.h"
#include "engine/text_layout.h"

namespace {

const std::string kPack = TORVANELLE_PACK_DIR;

struct Frame {
    const char* picture;
    const char* font;
    const char* widestRank;
};

void PrintTo(const Frame& frame, std::ostream* out) { *out << frame.picture; }

class RankingFrame : public testing::TestWithParam<Frame> {};

TEST_P(RankingFrame, ItsCaptionLeavesTheRankLabelsPlaceBare) {
    const Frame& f = GetParam();
    const engine::Image image = engine::readImage(kPack + "/" + f.picture);
    ASSERT_FALSE(image.empty()) << f.picture;
    const float widest =
        engine::layoutText(f.widestRank, kPack + "/" + f.font, 26).contentSize.width;
    const int right = image.width - 80;  // the label's right edge, anchor (1, 0.5)
    const int left = right - int(widest) - 4;
    ASSERT_GT(left, 0) << "the rank text alone is wider than the frame";
    const engine::Color4B fill = image.pixel(right, image.height / 2);
    // Inside the rim: every pixel the label may cover is the panel's own fill.
    int painted = 0;
    for (int row = 6; row < image.height - 6; ++row)
        for (int x = left; x <= right + 4; ++x)
            if (!(image.pixel(x, row) == fill)) ++painted;
    EXPECT_EQ(painted, 0) << f.picture << ": caption pixels between x " << left << " and "
                          << right + 4;
}

INSTANTIATE_TEST_SUITE_P(Languages, RankingFrame,
                         testing::Values(Frame{"UI/frame_global_ranking.png", "fonts/AGENCYB.TTF",
                                               "No.9999999"},
                                         Frame{"UI/frame_global_ranking_jp.png",
                                               "fonts/logotypejp_mp_m.ttf", "9999999\xE4\xBD\x8D"}),
                         [](const testing::TestParamInfo<Frame>& info) {
                             return info.index == 0 ? std::string("en") : std::string("ja");
                         });

}  // namespace
