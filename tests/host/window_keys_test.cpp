// Keys in the window: what each one does, and that the battle's button keys press the buttons
// where they are, as touches the recording keeps.

#include "window_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "../scenarios/battle/battle_harness.h"
#include "engine/sdl_renderer.h"
#include "host_input.h"
#include "host_run.h"
#include "temp_folder.h"
#include "window_input.h"

namespace host {
namespace {

TEST(WindowKeys, EachKeyDoesOneThing) {
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        KeyAction action;
    };
    // Shift, Caps Lock and Num Lock leave a key's action alone. Ctrl takes it away from a lane or
    // the pause, and right Alt from a lane; Escape still goes back with Ctrl held, and quitting
    // needs Ctrl without Alt.
    const Case cases[] = {
        {SDLK_1, KMOD_NONE, KeyAction::Lane1},
        {SDLK_2, KMOD_NONE, KeyAction::Lane2},
        {SDLK_3, KMOD_NONE, KeyAction::Lane3},
        {SDLK_4, KMOD_NONE, KeyAction::Lane4},
        {SDLK_5, KMOD_NONE, KeyAction::Lane5},
        {SDLK_KP_1, KMOD_NUM, KeyAction::Lane1},
        {SDLK_KP_5, KMOD_NONE, KeyAction::Lane5},
        {SDLK_3, KMOD_LSHIFT, KeyAction::Lane3},
        {SDLK_SPACE, KMOD_NONE, KeyAction::Super},
        {SDLK_p, KMOD_CAPS, KeyAction::Pause},
        {SDLK_ESCAPE, KMOD_NONE, KeyAction::Back},
        {SDLK_BACKSPACE, KMOD_NONE, KeyAction::Back},
        {SDLK_AC_BACK, KMOD_NONE, KeyAction::Back},
        {SDLK_ESCAPE, KMOD_LCTRL, KeyAction::Back},
        {SDLK_F11, KMOD_NONE, KeyAction::Fullscreen},
        {SDLK_q, KMOD_LCTRL, KeyAction::Quit},
        {SDLK_q, KMOD_RCTRL, KeyAction::Quit},
        {SDLK_q, KMOD_NONE, KeyAction::None},
        {SDLK_q, KMOD_LCTRL | KMOD_LALT, KeyAction::None},
        {SDLK_1, KMOD_LCTRL, KeyAction::None},
        {SDLK_3, KMOD_RALT, KeyAction::None},
        {SDLK_p, KMOD_LCTRL, KeyAction::None},
        {SDLK_6, KMOD_NONE, KeyAction::None},
        {SDLK_0, KMOD_NONE, KeyAction::None},
        {SDLK_RETURN, KMOD_NONE, KeyAction::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyAction(c.key, c.modifiers), c.action)
            << SDL_GetKeyName(c.key) << " " << c.modifiers;
}

// A node's middle is half its content size in its own space; converting that to world space gives
// the point a touch has to hit, wherever the node's parents place it.
engine::Vec2 middleOf(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// The battle with a window's input in front of it: keys go through the same door as the mouse.
class KeysInBattle : public BattleScenario {
protected:
    // HostInput is built on boot.app, so the base set-up runs first. After that each piece comes
    // before the one that refers to it: the recorder, HostInput, and last the window's input over
    // the renderer.
    void SetUp() override {
        BattleScenario::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        std::string error;
        recorder = InputRecorder::open(temp.file("recorded.txt"), error);
        ASSERT_TRUE(recorder) << error;
        renderer = engine::SdlRenderer::createOffscreen(640, 960);
        ASSERT_TRUE(renderer);
        input = std::make_unique<HostInput>(*boot.app, recorder.get());
        window = std::make_unique<WindowInput>(*renderer, *input);
    }
    void TearDown() override {
        // Taken down in reverse: the window's input refers to HostInput, and HostInput to the app
        // and the recorder, so both go before SDL's events and the base class's battle do.
        window.reset();
        input.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        BattleScenario::TearDown();
    }

    // The key goes down or up in the window, and the frame runs.
    bool key(SDL_Keycode code, bool down, Uint16 modifiers = KMOD_NONE) {
        // The event goes through SDL's own queue, so the test covers what pump makes of it rather
        // than calling HostInput directly. SDL_PushEvent copies the event, so a local is enough.
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.type = event.type;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = code;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
        // The frame number is set before pump, so that the touch made from the key is recorded
        // under it; endFrame closes that frame before the game steps.
        input->setFrame(frame);
        const bool open = window->pump();
        recorder->endFrame();
        step(1);
        ++frame;
        return open;
    }

    TempFolder temp;
    std::unique_ptr<InputRecorder> recorder;
    std::unique_ptr<engine::SdlRenderer> renderer;
    std::unique_ptr<HostInput> input;
    std::unique_ptr<WindowInput> window;
    // Counts calls of key, not battle frames: the steps startPlay runs leave it at 0, so the first
    // key press is recorded on frame 0.
    int frame = 0;
};

TEST_F(KeysInBattle, ButtonKeysFindTheButtonsWhereTheBattleDrewThem) {
    ASSERT_NO_FATAL_FAILURE(startPlay());
    const KeyAction lanes[] = {KeyAction::Lane1, KeyAction::Lane2, KeyAction::Lane3,
                               KeyAction::Lane4, KeyAction::Lane5};
    for (int i = 0; i < 5; ++i) {
        std::optional<engine::Vec2> at = keyButtonPosition(lanes[i]);
        ASSERT_TRUE(at) << "lane " << i + 1;
        EXPECT_EQ(*at, middleOf(battle->directionButtons[i])) << "lane " << i + 1;
    }
    // An empty optional compares unequal to a point, so these lines need no separate check that a
    // button was found.
    EXPECT_EQ(keyButtonPosition(KeyAction::Super), middleOf(battle->superButton));
    EXPECT_EQ(keyButtonPosition(KeyAction::Pause), middleOf(battle->pauseButton));
    EXPECT_FALSE(keyButtonPosition(KeyAction::Back));
    // Left to right.
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(keyButtonPosition(lanes[i - 1])->x, keyButtonPosition(lanes[i])->x);
}

TEST_F(KeysInBattle, LaneKeysHoldTheirLanesLikeFingers) {
    ASSERT_NO_FATAL_FAILURE(startPlay());
    const SDL_Keycode keys[] = {SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5};
    for (int lane = 0; lane < 5; ++lane) {
        key(keys[lane], true);
        EXPECT_TRUE(battle->laneHeld[lane]) << "lane " << lane + 1;
        key(keys[lane], false);
        EXPECT_FALSE(battle->laneHeld[lane]) << "lane " << lane + 1;
    }
    // Two keys at once are two fingers.
    key(SDLK_1, true);
    key(SDLK_5, true);
    EXPECT_TRUE(battle->laneHeld[0]);
    EXPECT_TRUE(battle->laneHeld[4]);
    key(SDLK_1, false);
    key(SDLK_5, false);

    recorder->close();
    const std::string recorded = readWhole(temp.file("recorded.txt"));
    const engine::Vec2 third = middleOf(battle->directionButtons[2]);
    const std::string at =
        engine::formatInputLine({0, engine::ScriptedInput::Kind::Down, third, 0});
    // Formatting the point with the engine's own writer gives the coordinates in the recording's
    // exact spelling; what follows "down " is the part both recorded lines share.
    const std::string place = at.substr(at.find("down ") + 5);
    // Lanes 1 and 2 took frames 0 to 3, so lane 3's key goes down on frame 4 and up on frame 5, at
    // the middle of its button and with the same last number on both lines.
    EXPECT_NE(recorded.find("\n4 down " + place + " 902\n5 up " + place + " 902\n"),
              std::string::npos)
        << recorded;
}

TEST_F(KeysInBattle, SpacePressesTheSuperButtonAndPPauses) {
    ASSERT_NO_FATAL_FAILURE(startPlay());
    key(SDLK_SPACE, true);
    EXPECT_TRUE(battle->superButton->isSelected());
    key(SDLK_SPACE, false);
    EXPECT_FALSE(battle->superButton->isSelected());

    EXPECT_FALSE(battle->pauseMenu->shown);
    key(SDLK_p, true);
    key(SDLK_p, false);
    EXPECT_TRUE(battle->pauseMenu->shown);
}

TEST_F(KeysInBattle, CtrlQQuitsAndOtherKeysLeaveTheWindowOpen) {
    EXPECT_TRUE(key(SDLK_q, true));
    EXPECT_TRUE(key(SDLK_q, false));
    EXPECT_TRUE(key(SDLK_F11, true)) << "no window here: nothing to switch, nothing to quit";
    // The key that did nothing without Ctrl now ends the window: pump returns false, and key
    // passes that on.
    EXPECT_FALSE(key(SDLK_q, true, KMOD_LCTRL));
}

// Off the battle, the button keys tap nothing: the title's own buttons sit where lanes would.
TEST(WindowKeys, ButtonKeysPressNothingOffTheBattle) {
    ShellBoot boot;
    boot.boot();
    ASSERT_TRUE(boot.launched);
    boot.frames(30);
    // keyButtonPosition gets just the action and has to find out itself whether a battle is on;
    // without one it answers with an empty optional.
    for (KeyAction action :
         {KeyAction::Lane1, KeyAction::Lane3, KeyAction::Super, KeyAction::Pause})
        EXPECT_FALSE(keyButtonPosition(action)) << int(action);
}

}  // namespace
}  // namespace host
