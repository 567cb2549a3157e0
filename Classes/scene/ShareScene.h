#pragma once

#include <functional>
#include <string>

#include "engine/layer.h"
#include "engine/render_texture.h"

namespace engine {
class Node;
class Ref;
class Scene;
namespace ui {
class Button;
}
}  // namespace engine

// Where a share goes.
enum ShareTarget : int {
    SHARE_ALL = 0,  // the system share sheet
    SHARE_FACEBOOK = 1,
    SHARE_LINE = 2,
    SHARE_MAIL = 3,
    SHARE_TWITTER = 4,
};

// A test screen for the share bridge: fifteen buttons share a fixed picture, a capture of the
// screen or a shot of a sample node to each of the five targets.
class ShareScene : public engine::Layer {
public:
    static engine::Scene* scene();
    static ShareScene* create();
    bool init() override;

    // A picture-less widget button with a 48-point title that calls `callback` when clicked.
    engine::ui::Button* addButton(const std::string& title,
                                  const std::function<void(engine::Ref*)>& callback);

    void allBtnCallback(engine::Ref* sender);
    void facebookBtnCallback(engine::Ref* sender);
    void lineBtnCallback(engine::Ref* sender);
    void mailBtnCallback(engine::Ref* sender);
    void twitterBtnCallback(engine::Ref* sender);

    void allScreenBtnCallback(engine::Ref* sender);
    void facebookScreenBtnCallback(engine::Ref* sender);
    void lineScreenBtnCallback(engine::Ref* sender);
    void mailScreenBtnCallback(engine::Ref* sender);
    void twitterScreenBtnCallback(engine::Ref* sender);

    void allNodeBtnCallback(engine::Ref* sender);
    void facebookNodeBtnCallback(engine::Ref* sender);
    void lineNodeCallback(engine::Ref* sender);
    void mailNodeBtnCallback(engine::Ref* sender);
    void twitterNodeBtnCallback(engine::Ref* sender);

    void homeBtnCallback(engine::Ref* sender);

    void setGameShareInfo(const std::string& path);
    void share(ShareTarget target);
    void screenshotCallback(bool succeeded, const std::string& path, ShareTarget target);
    void nodeshot(engine::Node* node, ShareTarget target);
    void nodeshotCallback(engine::RenderTexture* renderTarget, const std::string& path,
                          ShareTarget target);

    engine::Node* getShotNode() const { return shotNode; }
    // A node-shot is between its render and the move back of the node.
    bool isNodeshotInFlight() const { return nodeshotInFlight; }

    ~ShareScene() override;

private:
    void sharePicture(ShareTarget target);
    void shareScreen(ShareTarget target);
    void shareNode(ShareTarget target);

    engine::Node* shotNode = nullptr;  // kept alive by the scene graph
    bool nodeshotInFlight = false;
    bool leaving = false;
    // Call-backs still to come capture this layer; they are cancelled when it goes.
    engine::PendingCallback pendingScreenshot;
    engine::PendingCallback pendingNodeshot;
};
