#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/renderer.h"

namespace engine {

// One key of a part track: the part's anchor position in skeleton coordinates (origin at the
// feet), rotation in degrees (clockwise), scale and opacity at `frame`.
struct ArmatureKey {
    int frame = 0;
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    uint8_t opacity = 255;
};

// A drawable piece of an armature: a region of a picture, or a plain colour rectangle when
// `picture` is empty.
struct ArmaturePart {
    std::string name;
    std::string picture;
    Rect source;  // region of the picture in pixels, top row first; empty: the whole picture
    Size size;    // drawn size in points
    Vec2 anchor{0.5f, 0.5f};
    int z = 0;
    Color3B color = Color3B::WHITE;  // tint of the picture
    Color4B fill{255, 0, 255, 255};  // colour rectangle
    BlendMode blend = BlendMode::Alpha;
};

struct ArmatureTrack {
    int part = 0;                   // index into ArmatureData::parts
    std::vector<ArmatureKey> keys;  // ascending frames, at least one
};

// A named animation. Parts without a track are not drawn while it plays.
struct ArmatureMovement {
    std::string name;
    int frameCount = 1;
    bool loop = false;
    std::vector<ArmatureTrack> tracks;  // in drawing order (ascending part z)

    // The pose of a track at `frame`, interpolated linearly between keys; looping movements
    // interpolate towards their key at `frameCount` (the wrap).
    ArmatureKey poseAt(const ArmatureTrack& track, int frame) const;
};

// One armature export file: an armature named after the file, its box and its animations.
struct ArmatureData {
    std::string name;
    std::string file;
    Size contentSize;
    std::vector<ArmaturePart> parts;
    std::vector<ArmatureMovement> movements;

    const ArmatureMovement* findMovement(const std::string& movementName) const;
};

// Parses an export file's text. Null (and a log line naming `file`) when it is not a valid export.
std::unique_ptr<ArmatureData> parseArmatureExport(const std::string& text, const std::string& file);

// The process-wide store of loaded export files, keyed by file path and by armature name.
class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();

    // Loads a file synchronously; adding a loaded path again does nothing. A missing or broken
    // file is logged once and leaves nothing loaded (Armature::create then gives a placeholder).
    void addArmatureFileInfo(const std::string& path);
    void removeArmatureFileInfo(const std::string& path);
    bool isFileLoaded(const std::string& path) const;

    // Registers parsed data directly (tests, generated fixtures) under `path`.
    void addArmatureData(const std::string& path, std::unique_ptr<ArmatureData> data);

    // Armatures keep the data they were made from alive, so removing a file is safe at any time.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& armatureName) const;
    // The data loaded from `path`; null when that file is not loaded.
    std::shared_ptr<const ArmatureData> getFileData(const std::string& path) const;
    size_t fileCount() const { return files_.size(); }
    // Tests: forgets every file, loaded or reported unreadable, as in a fresh process.
    void clear();

private:
    std::map<std::string, std::shared_ptr<const ArmatureData>> files_;  // by path
    std::map<std::string, std::shared_ptr<const ArmatureData>> byName_;
    std::set<std::string> failed_;  // paths already reported as unreadable
};

}  // namespace engine
