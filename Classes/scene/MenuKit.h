#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "EngineForward.h"
#include "engine/geometry.h"

class BattleMenuHost;

// Pieces the battle menus share.
namespace menukit {

inline constexpr const char* kButtonSound = "sounds/SFX/button_press.mp3";
inline constexpr const char* kRewardedVideoLocation = "Rewarded-Video";
inline constexpr const char* kEstoneKey = "KEY_TOTAL_ESTONE";

// "UI/black.png" over the whole visible screen at the given opacity.
engine::Sprite* dimBackdrop(uint8_t opacity);
// An image button that plays the button sound, then runs `onClick`.
engine::MenuItemImage* button(const std::string& normal, const std::string& pressed,
                              std::function<void()> onClick);
// An image button that runs `onClick` without a sound.
engine::MenuItemImage* silentButton(const std::string& normal, const std::string& pressed,
                                    std::function<void()> onClick);
// A button group at (0, 0) holding `item` placed at `at`, added to `parent` at drawing order z.
engine::Menu* addButton(engine::Node* parent, engine::MenuItemImage* item, engine::Vec2 at,
                        int z = 0);
// A TTF label in the hub's UI font, centred.
engine::Label* label(const std::string& text, float size, engine::Color3B colour);
// A UI-font label anchored at its left edge's middle, text left-aligned and vertically centred;
// `boxWidth` > 0 wraps it at that width.
engine::Label* leftLabel(const std::string& text, float size, engine::Color3B colour,
                         float boxWidth = 0, float boxHeight = 0);
// Replaces the running scene with the title.
void goHome();

// Asks the device language's network for a rewarded video.
void requestRewardedVideo();
// Whether the Java side can show an alert and report its closing; without them a reward notice
// would never close.
bool alertCanShow();

// `myLangText`[language index][row], or "" when the table has no such row.
std::string langText(int row);

// What the EStone balance may hold: the range its saved key loads in, never negative.
int clampCurrency(int value);

// The checkpoint warning of the pause menu and the continue offer: waves to the next
// intermission and the currency the player would lose by quitting now.
struct WarningFrame {
    engine::Sprite* warningFrame = nullptr;
    engine::Label* checkpointLabel = nullptr;
    engine::Sprite* currencyIcon = nullptr;
    engine::Label* stakeLabel = nullptr;
    engine::Label* warningLabel = nullptr;

    // Builds the frame with its four children at `at` on `parent`.
    void build(engine::Node* parent, engine::Vec2 at);
    // Writes the texts for `battle` (none: wave 1, nothing at stake); `logStretch` logs the
    // score since the checkpoint.
    void write(const BattleMenuHost* battle, bool logStretch);

    // 5 - (wave mod 5): 5 during waves 5, 10, ...
    static int wavesToCheckpoint(int wave);
    // The stretch's award: (stretch / 5000, truncated) x 2.
    static long stakeFor(long stretch);
    static std::string checkpointText(int wave, bool japanese);
};

}  // namespace menukit
