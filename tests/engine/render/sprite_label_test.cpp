/*
 * Checks what sprites, labels and digit atlases measure, which texture they share and which pixels
 * they draw. The tests write pictures into the fixture's folder, create nodes by name, and then
 * look at sizes, texture pointers, the log or a snapshot of an offscreen frame. Rewritten or
 * shadowing pictures get a different size, so the content size tells which file was read. The
 * resource root, search paths and placeholder sizes are shared beyond a single test, so the tests
 * that change them also put them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/log.h"
#include "engine/sdl_renderer.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "render_fixture.h"

namespace engine {
namespace {

using testing_support::RenderFixture;

class SpriteTest : public RenderFixture {};

TEST_F(SpriteTest, ContentSizeIsThePictureSizeAndTheAnchorIsCentred) {
    // The spaces and the plus sign are part of the file name and have to reach the disk unchanged.
    Sprite* sprite = Sprite::create(picture("UI/item icon 1+.png", 30, 20));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(sprite->isPlaceholder());
}

TEST_F(SpriteTest, PicturesAreFoundUnderArtworksAndDecodedOnce) {
    picture("artworks/deep.png", 12, 8);
    Sprite* a = Sprite::create("deep.png");
    Sprite* b = Sprite::create("deep.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getContentSize(), Size(12, 8));
    // The same pointer means that the second sprite got the first one's texture and not a second
    // decode.
    EXPECT_EQ(a->getTexture(), b->getTexture());
}

// A picture right under the root is remembered by its name; these are the changes that must still
// reach a sprite made afterwards.
TEST_F(SpriteTest, APictureUnderTheRootFollowsANewRoot) {
    picture("UI/a.png", 4, 4);
    // Makes the name known before the root changes. Without this the test would not show that a
    // remembered name is looked up anew.
    EXPECT_EQ(Sprite::create("UI/a.png")->getTexture(), Sprite::create("UI/a.png")->getTexture());
    TempFolder other;
    std::filesystem::create_directories(other.file("UI"));
    writePng(testing_support::solidImage(6, 6, {9, 9, 9, 255}), other.file("UI/a.png"));
    setResourceRoot(other.path());
    EXPECT_EQ(Sprite::create("UI/a.png")->getContentSize(), Size(6, 6));
    setResourceRoot(root.string());
    // Going back gives the first root's picture again, so the 6 x 6 one has not stuck to the name
    // either.
    EXPECT_EQ(Sprite::create("UI/a.png")->getContentSize(), Size(4, 4));
}

TEST_F(SpriteTest, APictureRemovedFromTheCacheOrRewrittenIsReadAgain) {
    picture("UI/a.png", 4, 4);
    EXPECT_EQ(Sprite::create("UI/a.png")->getContentSize(), Size(4, 4));
    picture("UI/a.png", 5, 5);
    EXPECT_EQ(Sprite::create("UI/a.png")->getContentSize(), Size(4, 4));  // decoded once
    // Rewriting the file alone changes nothing for new sprites. Code that replaces a picture in
    // the resources has to remove it from the cache as well.
    TextureCache::getInstance().removeTextureForKey("UI/a.png");
    EXPECT_EQ(Sprite::create("UI/a.png")->getContentSize(), Size(5, 5));

    // A file of the writable folder (here under the root) is read afresh when asked for by path.
    picture("writable/w.png", 2, 2);
    EXPECT_EQ(Sprite::create("writable/w.png")->getContentSize(), Size(2, 2));
    picture("writable/w.png", 7, 3);
    ASSERT_NE(Sprite::create(writableFolder() + "w.png"), nullptr);
    // The read by full path also replaced what the relative name gives: 7 x 3 and no longer 2 x 2.
    EXPECT_EQ(Sprite::create("writable/w.png")->getContentSize(), Size(7, 3));
}

TEST_F(SpriteTest, APictureFoundThroughASearchPathFollowsTheSearchPathsAndLaterFiles) {
    FileUtils* files = FileUtils::getInstance();
    for (const char* folder : {"first", "second"})
        std::filesystem::create_directories(root / folder);
    picture("first/s.png", 3, 3);
    picture("second/s.png", 5, 5);
    // Only one folder is searched at a time, and the two pictures differ in size, so 3 x 3 can
    // come only from first and 5 x 5 only from second.
    files->setSearchPaths({(root / "first").string()});
    EXPECT_EQ(Sprite::create("s.png")->getContentSize(), Size(3, 3));
    files->setSearchPaths({(root / "second").string()});
    EXPECT_EQ(Sprite::create("s.png")->getContentSize(), Size(5, 5));
    // A file written under the root comes before every search path.
    Image shadow = testing_support::solidImage(7, 7, {1, 1, 1, 255});
    ASSERT_TRUE(writePng(shadow, (root / "s.png").string()));
    // Comes after the file is written: the name was last found in second, and that answer has to
    // be forgotten for the new file to win.
    files->purgeCachedEntries();
    EXPECT_EQ(Sprite::create("s.png")->getContentSize(), Size(7, 7));
    files->setSearchPaths({});
}

TEST_F(SpriteTest, MissingPictureGivesALoggedPlaceholderOnce) {
    LogCapture log;
    Sprite* a = Sprite::create("UI/nowhere.png");
    // The second request for the same missing name gets a placeholder without a second message.
    Sprite* b = Sprite::create("UI/nowhere.png");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->isPlaceholder());
    // The size used when nothing else is known about the picture.
    EXPECT_EQ(a->getContentSize(), Size(64, 64));
    EXPECT_EQ(log.count("missing picture: UI/nowhere.png"), 1u);
}

TEST_F(SpriteTest, PlaceholderSizeComesFromTheProvider) {
    TextureCache::getInstance().setPlaceholderSizeProvider([](const std::string& name) {
        return name == "UI/bar.png" ? Size(200, 10) : Size(64, 64);
    });
    Sprite* sprite = Sprite::create("UI/bar.png");
    // Reset before the assertions, because a failing ASSERT leaves the test at once and the
    // provider would stay in the shared cache for later tests.
    TextureCache::getInstance().setPlaceholderSizeProvider(nullptr);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(200, 10));
}

TEST_F(SpriteTest, PlaceholderSizesFromTheManifest) {
    LogCapture log;
    TextureCache& cache = TextureCache::getInstance();
    // The result is the number of sizes taken over. Text that does not parse gives 0 and a
    // message, not a failure.
    EXPECT_EQ(cache.usePlaceholderSizesFromManifest("{not json"), 0);
    EXPECT_TRUE(log.contains("not a resource manifest"));
    // Only the first of the three entries counts: the second has a size that is not a pair of
    // numbers, and the third has no path. A bad entry does not spoil the others.
    EXPECT_EQ(cache.usePlaceholderSizesFromManifest(R"({"pictures": [
        {"path": "UI/result_mask.png", "size": [500, 700]},
        {"path": "UI/broken.png", "size": "big"},
        {"size": [1, 1]}]})"),
              1);
    EXPECT_EQ(Sprite::create("UI/result_mask.png")->getContentSize(), Size(500, 700));
    // The skipped entry leaves this picture with the usual placeholder size.
    EXPECT_EQ(Sprite::create("UI/broken.png")->getContentSize(), Size(64, 64));
    cache.setPlaceholderSizeProvider(nullptr);
}

// A full path differs from a resource name here: a failure gives null and no placeholder, so
// callers have to check the result.
TEST_F(SpriteTest, FullPathThatDoesNotDecodeGivesNull) {
    std::string path = writableFolder() + "houseads.png";
    FILE* f = fopen(path.c_str(), "w");
    fputs("<html>not a picture</html>", f);
    // The text sits in the stream's buffer until the file is closed, so this comes before the
    // sprite is made.
    fclose(f);
    EXPECT_EQ(Sprite::create(path), nullptr);
    EXPECT_EQ(Sprite::create(writableFolder() + "absent.png"), nullptr);
    EXPECT_EQ(Sprite::create(""), nullptr);
    // Rewritten with a real picture, the same path now decodes.
    writePng(testing_support::solidImage(5, 6, {1, 2, 3, 255}), path);
    // The earlier failure is not remembered against the path, so a file downloaded again can be
    // shown.
    Sprite* sprite = Sprite::create(path);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(5, 6));
}

TEST_F(SpriteTest, SpriteWithoutPictureIsARectangleOfItsColour) {
    auto renderer = SdlRenderer::createOffscreen(64, 64);
    Sprite* box = Sprite::create();
    // With no picture, the rectangle alone gives the sprite its size.
    box->setTextureRect(Rect(0, 0, 20, 10));
    EXPECT_EQ(box->getContentSize(), Size(20, 10));
    box->setPosition(Vec2(20, 20));
    Sprite* red = Sprite::create();
    red->setTextureRect(Rect(0, 0, 8, 8));
    red->setColor(Color3B::RED);
    red->setPosition(Vec2(50, 50));
    scene->addChild(box);
    scene->addChild(red);
    Director::getInstance()->drawScene(*renderer);
    Image frame = renderer->snapshot();
    EXPECT_EQ(frame.pixelAtPoint(20, 20), (Color4B{255, 255, 255, 255}));
    // Centred on (20, 20), the 20 x 10 box covers x 10 to 30 and y 15 to 25. This point lies just
    // inside its corner, and the next one, at x = 9, just outside its edge.
    EXPECT_EQ(frame.pixelAtPoint(11, 16), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(frame.pixelAtPoint(9, 20), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(frame.pixelAtPoint(50, 50), (Color4B{255, 0, 0, 255}));
}

TEST_F(SpriteTest, TintMultipliesAndAdditiveAddsLight) {
    auto renderer = SdlRenderer::createOffscreen(64, 64);
    Sprite* tinted = Sprite::create(picture("UI/white.png", 10, 10));
    tinted->setColor(Color3B{128, 128, 128});
    tinted->setPosition(Vec2(10, 10));
    Sprite* base = Sprite::create(picture("UI/dim.png", 10, 10, {100, 0, 0, 255}));
    base->setPosition(Vec2(40, 10));
    Sprite* glow = Sprite::create(picture("UI/glow.png", 10, 10, {0, 120, 0, 255}));
    glow->setBlendFunc(BlendFunc::ADDITIVE);
    glow->setPosition(Vec2(40, 10));
    // Children are drawn in the order they were added. The glow has to come after the base, since
    // the opaque base drawn last would cover the light.
    for (Node* n : {static_cast<Node*>(tinted), static_cast<Node*>(base), static_cast<Node*>(glow)})
        scene->addChild(n);
    Director::getInstance()->drawScene(*renderer);
    Image frame = renderer->snapshot();
    // White times the tint: 255 * 128 / 255 = 128 in each channel.
    EXPECT_EQ(frame.pixelAtPoint(10, 10), (Color4B{128, 128, 128, 255}));
    // Red 100 + 0 and green 0 + 120. Normal blending of the opaque glow would have left no red.
    EXPECT_EQ(frame.pixelAtPoint(40, 10), (Color4B{100, 120, 0, 255}));
    EXPECT_EQ(toBlendMode(BlendFunc::ADDITIVE), BlendMode::Additive);
    EXPECT_EQ(toBlendMode(BlendFunc::ALPHA_PREMULTIPLIED), BlendMode::Alpha);
}

TEST_F(SpriteTest, NegativeScaleMirrorsThePicture) {
    Image image = testing_support::solidImage(10, 4, {0, 0, 255, 255});
    for (int row = 0; row < 4; ++row)
        image.rgba[size_t(row * 10) * 4 + 0] = 255;  // left column red
    writePng(image, (root / "UI/arrow.png").string());
    auto renderer = SdlRenderer::createOffscreen(40, 20);
    Sprite* sprite = Sprite::create("UI/arrow.png");
    sprite->setPosition(Vec2(20, 10));
    // The mirroring is about the centred anchor, so the sprite still covers x 15 to 25. The red
    // column moves from 15..16 to 24..25, and the points read below are the middles of those two
    // columns.
    sprite->setScaleX(-1);
    scene->addChild(sprite);
    Director::getInstance()->drawScene(*renderer);
    Image frame = renderer->snapshot();
    EXPECT_EQ(frame.pixelAtPoint(24.5f, 10).r, 255);  // the left column now on the right
    EXPECT_EQ(frame.pixelAtPoint(15.5f, 10).r, 0);
}

TEST_F(SpriteTest, TurnedSpritesLandWhereTheirTransformPutsThem) {
    // Left half red, right half blue, so turns and mirrors show.
    Image image = testing_support::solidImage(40, 20, {0, 0, 255, 255});
    for (int row = 0; row < 20; ++row)
        for (int x = 0; x < 20; ++x)
            image.rgba[size_t(row * 40 + x) * 4] = 255,
                                              image.rgba[size_t(row * 40 + x) * 4 + 2] = 0;
    writePng(image, (root / "UI/halves.png").string());
    struct Case {
        float rotation;
        float sx;
        float sy;
    };
    // Covers a quarter turn, slanted turns, a mirror on each axis and unequal scales, because
    // turning and scaling in the wrong order shows only when they are combined.
    for (Case c : {Case{90, 1, 1}, Case{30, 1, 1}, Case{-45, -1, 1}, Case{60, 1.5f, 0.5f},
                   Case{200, 1, -1}}) {
        auto renderer = SdlRenderer::createOffscreen(120, 120);
        Sprite* sprite = Sprite::create("UI/halves.png");
        sprite->setPosition(Vec2(60, 60));
        sprite->setRotation(c.rotation);
        sprite->setScale(c.sx, c.sy);
        // Takes away the previous case's sprite, which would otherwise be drawn at the same place.
        scene->removeAllChildren();
        scene->addChild(sprite);
        Director::getInstance()->drawScene(*renderer);
        Image frame = renderer->snapshot();
        AffineTransform world = sprite->getNodeToWorldTransform();
        // Each point is at least 6 texels from the colour change at x = 20 and 4 from the outer
        // edge, so smoothing at the borders cannot alter the colour read.
        for (Vec2 texel : {Vec2(8, 10), Vec2(14, 4), Vec2(32, 10), Vec2(26, 15)}) {
            // Sets two results against each other: where the node's own transform says a texel
            // lies, and where the renderer really put it.
            Vec2 p = world.apply(texel);
            Color4B got = frame.pixelAtPoint(p.x, p.y);
            bool red = texel.x < 20;
            EXPECT_EQ(got.r, red ? 255 : 0)
                << c.rotation << " " << c.sx << " at " << texel.x << "," << texel.y;
            EXPECT_EQ(got.b, red ? 0 : 255)
                << c.rotation << " " << c.sx << " at " << texel.x << "," << texel.y;
        }
    }
}

class LabelTest : public RenderFixture {};

// The font is missing from this resource folder: the fallback face measures and draws.
TEST_F(LabelTest, ContentSizeIsTheMeasuredText) {
    Label* label = Label::createWithTTF("SCORE 100", "fonts/AGENCYB.TTF", 24);
    ASSERT_EQ(label->getLayout().lineWidths.size(), 1u);
    EXPECT_GT(label->getLayout().lineWidths[0], 60);
    const float line = label->getLayout().lineHeight;
    EXPECT_GT(line, 24);
    // A label without a box is as wide as its text and one line height tall.
    EXPECT_EQ(label->getContentSize(), Size(label->getLayout().lineWidths[0], line));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const float one = label->getContentSize().width;
    label->setString("1\n22");
    EXPECT_EQ(label->getString(), "1\n22");
    // The widest line decides the width, here the second with two digits, and two lines give twice
    // the height.
    EXPECT_EQ(label->getContentSize(), Size(label->getLayout().lineWidths[1], 2 * line));
    EXPECT_LT(label->getContentSize().width, one);
    // A width of 60 breaks the text at each word at this size, and a height of 0 lets the box grow
    // with its lines, three here.
    Label* boxed = Label::createWithTTF("one two three", "fonts/AGENCYB.TTF", 20, Size(60, 0),
                                        TextHAlignment::CENTER, TextVAlignment::CENTER);
    EXPECT_EQ(boxed->getContentSize(), Size(60, 3 * boxed->getLayout().lineHeight));
    EXPECT_EQ(boxed->getStringNumLines(), 3);
    // With both sides given, the box is the content size however short the text is.
    Label* fixed = Label::createWithTTF("hi", "fonts/AGENCYB.TTF", 20, Size(300, 120));
    EXPECT_EQ(fixed->getContentSize(), Size(300, 120));
}

TEST_F(LabelTest, MissingFontFallsBackAndStillDrawsJapanese) {
    // Has to exist before the label, because the missing font is reported while the label is made
    // or drawn.
    LogCapture log;
    auto renderer = SdlRenderer::createOffscreen(200, 80);
    Label* label = Label::createWithTTF("ゲーム", "fonts/logotypejp_mp_m.ttf", 40);
    label->setTextColor(Color4B{255, 255, 0, 255});
    label->setPosition(Vec2(100, 40));
    scene->addChild(label);
    // Full-width kana from the fallback face, about one em each; that face stands taller.
    EXPECT_NEAR(label->getContentSize().width, 120, 6);
    EXPECT_GE(label->getContentSize().height, 50);
    Director::getInstance()->drawScene(*renderer);
    EXPECT_TRUE(log.contains("missing font: fonts/logotypejp_mp_m.ttf"));
    Image frame = renderer->snapshot();
    int lit = 0;
    // Scans the middle of the label, which is centred on (100, 40) and reaches from about x = 40
    // to 160.
    for (int y = 15; y < 65; ++y)
        for (int x = 70; x < 130; ++x) {
            Color4B c = frame.pixelAtPoint(float(x), float(y));
            // Glyph edges are blended with the black background, so strong red and green with
            // little blue counts as yellow, not only the full colour.
            if (c.r > 100 && c.g > 100 && c.b < 50) ++lit;
        }
    EXPECT_GT(lit, 50) << "no yellow glyph pixels";
    // Nothing outside the label's box.
    EXPECT_EQ(frame.pixelAtPoint(10, 40), (Color4B{0, 0, 0, 255}));
}

// A countdown's digits come round again and a rebuilt screen shows the texts the last one did:
// one picture serves every label that would draw the same pixels.
TEST_F(LabelTest, LabelsThatWouldDrawTheSamePixelsShareOnePicture) {
    const char* font = "fonts/AGENCYB.TTF";
    // The reference keeps this texture alive for the whole test. If it were freed, a new texture
    // could get the same address and the pointer comparisons would prove nothing.
    RefPtr<Texture> twenty =
        testing_support::firstPictureDrawn(Label::createWithTTF("20", font, 32));
    ASSERT_TRUE(twenty);
    EXPECT_EQ(testing_support::firstPictureDrawn(Label::createWithTTF("20", font, 32)).get(),
              twenty.get());
    Label* countdown = Label::createWithTTF("19", font, 32);
    EXPECT_NE(testing_support::firstPictureDrawn(countdown).get(), twenty.get());
    // A changed text finds the picture another label already made, so sharing does not depend on
    // how the label came to its text.
    countdown->setString("20");
    EXPECT_EQ(testing_support::firstPictureDrawn(countdown).get(), twenty.get());

    struct Case {
        const char* what;
        Label* label;
    };
    // Each label differs from the first in its text, size, box, alignment or line break. They are
    // compared with that one picture and not with each other.
    const Case others[] = {
        {"other text", Label::createWithTTF("21", font, 32)},
        {"other size", Label::createWithTTF("20", font, 30)},
        {"in a box", Label::createWithTTF("20", font, 32, Size(100, 40))},
        {"aligned right", Label::createWithTTF("20", font, 32, Size(100, 40), TextHAlignment::RIGHT,
                                               TextVAlignment::TOP)},
        {"two lines", Label::createWithTTF("2\n0", font, 32)},
    };
    for (const Case& c : others) {
        RefPtr<Texture> picture = testing_support::firstPictureDrawn(c.label);
        ASSERT_TRUE(picture) << c.what;
        EXPECT_NE(picture.get(), twenty.get()) << c.what;
    }
}

TEST_F(LabelTest, SharedPicturesAreBoundedOldestFirst) {
    const char* font = "fonts/AGENCYB.TTF";
    RefPtr<Texture> first =
        testing_support::firstPictureDrawn(Label::createWithTTF("first", font, 24));
    ASSERT_TRUE(first);
    // 600 further texts are enough to push the first one out. A larger bound on the shared
    // pictures would need more rounds here.
    for (int i = 0; i < 600; ++i)
        testing_support::firstPictureDrawn(Label::createWithTTF(std::to_string(i), font, 24));
    RefPtr<Texture> recent =
        testing_support::firstPictureDrawn(Label::createWithTTF("599", font, 24));
    // The latest text is still shared, so the bound drops old pictures and does not empty the
    // whole store.
    EXPECT_EQ(testing_support::firstPictureDrawn(Label::createWithTTF("599", font, 24)).get(),
              recent.get());
    // Still held here, so a new picture cannot reuse its address.
    EXPECT_NE(testing_support::firstPictureDrawn(Label::createWithTTF("first", font, 24)).get(),
              first.get());
}

class LabelAtlasTest : public RenderFixture {};

TEST_F(LabelAtlasTest, ContentSizeIsCellWidthTimesShownCharacters) {
    // Ten cells of 78 x 64, one for each digit from '0' on.
    picture("UI/wave_no.png", 78 * 10, 64);
    LabelAtlas* label = LabelAtlas::create("12", "UI/wave_no.png", 78, 64, '0');
    ASSERT_NE(label, nullptr);
    // Two characters of 78 each: 156.
    EXPECT_EQ(label->getContentSize(), Size(156, 64));
    LogCapture log;
    label->setString("-1");
    // '-' comes before '0', the first character of the map, so it is left out and takes no width:
    // one cell of 78 remains.
    EXPECT_EQ(label->getShownCharacters(), "1");
    EXPECT_EQ(label->getContentSize(), Size(78, 64));
    EXPECT_TRUE(log.contains("character '-' is not in the map"));
    label->setString("-2");
    // Still one message after a second text with '-': the same character is reported once and not
    // at every change, which matters for a number that is updated often.
    EXPECT_EQ(log.count("character '-' is not in the map"), 1u);
    label->setString("");
    // With no characters the width falls to 0 but the height of a cell stays.
    EXPECT_EQ(label->getContentSize(), Size(0, 64));
}

TEST_F(LabelAtlasTest, DrawsTheCellOfEachCharacter) {
    // Ten 4 x 4 cells, cell k has red = 20 k.
    Image atlas;
    atlas.width = 40;
    atlas.height = 4;
    // Pixels are appended row by row, and x / 4 picks the cell, so columns 28 to 31 belong to cell
    // 7 and get red 140.
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 40; ++x)
            atlas.rgba.insert(atlas.rgba.end(), {uint8_t(20 * (x / 4)), 0, 0, 255});
    writePng(atlas, (root / "UI/digits.png").string());
    auto renderer = SdlRenderer::createOffscreen(20, 8);
    LabelAtlas* label = LabelAtlas::create("73", "UI/digits.png", 4, 4, '0');
    // With the anchor in the corner the first character covers x 0 to 4 and the second 4 to 8,
    // which puts the two points read below inside one cell each.
    label->setAnchorPoint(Vec2(0, 0));
    scene->addChild(label);
    Director::getInstance()->drawScene(*renderer);
    Image frame = renderer->snapshot();
    // '7' is the seventh cell after '0': 7 * 20 = 140. The '3' next to it gives 3 * 20 = 60.
    EXPECT_EQ(frame.pixelAtPoint(1, 1).r, 140);
    EXPECT_EQ(frame.pixelAtPoint(5, 1).r, 60);
}

}  // namespace
}  // namespace engine
