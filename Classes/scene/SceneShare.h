#pragma once

#include <string>

#include "EngineForward.h"
#include "engine/render_texture.h"

// The picture and share text the share buttons hand the bridge.
namespace sceneshare {

struct Style {
    bool clearFirst = false;
    engine::RenderTexture::DepthStencilFormat depthStencil =
        engine::RenderTexture::DepthStencilFormat::NONE;
};

// Draws `node` into a texture of its size and saves it as "nodeshot.png"; `done` runs in a later
// frame. A node with no size to draw logs `noSizeLog` and returns a handle that is not pending.
engine::PendingCallback save(engine::Node* node, const Style& style, const char* noSizeLog,
                             const engine::RenderTexture::SaveCallback& done);

// Gives the bridge the app name, the text under `descriptionKey`, the store link and the picture
// at `path` for the next share.
void setShareInfo(const char* descriptionKey, const std::string& path);

}  // namespace sceneshare
