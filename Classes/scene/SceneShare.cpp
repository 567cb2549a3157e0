/*
 * Draws a node into an off-screen texture, starts saving it as a PNG, and separately hands the
 * bridge its share text; the path for that text comes from the `done` call-back, so a caller saves
 * first and sets the share info later.
 */
#include "scene/SceneShare.h"

#include "GameEngine/CommonFunction.h"
#include "GameEngine/LocalizedString.h"
#include "engine/log.h"
#include "engine/node.h"

namespace sceneshare {

engine::PendingCallback save(engine::Node* node, const Style& style, const char* noSizeLog,
                             const engine::RenderTexture::SaveCallback& done) {
    const engine::Size size = node->getContentSize();
    engine::RenderTexture* target = engine::RenderTexture::create(
        static_cast<int>(size.width), static_cast<int>(size.height),
        engine::RenderTexture::PixelFormat::RGBA8888, style.depthStencil);
    // The casts above cut fractions, so a side of 0.9 asks for 0 pixels. On this path `done` is
    // never called, and the empty handle is the caller's only sign.
    if (!target) {
        engine::log("%s", noSizeLog);
        return {};
    }
    if (style.clearFirst) {
        target->beginWithClear(0, 0, 0, 0);
    } else {
        target->begin();
    }
    target->visit(node);
    target->end();
    return target->saveToFile("nodeshot.png", engine::RenderTexture::ImageFormat::PNG, true, done);
}

void setShareInfo(const char* descriptionKey, const std::string& path) {
    const std::string title = LocalizedString("APP_NAME", "ERROR");
    const std::string description = LocalizedString(descriptionKey, "ERROR");
    const std::string link = "http://" + LocalizedString("SHARE_URL_AND", "ERROR");
    CommonFunction::getInstance()->setGameShareInfo(title.c_str(), description.c_str(),
                                                    link.c_str(), path.c_str());
}

}  // namespace sceneshare
