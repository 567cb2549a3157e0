#pragma once

#include <cstddef>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/main_thread_queue.h"

namespace engine {

// Reads pictures and armature export files ahead of their first use, so the frames that later
// show them read and decode nothing: pictures are read and decoded on a worker thread and taken
// into the texture cache as they are done (a renderer that draws from its own copy makes it
// then, on the main thread); export files, fonts and texts a slice at a time on the main thread.
// A picture a frame needs before the worker got to it is decoded on the spot, so what the game
// does and draws never depends on the worker's pace.
class Preloader {
public:
    static Preloader& getInstance();

    // Queues a resource picture (into the texture cache). Already queued or loaded: nothing.
    void addPicture(const std::string& name);
    // Queues an export file (into the armature store), then the pictures its parts use.
    void addArmatureFile(const std::string& path);
    // Queues a label font at one size (the font file and its fallbacks are opened per size).
    void addFont(const std::string& fontFile, float fontSize);
    // Queues the picture of a text as a label of that font and size shows it by default (top
    // left, no box): labels showing it later share it.
    void addText(const std::string& text, const std::string& fontFile, float fontSize);

    // Takes in the pictures decoded so far, then loads queued items until `budgetSeconds` have
    // passed, at least one. True when nothing is left (no item, no picture still decoding).
    bool loadSlice(double budgetSeconds);
    // Everything queued, waiting for the pictures still decoding.
    void loadAll();
    size_t pending() const { return queue_.size() + decoding_.size(); }

    // Runs one slice of `budgetSeconds` every frame (task phase) while anything is pending.
    void loadInFrames(double budgetSeconds);

    // Once the scene of that name has run and another runs instead, the texture cache lets go
    // of these pictures (a screen that will not come back: a splash, a tutorial).
    void releaseWhenLeaving(const std::string& sceneName, std::vector<std::string> pictures);

    // Drops everything queued and watched and ends the decoding worker (at shutdown).
    void stop();

private:
    struct Item {
        enum class Kind { Picture, Armature, Font, Text } kind;
        std::string name;
        float size = 0;
        std::string text;
    };
    void load(const Item& item);
    void takeDecoded();
    void watchScenes();

    std::deque<Item> queue_;
    std::deque<std::string> decoding_;  // pictures handed to the worker, in order
    struct Leaving {
        std::string scene;
        std::vector<std::string> pictures;
        bool ran = false;
    };
    std::vector<Leaving> leaving_;
    FrameHookId watchHook_ = 0;
    bool watching_ = false;
    // "p:" pictures, "a:" export files, "f:" fonts, "t:" texts ever queued
    std::set<std::string> seen_;
    FrameHookId hook_ = 0;
    bool hooked_ = false;
    double budget_ = 0;
};

}  // namespace engine
