/*
 * Plays keyframed figures in the scene. One frame hook moves the clock of each running armature,
 * and drawing later turns that clock into a frame index at 60 frames a second, asks the current
 * movement for the pose of each track and paints the parts. The armature takes shared data from
 * ArmatureDataManager in init(); without it, a box is drawn instead of the figure. An inner
 * skeleton node, placed at the feet, does the drawing through a pointer back to its armature and
 * also holds the children that callers add.
 */
#include "engine/armature.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/armature_manifest.h"
#include "engine/frame_marks.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/texture_cache.h"

namespace engine {

namespace {

const char* kTag = "armature";
constexpr size_t kHistoryLimit = 64;
// Absorbs the rounding of frame / 60 so that a go-to lands on its own frame.
constexpr double kFrameEpsilon = 1e-6;

// Never freed: armatures may still be released while statics are torn down at exit.
std::vector<Armature*>& liveArmatures() {
    static auto* list = new std::vector<Armature*>();
    return *list;
}

// One hook serves all armatures, so init() may call this each time. A second registration would
// step the clocks twice per frame.
void ensureFrameHook() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    addFrameHook(FramePhase::AfterActions, [](float dt) { Armature::advanceAll(dt); });
}

// The translation puts the part's anchor exactly on the pose's position. A 20x10 part anchored at
// (0.5, 0.5), turned 90 degrees at (0, 0), has its anchor at local (10, 5) and gets the
// translation (-5, 10), which brings that point back to (0, 0).
AffineTransform partTransform(const ArmaturePart& part, const ArmatureKey& pose) {
    // Same composition as a node: position + R * S * (local - anchor), rotation clockwise.
    float rad = pose.rotation * float(M_PI) / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    float a = cs * pose.scaleX, b = -sn * pose.scaleX;
    float c = sn * pose.scaleY, d = cs * pose.scaleY;
    float ax = part.anchor.x * part.size.width, ay = part.anchor.y * part.size.height;
    return {a, b, c, d, pose.x - (a * ax + c * ay), pose.y - (b * ax + d * ay)};
}

// Multiplies two channels as fractions of 255. Adding 127 rounds to nearest, so 255 leaves the
// other value unchanged, and 128 with 128 gives 64.
uint8_t mul(uint8_t a, uint8_t b) { return uint8_t((int(a) * int(b) + 127) / 255); }

}  // namespace

// --- playback -----------------------------------------------------------------------------------

void ArmatureAnimation::record(std::string entry) {
    history_.push_back(std::move(entry));
    if (history_.size() > kHistoryLimit) history_.pop_front();
}

// Clears the old playback before judging the lookup, so an unknown name leaves nothing playing and
// nothing posed. Playing the current name again rewinds it to frame 0. current_ points into the
// data the owner shares, which keeps it valid even after the manager drops the file.
void ArmatureAnimation::play(const std::string& name, int durationTo, int loop) {
    record("play " + name);
    const ArmatureData* data = owner_->getArmatureData();
    const ArmatureMovement* movement = data ? data->findMovement(name) : nullptr;
    current_ = nullptr;
    elapsed_ = 0;
    state_ = State::Stopped;
    if (!movement) {
        currentName_.clear();
        // Once per armature and name: games replay the same animation every few frames.
        static std::set<std::string> reported;
        if (reported.insert(owner_->getArmatureName() + "\n" + name).second)
            platformLog(LogLevel::Warn, kTag, "Armature \"%s\" has no animation \"%s\"",
                        owner_->getArmatureName().c_str(), name.c_str());
        return;
    }
    current_ = movement;
    currentName_ = name;
    // Negative takes the movement's own flag, 0 plays once, positive repeats.
    loop_ = loop < 0 ? movement->loop : loop > 0;
    state_ = State::Playing;
}

// The movement and clock stay, so the figure holds its frame. resume() does not continue from
// here, as it acts on Paused alone; gotoAndPlay() does.
void ArmatureAnimation::stop() {
    if (current_) state_ = State::Stopped;
}

void ArmatureAnimation::pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void ArmatureAnimation::resume() {
    if (state_ == State::Paused) state_ = State::Playing;
}

// Frames outside the movement are clamped: 50 in a 30-frame movement becomes 29. The inner max
// keeps the clamp range valid when the frame count is 0.
void ArmatureAnimation::setFrame(int frame) {
    int last = getFrameCount() - 1;
    elapsed_ = std::clamp(frame, 0, std::max(last, 0)) / 60.0;
}

void ArmatureAnimation::gotoAndPlay(int frame) {
    record("gotoAndPlay " + std::to_string(frame));
    if (!current_) return;
    setFrame(frame);
    state_ = State::Playing;
}

