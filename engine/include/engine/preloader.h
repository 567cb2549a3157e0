#pragma once

#include <cstddef>
#include <deque>
#include <set>
#include <string>

#include "engine/main_thread_queue.h"

namespace engine {

// Reads pictures and armature export files ahead of their first use, a slice at a time, so
// the frames that later show them read and decode nothing.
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

    // Loads queued items until `budgetSeconds` have passed, at least one. True when none is
    // left.
    bool loadSlice(double budgetSeconds);
    void loadAll();
    size_t pending() const { return queue_.size(); }

    // Runs one slice of `budgetSeconds` every frame (task phase) while anything is queued.
    void loadInFrames(double budgetSeconds);

private:
    struct Item {
        enum class Kind { Picture, Armature, Font, Text } kind;
        std::string name;
        float size = 0;
        std::string text;
    };
    void load(const Item& item);

    std::deque<Item> queue_;
    // "p:" pictures, "a:" export files, "f:" fonts, "t:" texts ever queued
    std::set<std::string> seen_;
    FrameHookId hook_ = 0;
    bool hooked_ = false;
    double budget_ = 0;
};

}  // namespace engine
