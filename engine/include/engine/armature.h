#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/armature_data.h"
#include "engine/node.h"

namespace engine {

class Armature;

// Playback of one armature's animations at 60 frames per second. Advanced in the frame's
// AfterActions phase, by the frame's dt, while the armature is in a running scene.
class ArmatureAnimation {
public:
    enum class State { Stopped, Playing, Paused };

    // Stops the current animation and starts `name` at frame 0. `loop` < 0 keeps the file's loop
    // flag (0: once, > 0: loop); `durationTo` (blending) is ignored. Clears a pause. An unknown
    // name is logged and leaves nothing playing.
    void play(const std::string& name, int durationTo = -1, int loop = -1);
    void stop();
    void pause();
    void resume();
    // Jump to `frame`, clamped to 0 … count − 1. gotoAndPlay clears a pause, gotoAndPause sets one.
    void gotoAndPlay(int frame);
    void gotoAndPause(int frame);

    // ⌊elapsed × 60⌋: wraps for looping animations, holds count − 1 for one-shots.
    int getCurrentFrameIndex() const;
    // The animation last played ("" when none).
    const std::string& getCurrentMovementID() const { return currentName_; }
    State getState() const { return state_; }
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    // A one-shot animation that reached its last frame.
    bool isComplete() const;
    bool isLooping() const { return loop_; }
    // Frames of the current animation (0 when none).
    int getFrameCount() const;

    bool hasMovement(const std::string& name) const;
    // Frames of a named animation of this armature; 0 when it has none of that name.
    int getMovementFrameCount(const std::string& name) const;

    // Recent play and go-to calls, oldest first ("play idle", "gotoAndPause 12", ...).
    const std::deque<std::string>& history() const { return history_; }

    // Advances by dt seconds (the frame hook calls this; tests may too).
    void update(float dt);

private:
    friend class Armature;
    explicit ArmatureAnimation(Armature* owner) : owner_(owner) {}
    void record(std::string entry);
    void setFrame(int frame);

    Armature* owner_;
    const ArmatureMovement* current_ = nullptr;
    std::string currentName_;
    State state_ = State::Stopped;
    bool loop_ = false;
    double elapsed_ = 0;  // seconds since frame 0
    std::deque<std::string> history_;
};

// An animated figure made of parts, created by armature name from the loaded export files. Its
// own space is the skeleton's: (0, 0) is the feet, the bottom centre of its content box, and
// children are placed in those coordinates. Opacity and colour cascade over the parts and the
// children.
class Armature : public Node {
public:
    // Never null: an unknown name gives an empty placeholder (logged), of the size the pack's
    // manifest gives that armature, else kDefaultSize.
    static Armature* create(const std::string& name);
    using Node::init;
    bool init(const std::string& name);

    // Public for the factory helper; armatures live by reference counting.
    Armature();
    ~Armature() override;

    static constexpr Size kDefaultSize{100, 100};

    ArmatureAnimation* getAnimation() { return animation_.get(); }
    const ArmatureAnimation* getAnimation() const { return animation_.get(); }
    const std::string& getArmatureName() const { return name_; }
    bool isPlaceholder() const { return data_ == nullptr; }
    const ArmatureData* getArmatureData() const { return data_.get(); }

    // Children go into skeleton space.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setContentSize(const Size& size) override;
    // The node holding the children and drawing the parts, at the feet.
    Node* getSkeleton() const { return skeleton_; }

    // What the current frame draws: per visible part, its pose (skeleton coordinates).
    struct PartPose {
        const ArmaturePart* part;
        ArmatureKey pose;
    };
    std::vector<PartPose> currentPose() const;

    // Steps every playing armature in running scenes (the AfterActions hook).
    static void advanceAll(float dt);

private:
    class Skeleton;
    friend class Skeleton;
    void drawParts(Renderer& renderer, const AffineTransform& world, uint8_t opacity,
                   Color3B color);

    std::string name_;
    std::shared_ptr<const ArmatureData> data_;
    std::unique_ptr<ArmatureAnimation> animation_;
    Node* skeleton_ = nullptr;               // child, kept alive by this node
    std::vector<RefPtr<Texture>> textures_;  // per part, loaded at the first draw
    bool texturesLoaded_ = false;
};

}  // namespace engine
