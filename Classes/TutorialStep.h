#pragma once

// The tutorial's progress as the hub keeps it in `Game::tutorialStatus`: the script's states in
// the order it plays them, then kFinished. Any value from kNormalPlayFrom on is normal play.
namespace tutorial {

enum Step : int {
    kStart = 0,  // 2 s, then the first Trooper
    kLaneFourTrooperCalled = 1,
    kLaneFourTrooperWalking = 2,
    kLaneFourTrooperArrived = 3,  // hero and Trooper frozen for 1 s
    kLaneFourTaps = 4,            // three taps on lane button 4
    kLaneFourTrooperDying = 5,    // until the hero's attack ends; the hero then reloads
    kReloadStarted = 6,
    kReloadLesson = 7,  // until the hero's reload ends
    kReloadDone = 8,
    kFirstLessonDone = 9,  // 2 s
    kPairWalking = 10,
    kPairTaps = 11,    // three double taps on lane buttons 0 and 3
    kPairDying = 12,   // until the Trooper in the air lands
    kPairLanded = 13,  // 1 s
    kSecondLessonDone = 14,
    kAfterPair = 15,       // 1 s
    kBeforeCritical = 16,  // 1 s
    kCriticalRange = 17,   // 2 s
    kTrioWalking = 18,
    kCriticalTaps = 19,  // one tap on each of lane buttons 1, 2 and 4
    kTrioDying = 20,     // 1 s
    kThirdLessonDone = 21,
    kTrioRemoved = 22,  // 2 s
    kGaugeCalled = 23,
    kGaugeFull = 24,  // 2 s
    kCrowdCalled = 25,
    kCrowdWalking = 26,
    kSuperLesson = 27,  // a tap on the super button, then its delay
    kCrowdDying = 28,   // 1 s
    kFourthLessonDone = 29,
    kLessonsOver = 30,  // 3 s
    kBattleCalled = 31,
    kFinished = 101,
};

inline constexpr int kNormalPlayFrom = 100;

}  // namespace tutorial
