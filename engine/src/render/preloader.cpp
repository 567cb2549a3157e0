#include "engine/preloader.h"

#include <chrono>
#include <string>

#include "engine/armature_data.h"
#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/texture_cache.h"
#include "text_raster.h"

namespace engine {

Preloader& Preloader::getInstance() {
    static Preloader preloader;
    return preloader;
}

void Preloader::addPicture(const std::string& name) {
    if (name.empty() || !seen_.insert("p:" + name).second) return;
    queue_.push_back({Item::Kind::Picture, name, 0, {}});
}

void Preloader::addArmatureFile(const std::string& path) {
    if (path.empty() || !seen_.insert("a:" + path).second) return;
    queue_.push_back({Item::Kind::Armature, path, 0, {}});
}

void Preloader::addFont(const std::string& fontFile, float fontSize) {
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
        prepare(rasterizeText(layoutText(item.text, item.name, item.size), item.name, item.size,
                              TextHAlignment::LEFT, TextVAlignment::TOP)
                    .get());
        return;
    }
    if (item.kind == Item::Kind::Picture) {
        prepare(TextureCache::getInstance().addImage(item.name));
        return;
    }
    ArmatureDataManager* store = ArmatureDataManager::getInstance();
    store->addArmatureFileInfo(item.name);
    // The parts' pictures come next, so the first draw decodes nothing.
    if (auto data = store->getFileData(item.name))
        for (const ArmaturePart& part : data->parts) addPicture(part.picture);
}

bool Preloader::loadSlice(double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(budgetSeconds));
    do {
        if (queue_.empty()) break;
        Item item = std::move(queue_.front());
        queue_.pop_front();
        load(item);
    } while (Clock::now() < end);
    return queue_.empty();
}

void Preloader::loadAll() {
    while (!queue_.empty()) loadSlice(1.0);
}

void Preloader::loadInFrames(double budgetSeconds) {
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
