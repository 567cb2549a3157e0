#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/node.h"

namespace engine {

// A web page shown in a rectangle of the scene. The desktop has no browser engine: pages are
// fetched through the HTTP client, so "finished" and "failed" are real, and the node draws a
// placeholder rectangle while it shows. Scripts are recorded, not run.
class WebView : public Node {
public:
    using ShouldStartLoading = std::function<bool(WebView* view, const std::string& url)>;
    using LoadCallback = std::function<void(WebView* view, const std::string& url)>;

    static WebView* create();
    bool init() override;

    // Loads at once (the should-start hook is for navigations from inside the page).
    void loadURL(const std::string& url);
    void reload();
    void evaluateJS(const std::string& script);
    void stopLoading();

    void setOnShouldStartLoading(ShouldStartLoading callback) {
        shouldStart_ = std::move(callback);
    }
    void setOnDidFinishLoading(LoadCallback callback) { didFinish_ = std::move(callback); }
    void setOnDidFailLoading(LoadCallback callback) { didFail_ = std::move(callback); }

    void setFocusable(bool focusable) { focusable_ = focusable; }
    bool isFocusable() const { return focusable_; }
    // Drawn only while it is in the running scene and visible with every ancestor.
    bool isShowing() const;

    // The page asks to go to url (a tapped link): the should-start hook decides whether it loads
    // here. Returns whether it loads.
    bool navigate(const std::string& url);

    // Record, for tests and the placeholder.
    const std::string& getURL() const { return url_; }
    bool isLoading() const { return loading_; }
    const std::vector<std::string>& loadedURLs() const { return loaded_; }
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    int reloadCount() const { return reloads_; }
    // Loads that failed since the last one that finished (0 after a success).
    int failuresInARow() const { return failuresInARow_; }
    const std::string& pageBody() const { return body_; }

    // Tests: raise the callbacks as the page would.
    bool fireShouldStartLoading(const std::string& url);
    void fireDidFinishLoading(const std::string& url);
    void fireDidFailLoading(const std::string& url);

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
              Color3B displayedColor) override;

private:
    void startLoad(const std::string& url);

    ShouldStartLoading shouldStart_;
    LoadCallback didFinish_;
    LoadCallback didFail_;
    std::string url_;
    std::string body_;
    bool loading_ = false;
    bool focusable_ = true;
    int generation_ = 0;
    int reloads_ = 0;
    int failuresInARow_ = 0;
    std::vector<std::string> loaded_;
    std::vector<std::string> scripts_;
};

}  // namespace engine
