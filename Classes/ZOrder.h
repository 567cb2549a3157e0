#pragma once

// Drawing orders (local z) that several screens and managers share, one group per parent. A larger
// z draws in front; equal ones draw in the order they were added. Orders only one file uses are
// named there.
namespace zorder {

// The layers of the battle, the tutorial and the title, back to front.
inline constexpr int kBackground = 1400;
inline constexpr int kField = 1450;     // the hero, enemies, bullets, pop-ups
inline constexpr int kCounters = 1472;  // the EStone counter and the five-wave boost display
inline constexpr int kLowerFrame = 1500;
inline constexpr int kInk = 1550;
inline constexpr int kUpperFrame = 1600;
inline constexpr int kMenus = 1650;
inline constexpr int kControls = 2000;  // the lane buttons; the title's two layers
inline constexpr int kBanner = 2200;    // the wave, ready and warning signs
inline constexpr int kWarningText = 2202;

// Inside the field.
inline constexpr int kHero = 200;
inline constexpr int kBulletBar = 300;
inline constexpr int kCriticalPopup = 2205;
inline constexpr int kFireLine = 20205;

// Inside an actor's root node (the hero and every enemy), back to front.
inline constexpr int kActorGroundLight = 2;  // the hero's lit ground; an enemy's hidden hit box
inline constexpr int kActorShadow = 4;
inline constexpr int kActorShotShadow = 5;
inline constexpr int kActorAfterImage = 9;
inline constexpr int kActorBody = 10;
inline constexpr int kActorShade = 15;
inline constexpr int kActorEffect = 20;  // glows and hit effects over the body

// Inside the background picture.
inline constexpr int kBackgroundShade = 3;
inline constexpr int kBackgroundGlow = 5;

// On the frames: the super button on the lower frame's layer, the pause button and the HP bar on
// the upper frame.
inline constexpr int kSuperButton = 1;
inline constexpr int kFrameButtons = 5;
inline constexpr int kHpBar = 10;

// An item slot's count badge on the slot, and its figure on the badge; the item row's effect
// banner over the row.
inline constexpr int kSlotBadge = 10;
inline constexpr int kEffectBanner = 3000;

// Inside the bullet bar: its back, the frame over it, a spent bullet leaving the frame.
inline constexpr int kBulletBarBack = 3;
inline constexpr int kBulletBarFrame = 5;
inline constexpr int kEjectedBullet = 30;

// The order a child has when none is given (for one added with a tag).
inline constexpr int kDefault = 0;
// A battle menu's dim, behind the rest of the menu.
inline constexpr int kMenuDim = 0;

}  // namespace zorder