void ArmatureAnimation::gotoAndPause(int frame) {
    record("gotoAndPause " + std::to_string(frame));
    if (!current_) return;
    setFrame(frame);
    state_ = State::Paused;
}

int ArmatureAnimation::getFrameCount() const { return current_ ? current_->frameCount : 0; }

// At 0.75 s the raw index is 45; a looping 30-frame movement shows 45 % 30 = 15, a one-shot holds
// 29. The modulo needs a frame count of at least 1, which the parser enforces.
int ArmatureAnimation::getCurrentFrameIndex() const {
    if (!current_) return 0;
    long long index = (long long)std::floor(elapsed_ * 60.0 + kFrameEpsilon);
    int count = current_->frameCount;
    if (loop_) return int(index % count);
    return int(std::min<long long>(index, count - 1));
}

// True as soon as the last frame is reached, not after it has been shown: with 30 frames that is
// index 29. A looping movement never completes.
bool ArmatureAnimation::isComplete() const {
    if (!current_ || loop_) return false;
    return std::floor(elapsed_ * 60.0 + kFrameEpsilon) >= current_->frameCount - 1;
}

bool ArmatureAnimation::hasMovement(const std::string& name) const {
    return getMovementFrameCount(name) > 0;
}

int ArmatureAnimation::getMovementFrameCount(const std::string& name) const {
    const ArmatureData* data = owner_->getArmatureData();
    const ArmatureMovement* m = data ? data->findMovement(name) : nullptr;
    return m ? m->frameCount : 0;
}

// The cap lies past the last frame, 31/60 s for 30 frames, so it changes neither the shown index
// nor isComplete().
void ArmatureAnimation::update(float dt) {
    if (state_ != State::Playing || !current_) return;
    elapsed_ += double(dt);
    // A one-shot holds its last frame; keep the clock from growing without bound.
    if (!loop_ && elapsed_ * 60.0 > current_->frameCount + 1)
        elapsed_ = (current_->frameCount + 1) / 60.0;
}

// --- node ---------------------------------------------------------------------------------------

// Holds the armature's children and draws the parts, with the feet as its origin.
class Armature::Skeleton : public Node {
public:
    // Not owning. The armature's destructor clears it, because another holder may keep this node
    // alive longer, and draw() then paints nothing.
    Armature* owner = nullptr;
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
              Color3B displayedColor) override {
        if (owner) owner->drawParts(renderer, world, displayedOpacity, displayedColor);
    }
};

Armature::Armature() : animation_(new ArmatureAnimation(this)) {}

// Leaving the live list keeps advanceAll() from stepping a destroyed armature.
Armature::~Armature() {
    auto& live = liveArmatures();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (skeleton_) static_cast<Skeleton*>(skeleton_)->owner = nullptr;
}

Armature* Armature::create(const std::string& name) {
    Armature* armature = createRef<Armature>(name);
    return armature;
}

namespace {

// A kind's first appearance, for frame-time logs.
void markFirstUse(const std::string& name) {
    static std::set<std::string> used;
    if (used.insert(name).second) addFrameMark("first armature " + name);
}

}  // namespace

// Succeeds for an unknown name too, so callers get a node that can be placed and drawn. The
// content size comes after the skeleton exists because setContentSize() also positions it.
bool Armature::init(const std::string& name) {
    ensureFrameHook();
    liveArmatures().push_back(this);
    name_ = name;
    markFirstUse(name);
    data_ = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data_)
        platformLog(LogLevel::Warn, kTag, "Unknown armature \"%s\": using an empty placeholder",
                    name.c_str());

    auto* skeleton = createRef<Skeleton>();
    skeleton->owner = this;
    skeleton->setCascadeOpacityEnabled(true);
    skeleton->setCascadeColorEnabled(true);
    // Must be set before the addChild call: the base overloads come back through the overrides
    // below, which recognise the skeleton by this pointer and would otherwise forward to a null
    // one.
    skeleton_ = skeleton;
    Node::addChild(skeleton_, 0);

    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setAnchorPoint(Vec2(0.5f, 0.0f));
    // A stand-in for a missing file takes the size the pack's manifest gives that armature.
    setContentSize(data_ ? data_->contentSize
                         : ResourceManifest::pack().armatureSize(name).value_or(kDefaultSize));
    return true;
}

// Keeps the skeleton's origin at the bottom middle, so a width of 80 puts it at x = 40. The check
// covers calls made before init() has created the skeleton.
void Armature::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (skeleton_) skeleton_->setPosition(size.width / 2, 0);
}

