/*
 * Reads armature exports from JSON and keeps the results by file path and by armature name. The
 * parser takes the parts first, because tracks refer to them by name and are sorted by their z,
 * and then the animations. A structural error rejects the whole file, while many optional details
 * fall back to defaults. Results are shared and constant, so removing a file drops just the
 * manager's hold and figures using the data keep theirs. During playback, poseAt() blends the keys
 * that the parser has put in order.
 */
#include "engine/armature_data.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/file_utils.h"
#include "engine/frame_marks.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/text_scan.h"

namespace engine {

namespace {

using nlohmann::json;

const char* kTag = "armature";

// A missing key or a value of another type gives the fallback; converting such a value directly
// would throw.
float number(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return (it != j.end() && it->is_number()) ? it->get<float>() : fallback;
}

// Leaves a and b untouched on failure, so the caller's defaults survive.
bool readPair(const json& j, const char* key, float& a, float& b) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
        !(*it)[1].is_number())
        return false;
    a = (*it)[0].get<float>();
    b = (*it)[1].get<float>();
    return true;
}

// "#rrggbb" or "#rrggbbaa".
bool parseColor(const std::string& text, Color4B& out) {
    std::string s = (!text.empty() && text[0] == '#') ? text.substr(1) : text;
    if (s.size() != 6 && s.size() != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour: "#ff8000" becomes 255, 128, 0,
    // 255. The result is written only once all digits have proved valid.
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int hi = hexDigitValue(s[2 * i]), lo = hexDigitValue(s[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        v[i] = uint8_t(hi * 16 + lo);
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Returning false rejects the whole file, so that is kept for a missing name, a missing or
// negative size, and a four-entry rect with something other than numbers. Other bad optional
// values leave the part's defaults.
bool parsePart(const json& j, ArmaturePart& part) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return false;
    part.name = j["name"].get<std::string>();
    if (j.contains("picture") && j["picture"].is_string())
        part.picture = j["picture"].get<std::string>();
    float w = 0, h = 0;
    if (!readPair(j, "size", w, h) || w < 0 || h < 0) return false;
    part.size = {w, h};
    if (j.contains("rect") && j["rect"].is_array() && j["rect"].size() == 4) {
        const json& r = j["rect"];
        for (const json& v : r)
            if (!v.is_number()) return false;
        part.source =
            Rect(r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
    }
    // The result is ignored on purpose: without a valid pair the default anchor stays.
    readPair(j, "anchor", part.anchor.x, part.anchor.y);
    part.z = int(number(j, "z", 0));
    Color4B c;
    // The tint takes three channels, so alpha in an eight-digit colour is dropped here; the fill
    // below keeps its alpha.
    if (j.contains("color") && j["color"].is_string() &&
        parseColor(j["color"].get<std::string>(), c))
        part.color = {c.r, c.g, c.b};
    if (j.contains("fill") && j["fill"].is_string() && parseColor(j["fill"].get<std::string>(), c))
        part.fill = c;
    if (j.contains("blend") && j["blend"] == "additive") part.blend = BlendMode::Additive;
    return true;
}

// Only the frame number is required, and a fraction is cut off: 12.7 becomes 12. The other values
// default to a neutral pose: no offset or rotation, scale 1, full opacity.
bool parseKey(const json& j, ArmatureKey& key) {
    if (!j.is_object() || !j.contains("f") || !j["f"].is_number()) return false;
    key.frame = int(j["f"].get<double>());
    key.x = number(j, "x", 0);
    key.y = number(j, "y", 0);
    key.rotation = number(j, "r", 0);
    key.scaleX = number(j, "sx", 1);
    key.scaleY = number(j, "sy", 1);
    // Clamped before the cast, since converting a float outside the range of uint8_t is undefined.
    // 300 becomes 255 and -5 becomes 0.
    key.opacity = uint8_t(std::clamp(number(j, "a", 255), 0.0f, 255.0f));
    return true;
}

// A missing name or frame count fails the movement and with it the file, but unusable tracks and
// keys are just skipped.
bool parseMovement(const json& j, const std::map<std::string, int>& partIndex,
                   const ArmatureData& data, ArmatureMovement& movement, std::string& error) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        error = "an animation without a name";
        return false;
    }
    movement.name = j["name"].get<std::string>();
    // The count must be written as an integer; 30.0 is refused. At least 1 is required because
    // playback takes the frame index modulo this count.
    if (!j.contains("frames") || !j["frames"].is_number_integer() || j["frames"].get<int>() < 1) {
        error = "animation '" + movement.name + "' has no frame count";
        return false;
    }
    movement.frameCount = j["frames"].get<int>();
    movement.loop = j.contains("loop") && j["loop"].is_boolean() && j["loop"].get<bool>();
    if (j.contains("tracks") && j["tracks"].is_array()) {
        for (const json& t : j["tracks"]) {
            if (!t.is_object() || !t.contains("part") || !t["part"].is_string()) continue;
            auto it = partIndex.find(t["part"].get<std::string>());
            if (it == partIndex.end()) continue;  // a track of an unknown part draws nothing
            ArmatureTrack track;
            track.part = it->second;
            if (t.contains("keys") && t["keys"].is_array()) {
                for (const json& k : t["keys"]) {
                    ArmatureKey key;
                    if (parseKey(k, key)) track.keys.push_back(key);
                }
            }
            // poseAt() reads the first key without checking, so a track without keys must not get
            // through.
            if (track.keys.empty()) continue;
            // poseAt() searches forward and needs ascending frames. The stable sort keeps keys of
            // the same frame in file order.
            std::stable_sort(
                track.keys.begin(), track.keys.end(),
                [](const ArmatureKey& a, const ArmatureKey& b) { return a.frame < b.frame; });
            movement.tracks.push_back(std::move(track));
        }
    }
    // Lower z comes first and is drawn first, behind the rest. Tracks with equal z keep their file
    // order.
    std::stable_sort(movement.tracks.begin(), movement.tracks.end(),
                     [&](const ArmatureTrack& a, const ArmatureTrack& b) {
                         return data.parts[a.part].z < data.parts[b.part].z;
                     });
    return true;
}

// Strips the folders and the last extension only: "anim/hero.v2.json" gives "hero.v2".
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

// Needs at least one key, in ascending order. Frames before the first key or after the last hold
// that key's pose. In between, keys at frame 10 with x 0 and frame 20 with x 50 give t = 0.4 and x
// = 20 at frame 14. Rotation is blended as a plain number, so 350 to 10 turns back through 180.
ArmatureKey ArmatureMovement::poseAt(const ArmatureTrack& track, int frame) const {
    const auto& keys = track.keys;
    if (keys.size() == 1 || frame <= keys.front().frame) return keys.front();
    for (size_t i = 1; i < keys.size(); ++i) {
        const ArmatureKey& b = keys[i];
        // Stops at the first key not before the frame. Two keys on one frame therefore make a
        // jump: that frame shows the first, and later frames blend from the second.
        if (frame > b.frame) continue;
        const ArmatureKey& a = keys[i - 1];
        float t = b.frame == a.frame ? 1.0f : float(frame - a.frame) / float(b.frame - a.frame);
        auto mix = [t](float x, float y) { return x + (y - x) * t; };
        ArmatureKey k;
        k.frame = frame;
        k.x = mix(a.x, b.x);
        k.y = mix(a.y, b.y);
        k.rotation = mix(a.rotation, b.rotation);
        k.scaleX = mix(a.scaleX, b.scaleX);
        k.scaleY = mix(a.scaleY, b.scaleY);
        // Rounded, as a bare cast would cut the fraction off: halfway from 100 to 201 is 150.5,
        // stored as 151.
        k.opacity = uint8_t(std::lround(mix(a.opacity, b.opacity)));
        return k;
    }
    return keys.back();
}

// The pointer leads into the movements vector, so it is valid only while that vector lives
// unchanged.
const ArmatureMovement* ArmatureData::findMovement(const std::string& movementName) const {
    for (const auto& m : movements)
        if (m.name == movementName) return &m;
    return nullptr;
}

std::unique_ptr<ArmatureData> parseArmatureExport(const std::string& text,
                                                  const std::string& file) {
    // With exceptions off, malformed text yields a discarded value, which the check below turns
    // into a logged failure.
    json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    auto fail = [&](const std::string& why) {
        platformLog(LogLevel::Error, kTag, "Armature file \"%s\" is not usable: %s", file.c_str(),
                    why.c_str());
        return std::unique_ptr<ArmatureData>();
    };
    if (root.is_discarded() || !root.is_object()) return fail("not a JSON object");
    auto data = std::make_unique<ArmatureData>();
    data->file = file;
    data->name = root.contains("armature") && root["armature"].is_string()
                     ? root["armature"].get<std::string>()
                     : baseName(file);
    float w = 0, h = 0;
    if (!readPair(root, "contentSize", w, h) || w < 0 || h < 0) return fail("no content size");
    data->contentSize = {w, h};

    std::map<std::string, int> partIndex;
    if (root.contains("parts") && root["parts"].is_array()) {
        for (const json& p : root["parts"]) {
            ArmaturePart part;
            if (!parsePart(p, part)) return fail("a part without a name or size");
            // Tracks store this index, so the order of parts must not change afterwards. When two
            // parts share a name, both stay in the list but tracks bind to the later one.
            partIndex[part.name] = int(data->parts.size());
            data->parts.push_back(std::move(part));
        }
    }
    // The array is required but may be empty, whereas a file without parts is accepted.
    if (!root.contains("animations") || !root["animations"].is_array())
        return fail("no animations");
    for (const json& a : root["animations"]) {
        ArmatureMovement movement;
        std::string error;
        if (!parseMovement(a, partIndex, *data, movement, error)) return fail(error);
        if (data->findMovement(movement.name)) continue;  // the first of two equal names wins
        data->movements.push_back(std::move(movement));
    }
    return data;
}

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager instance;
    return &instance;
}

// Also forgets past failures, so a file that is still missing is logged again.
void ArmatureDataManager::clear() {
    files_.clear();
    byName_.clear();
    failed_.clear();
}

// Does nothing for a file already loaded. A failed one is tried again on each call; failed_ only
// limits the log line for a missing file to one. An empty file counts as missing.
void ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    if (files_.count(path)) return;
    std::string full = resolveResource(path);
    if (!full.empty()) addFrameMark("read " + path);
    std::string text = full.empty() ? "" : FileUtils::getInstance()->getStringFromFile(full);
    if (text.empty()) {
        if (failed_.insert(path).second)
            platformLog(LogLevel::Error, kTag, "Armature file \"%s\" is missing or unreadable",
                        path.c_str());
        return;
    }
    auto data = parseArmatureExport(text, path);
    if (!data) {
        failed_.insert(path);
        return;
    }
    // A success clears the mark, so if the file is removed and later cannot be read, that is
    // logged again.
    failed_.erase(path);
    addArmatureData(path, std::move(data));
}

void ArmatureDataManager::addArmatureData(const std::string& path,
                                          std::unique_ptr<ArmatureData> data) {
    if (!data) return;
    // Drops the path's earlier data first; otherwise its old name would stay registered when the
    // new data is called something else.
    removeArmatureFileInfo(path);
    std::shared_ptr<const ArmatureData> shared(std::move(data));
    files_[path] = shared;
    // With equal names in different files, the one added last answers for the name.
    byName_[shared->name] = shared;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) return;
    auto named = byName_.find(it->second->name);
    // The name goes only if it still belongs to this file. If files A and B both define "hero" and
    // B came later, removing A leaves B's entry in place.
    if (named != byName_.end() && named->second == it->second) byName_.erase(named);
    files_.erase(it);
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getFileData(
    const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : it->second;
}

bool ArmatureDataManager::isFileLoaded(const std::string& path) const {
    return files_.count(path) != 0;
}

// Looks up without loading: null unless a file defining that name was added before, so an armature
// created too early gets the placeholder.
std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(
    const std::string& armatureName) const {
    auto it = byName_.find(armatureName);
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace engine
