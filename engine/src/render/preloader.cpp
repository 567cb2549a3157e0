/*
 * Loads pictures, armatures, fonts and texts before they are shown, all at once or in slices of a
 * frame's time. The add methods fill queue_, with seen_ keeping out repeats, and load does the
 * work for each item. Pictures are only handed to the texture cache for decoding; their names wait
 * in decoding_ until takeDecoded or loadAll collects them. A second frame hook watches the running
 * scene and releases pictures once their scene has been left.
 */
#include "engine/preloader.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/armature_data.h"
#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "text_raster.h"

namespace engine {

Preloader& Preloader::getInstance() {
    static Preloader preloader;
    return preloader;
}

void Preloader::addPicture(const std::string& name) {
    // The prefix keeps the kinds apart, so one name can be both a picture and an armature file.
    // The mark outlives the loading and is cleared by stop, so a repeated request does nothing
    // until then.
    if (name.empty() || !seen_.insert("p:" + name).second) return;
    queue_.push_back({Item::Kind::Picture, name, 0, {}});
}

void Preloader::addArmatureFile(const std::string& path) {
    if (path.empty() || !seen_.insert("a:" + path).second) return;
    queue_.push_back({Item::Kind::Armature, path, 0, {}});
}

void Preloader::addFont(const std::string& fontFile, float fontSize) {
    // to_string writes six decimals, so size 24 is marked as @24.000000. An empty font file is
    // accepted and gets a mark of its own.
    if (fontSize <= 0 || !seen_.insert("f:" + fontFile + "@" + std::to_string(fontSize)).second)
        return;
    queue_.push_back({Item::Kind::Font, fontFile, fontSize, {}});
}

void Preloader::addText(const std::string& text, const std::string& fontFile, float fontSize) {
    if (text.empty() || fontSize <= 0 ||
        !seen_.insert("t:" + fontFile + "@" + std::to_string(fontSize) + ":" + text).second)
        return;
    queue_.push_back({Item::Kind::Text, fontFile, fontSize, text});
}

namespace {

// The renderer's copy too, so the first draw converts nothing.
void prepare(const Texture* texture) {
    if (Renderer* renderer = Director::getInstance()->getRenderer(); renderer && texture)
        renderer->prepareTexture(*texture);
}

}  // namespace

void Preloader::load(const Item& item) {
    if (item.kind == Item::Kind::Font) {
        preloadFont(item.name, item.size);
        return;
    }
    if (item.kind == Item::Kind::Text) {
        // The returned holder lives until the end of this statement, so the bare pointer stays
        // good throughout prepare.
        prepare(rasterizeText(layoutText(item.text, item.name, item.size), item.name, item.size,
                              TextHAlignment::LEFT, TextVAlignment::TOP)
                    .get());
        return;
    }
    if (item.kind == Item::Kind::Picture) {
        // This only asks for the decode, so a picture takes little of a slice here; its texture is
        // prepared when the name is collected from decoding_.
        TextureCache::getInstance().decodeAhead(item.name);
        decoding_.push_back(item.name);
        return;
    }
    ArmatureDataManager* store = ArmatureDataManager::getInstance();
    store->addArmatureFileInfo(item.name);
    // The parts' pictures go to the worker at once, ahead of pictures queued earlier: the
    // figure is shown as soon as it is read.
    if (auto data = store->getFileData(item.name))
        for (const ArmaturePart& part : data->parts) {
            // Uses the same marks as addPicture, so a picture already queued there is not asked
            // for twice.
            if (part.picture.empty() || !seen_.insert("p:" + part.picture).second) continue;
            TextureCache::getInstance().decodeAhead(part.picture);
            decoding_.push_back(part.picture);
        }
}

// The worker's finished pictures, in the order they were asked for.
void Preloader::takeDecoded() {
    TextureCache& cache = TextureCache::getInstance();
    // Stops at the first picture that is not ready, even when later ones are.
    while (!decoding_.empty() && cache.takeIfDecoded(decoding_.front())) {
        prepare(cache.getTextureForKey(decoding_.front()));
        decoding_.pop_front();
    }
}

bool Preloader::loadSlice(double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    // The deadline is set before finished pictures are collected, so their preparation counts
    // against the budget.
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(budgetSeconds));
    takeDecoded();
    while (!queue_.empty()) {
        Item item = std::move(queue_.front());
        queue_.pop_front();
        load(item);
        // Checked after the item, so each slice gets through at least one even when the budget is
        // zero or already spent.
        if (Clock::now() >= end) break;
    }
    takeDecoded();
    return pending() == 0;
}

void Preloader::loadAll() {
    while (!queue_.empty()) {
        Item item = std::move(queue_.front());
        queue_.pop_front();
        load(item);
    }
    TextureCache& cache = TextureCache::getInstance();
    // The queue has to be empty before this wait, because armature files add their parts' pictures
    // while they load.
    cache.finishDecodingAhead();
    for (const std::string& name : decoding_) prepare(cache.addImage(name));
    decoding_.clear();
}

void Preloader::releaseWhenLeaving(const std::string& sceneName,
                                   std::vector<std::string> pictures) {
    // The last value records whether the scene has been seen running; it has not yet.
    leaving_.push_back({sceneName, std::move(pictures), false});
    if (watching_) return;
    watching_ = true;
    watchHook_ = addFrameHook(FramePhase::Tasks, [this](float) { watchScenes(); });
}

void Preloader::watchScenes() {
    Scene* running = Director::getInstance()->getRunningScene();
    const std::string& now = running ? running->getName() : std::string();
    for (auto it = leaving_.begin(); it != leaving_.end();) {
        if (it->scene == now) {
            // Pictures are let go only after their scene has been seen running, so registering
            // them before the scene starts does not free them at once.
            it->ran = true;
        } else if (it->ran) {
            for (const std::string& picture : it->pictures) {
                TextureCache::getInstance().release(picture);
                // A name left here would make loadAll ask the cache for the released picture
                // again.
                decoding_.erase(std::remove(decoding_.begin(), decoding_.end(), picture),
                                decoding_.end());
            }
            it = leaving_.erase(it);
            continue;
        }
        ++it;
    }
    if (leaving_.empty() && watching_) {
        watching_ = false;
        removeFrameHook(watchHook_);
    }
}

void Preloader::stop() {
    queue_.clear();
    decoding_.clear();
    seen_.clear();
    leaving_.clear();
    if (hooked_) removeFrameHook(hook_);
    if (watching_) removeFrameHook(watchHook_);
    hooked_ = watching_ = false;
    TextureCache::getInstance().stopDecodingAhead();
}

void Preloader::loadInFrames(double budgetSeconds) {
    // The hook reads the budget on every frame, so a call while loading is under way just changes
    // it.
    budget_ = budgetSeconds;
    if (hooked_) return;
    hooked_ = true;
    hook_ = addFrameHook(FramePhase::Tasks, [this](float) {
        if (!loadSlice(budget_)) return;
        hooked_ = false;
        removeFrameHook(hook_);
    });
}

}  // namespace engine
