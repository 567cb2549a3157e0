/*
 * Shows a one-screen engine demo built mostly from pictures computed in memory. Launching makes
 * sure a view exists, picks a resolution policy and runs the scene, which lays itself out from the
 * visible size. A picture goes from a shading function to an image, a texture and then a sprite;
 * the digit strip takes another path, through a PNG file, because the character-map label is given
 * a file name. Once the scene runs, the stencil's looping move and the tap counter are what
 * change.
 */
#include "demo_application.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/gl_view.h"
#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"

using namespace engine;

namespace {

// Calls `shade` once per pixel, row by row from y = 0. Pixels are four bytes, RGBA, with no
// padding between rows: in a 64-wide image, pixel (3, 2) starts at byte (2 * 64 + 3) * 4 = 524.
Image makeImage(int w, int h, const auto& shade) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = shade(x, y);
            uint8_t* p = &image.rgba[(size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return image;
}

Sprite* spriteFrom(const Image& image) {
    RefPtr<Texture> texture = createTextureFromImage(image);
    return Sprite::createWithTexture(texture.get());
}

Image disc(int size, Color4B colour) {
    return makeImage(size, size, [&](int x, int y) {
        // Adding 0.5 measures from the pixel's centre, which keeps the disc symmetric: at size 80,
        // x = 0 gives -39.5 and x = 79 gives +39.5. A pixel is either fully coloured or fully
        // clear, so the edge is not smoothed.
        float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
        bool inside = dx * dx + dy * dy <= (size / 2.0f) * (size / 2.0f);
        return inside ? colour : Color4B{0, 0, 0, 0};
    });
}

// Digits 0-9 as blocky seven-segment cells, written where the character map can read it.
std::string writeDigitAtlas() {
    // One cell's size. It has to agree with the 39 and 32 passed to LabelAtlas::create in build(),
    // or the label would cut the strip in the wrong places.
    const int cw = 39, ch = 32;
    // Segments: top, upper-left, upper-right, middle, lower-left, lower-right, bottom.
    const unsigned char segments[10] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25, 0x7F, 0x6F};
    Image atlas = makeImage(cw * 10, ch, [&](int x, int y) {
        // Splits the column into a cell and a position inside it: x = 100 is digit 2, column 22.
        int digit = x / cw, cx = x % cw;
        unsigned char s = segments[digit];
        // Strokes are 4 pixels thick and stay within columns 8 to 30 and rows 3 to 28, which
        // leaves a clear margin between neighbouring digits. The middle bar covers rows 14 to 17.
        // Strokes overlap at the corners, which changes nothing because the tests are OR-ed
        // together.
        const int t = 4, l = 8, r = cw - 8, top = 3, mid = ch / 2, bottom = ch - 3;
        bool on = false;
        on |= (s & 0x01) && y >= top && y < top + t && cx >= l && cx < r;
        on |= (s & 0x02) && cx >= l && cx < l + t && y >= top && y < mid;
        on |= (s & 0x04) && cx >= r - t && cx < r && y >= top && y < mid;
        on |= (s & 0x08) && y >= mid - t / 2 && y < mid + t / 2 && cx >= l && cx < r;
        on |= (s & 0x10) && cx >= l && cx < l + t && y >= mid && y < bottom;
        on |= (s & 0x20) && cx >= r - t && cx < r && y >= mid && y < bottom;
        on |= (s & 0x40) && y >= bottom - t && y < bottom && cx >= l && cx < r;
        return on ? Color4B{255, 255, 255, 255} : Color4B{0, 0, 0, 0};
    });
    // With an error code the call does not throw; on failure it returns an empty path, and the
    // file name is then relative to the current directory.
    std::error_code error;
    std::string path =
        (std::filesystem::temp_directory_path(error) / "torvanelle_demo_digits.png").string();
    writePng(atlas, path);
    return path;
}

class DemoScene : public Scene {
public:
    static DemoScene* create() {
        auto* scene = new DemoScene();
        scene->init();
        scene->build();
        scene->autorelease();
        return scene;
    }

private:
    // Must run after the director's design resolution is set, since positions are computed once
    // from the visible size and are not updated later. Children are added back to front, starting
    // with the background.
    void build() {
        const Size visible = Director::getInstance()->getVisibleSize();
        const float cx = visible.width / 2;

        // The shades stay within a byte: red runs from 20 to 115 over the 96 rows, green from 30
        // to 93 over the 64 columns.
        Sprite* background = spriteFrom(makeImage(64, 96, [](int x, int y) {
            return Color4B{uint8_t(20 + y), uint8_t(30 + x), 80, 255};
        }));
        // Anchored at its corner, the background fills the view from the origin; each axis is
        // scaled separately, so the picture stretches rather than keeping its shape.
        background->setAnchorPoint(Vec2(0, 0));
        background->setScale(visible.width / 64, visible.height / 96);
        addChild(background);

        // A row of tinted discs, one additive.
        for (int i = 0; i < 5; ++i) {
            Sprite* ball = spriteFrom(disc(80, {255, 255, 255, 255}));
            // Centres run from cx - 240 to cx + 240 in steps of 120, so the 80-wide discs have
            // gaps of 40.
            ball->setPosition(Vec2(cx - 240 + i * 120.0f, visible.height - 160));
            // The discs are drawn white so that the tint decides their colour. The last one, i =
            // 4, gets 95, 240, 220, so no channel leaves the byte range.
            ball->setColor(
                Color3B{uint8_t(255 - i * 40), uint8_t(80 + i * 40), uint8_t(120 + i * 25)});
            if (i == 4) ball->setBlendFunc(BlendFunc::ADDITIVE);
            addChild(ball);
        }
        Sprite* box = Sprite::create();
        box->setTextureRect(Rect(0, 0, 184, 24));
        box->setColor(Color3B{253, 196, 47});
        box->setPosition(Vec2(cx, visible.height - 260));
        box->setRotation(-8);
        addChild(box);

        Label* title = Label::createWithTTF("Torvanelle engine", "fonts/AGENCYB.TTF", 48);
        title->setPosition(Vec2(cx, visible.height - 340));
        title->setTextColor(Color4B{209, 224, 227, 255});
        addChild(title);
        Label* japanese =
            Label::createWithTTF("ゲームスタート\nTap the disc below", "fonts/logotypejp_mp_m.ttf",
                                 30, Size(400, 0), TextHAlignment::CENTER);
        japanese->setPosition(Vec2(cx, visible.height - 430));
        addChild(japanese);

        // The game's digit map when the resource pack has it, else one drawn here.
        const std::string packDigits = "UI/wave text/wave_no.png";
        if (!resolveResource(packDigits).empty()) {
            counter_ = LabelAtlas::create("0", packDigits, 78, 64, '0');
        } else {
            counter_ = LabelAtlas::create("0", writeDigitAtlas(), 39, 32, '0');
            // The drawn cells are 39 by 32, half the pack's 78 by 64, so doubling them gives the
            // counter the same size either way.
            counter_->setScale(2);
        }
        counter_->setColor(Color3B{254, 196, 52});
        counter_->setPosition(Vec2(cx, visible.height - 520));
        addChild(counter_);

        // A gauge: the striped bar shows only through the round stencil, which slides.
        Sprite* stripes = spriteFrom(makeImage(300, 120, [](int x, int y) {
            return ((x + y) / 12) % 2 ? Color4B{230, 60, 60, 255} : Color4B{250, 240, 240, 255};
        }));
        stripes->setAnchorPoint(Vec2(0, 0));
        Sprite* stencil = spriteFrom(disc(120, {255, 255, 255, 255}));
        stencil->setAnchorPoint(Vec2(0, 0));
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->addChild(stripes);
        clip->setPosition(Vec2(cx - 150, 80));
        addChild(clip);
        // The stencil is 120 wide and the bar 300, so sliding to x = 180 stops exactly at the
        // bar's right end. One round trip takes three seconds.
        stencil->runAction(RepeatForever::create(Sequence::create(
            {MoveTo::create(1.5f, Vec2(180, 0)), MoveTo::create(1.5f, Vec2(0, 0))})));

        // A pressable disc that counts taps.
        auto* item =
            MenuItemSprite::create(spriteFrom(disc(100, {90, 200, 120, 255})),
                                   spriteFrom(disc(100, {40, 120, 70, 255})), [this](Ref*) {
                                       ++taps_;
                                       counter_->setString(std::to_string(taps_));
                                       platformLog(LogLevel::Info, "demo", "tapped %d", taps_);
                                   });
        item->setPosition(Vec2(cx, 300));
        addChild(Menu::create({item}));
    }