// The base class's overloads call one another virtually; only the skeleton itself stays here.
void Armature::addChild(Node* child) {
    if (child == skeleton_) return Node::addChild(child);
    skeleton_->addChild(child);
}
void Armature::addChild(Node* child, int localZOrder) {
    if (child == skeleton_) return Node::addChild(child, localZOrder);
    skeleton_->addChild(child, localZOrder);
}
void Armature::addChild(Node* child, int localZOrder, int tag) {
    if (child == skeleton_) return Node::addChild(child, localZOrder, tag);
    skeleton_->addChild(child, localZOrder, tag);
}

// Children added by callers sit under the skeleton, so they are removed there. A request to remove
// the skeleton itself is ignored, since drawing and later addChild calls depend on it.
void Armature::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == skeleton_)
        skeleton_->removeChild(child, cleanup);
    else if (child != skeleton_)
        Node::removeChild(child, cleanup);
}

// Empties the skeleton but keeps it, so the figure still draws.
void Armature::removeAllChildrenWithCleanup(bool cleanup) {
    skeleton_->removeAllChildrenWithCleanup(cleanup);
}

// Poses come in track order, which the parser sorted by z, so drawing them in turn paints back to
// front. The part pointers lead into data_ and are valid only while that data is held.
std::vector<Armature::PartPose> Armature::currentPose() const {
    std::vector<PartPose> out;
    const ArmatureMovement* movement = animation_->current_;
    if (!data_ || !movement) return out;
    int frame = animation_->getCurrentFrameIndex();
    out.reserve(movement->tracks.size());
    for (const ArmatureTrack& track : movement->tracks)
        out.push_back({&data_->parts[track.part], movement->poseAt(track, frame)});
    return out;
}

void Armature::drawParts(Renderer& renderer, const AffineTransform& world, uint8_t opacity,
                         Color3B color) {
    if (!data_) {
        // The placeholder: a translucent box over the content size, so a missing figure shows.
        Size size = getContentSize();
        // The origin is at the feet, so the box moves left by half its width: 80 wide spans -40 to
        // 40.
        AffineTransform box = world.concat({1, 0, 0, 1, -size.width / 2, 0});
        renderer.fillRect(box, size, {255, 0, 255, mul(110, opacity)}, BlendMode::Alpha);
        return;
    }
    // Pictures load at the first draw. The flag is set first, so a picture that fails to load is
    // not requested again every frame. textures_ keeps an empty slot for a part without a picture,
    // so its indexes match those of the parts.
    if (!texturesLoaded_) {
        texturesLoaded_ = true;
        textures_.resize(data_->parts.size());
        for (size_t i = 0; i < data_->parts.size(); ++i)
            if (!data_->parts[i].picture.empty())
                textures_[i] = TextureCache::getInstance().addImage(data_->parts[i].picture);
    }
    for (const PartPose& pp : currentPose()) {
        const ArmaturePart& part = *pp.part;
        uint8_t alpha = mul(pp.pose.opacity, opacity);
        if (alpha == 0 || part.size.width <= 0 || part.size.height <= 0) continue;
        AffineTransform t = world.concat(partTransform(part, pp.pose));
        // The distance from the first part gives the index, which works because currentPose()
        // hands out pointers into this same vector.
        size_t index = size_t(&part - data_->parts.data());
        Texture* texture = index < textures_.size() ? textures_[index].get() : nullptr;
        if (texture) {
            // An empty rectangle means the whole texture. A placeholder texture is also used
            // whole, as a rectangle measured on the real picture need not fit it.
            Rect source = part.source;
            if (source.size.width <= 0 || source.size.height <= 0 ||
                TextureCache::getInstance().isPlaceholder(texture))
                source = Rect(0, 0, float(texture->pixelWidth()), float(texture->pixelHeight()));
            Color4B modulate{mul(part.color.r, color.r), mul(part.color.g, color.g),
                             mul(part.color.b, color.b), alpha};
            renderer.drawTexture(*texture, source, t, part.size, modulate, part.blend);
        } else {
            // Without a texture the part is a flat rectangle. The fill's own alpha counts as well:
            // 128 drawn at opacity 128 comes out as 64.
            Color4B fill = part.fill;
            fill = {mul(fill.r, color.r), mul(fill.g, color.g), mul(fill.b, color.b),
                    mul(fill.a, alpha)};
            renderer.fillRect(t, part.size, fill, part.blend);
        }
    }
}

// Armatures that are not running keep their clock and go on from the same frame later.
void Armature::advanceAll(float dt) {
    // Stepping only moves clocks: no armature is created or destroyed during the loop.
    for (Armature* a : liveArmatures())
        if (a->isRunning()) a->animation_->update(dt);
}

}  // namespace engine