    // Not owned through this pointer: the label is a child of the scene. build() sets it before
    // creating the button whose callback uses it.
    LabelAtlas* counter_ = nullptr;
    int taps_ = 0;
};

}  // namespace

bool DemoApplication::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // A view that is already set is kept; one is created only when the director has none.
    if (!director->getOpenGLView()) {
        director->setOpenGLView(GLView::create(
            "Torvanelle", Rect(0, 0, kDefaultDesignSize.width, kDefaultDesignSize.height)));
    }
    GLView* view = director->getOpenGLView();
    const Size frame = view->getFrameSize();
    // The frame is taken as portrait: 1024 by 768 gives 1.33 and counts as a tablet, 1920 by 1080
    // gives 1.78 and does not.
    const bool tablet = frame.height / frame.width < 1.5f;
    view->setDesignResolutionSize(
        kDefaultDesignSize.width, kDefaultDesignSize.height,
        tablet ? ResolutionPolicy::FIXED_HEIGHT : ResolutionPolicy::FIXED_WIDTH);
    platformLog(LogLevel::Info, "demo", "%s policy", tablet ? "fixed-height" : "fixed-width");
    // Comes last because creating the scene reads the visible size that the policy above
    // determines.
    director->runWithScene(DemoScene::create());
    return true;
}

void DemoApplication::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void DemoApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}
