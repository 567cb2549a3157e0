#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;

namespace engine {

class SurfaceTexture;
class TableBlitter;
class TurnedBlitter;
class UprightBlitter;
struct UprightDraw;
class FrameList;
struct FrameDraw;
struct FrameListPlan;
class KeptLayerTexture;

// SDL2 renderer. Two forms: off-screen (a software surface; no display needed) and windowed
// (a GPU renderer when there is one, else software). Both draw the frame into a canvas of
// whole design points; the windowed form then scales the canvas into the window, letterboxed.
class SdlRenderer : public Renderer {
public:
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    // Opens a window of `windowWidth` x `windowHeight` showing a canvas of the given size.
    static std::unique_ptr<SdlRenderer> createWindowed(const std::string& title, int windowWidth,
                                                       int windowHeight, int canvasWidth,
                                                       int canvasHeight);
    ~SdlRenderer() override;

    Size targetSize() const override;
    void beginFrame(Color4B clear) override;
    void endFrame() override;
    void drawTexture(const Texture& texture, const Rect& source, const AffineTransform& world,
                     Size quadSize, Color4B modulate, BlendMode blend) override;
    void fillRect(const AffineTransform& world, Size size, Color4B color, BlendMode blend) override;

    // Only a window's renderer draws pictures from its own copy: the off-screen canvas draws
    // them from the engine's pixels and makes a copy only for draws it leaves to SDL.
    void prepareTexture(const Texture& texture) override {
        if (renderer_ && !surface_) sdlTextureFor(texture);
    }
    RefPtr<Texture> createTargetTexture(int width, int height) override;
    bool pushTarget(Texture& target) override;
    void popTarget() override;
    void clearTarget(Color4B color) override;
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

    void beginMaskedLayer(const Rect& bounds) override;
    void beginMask() override;
    void endMaskedLayer(float alphaThreshold, bool inverted) override;
    bool endMaskedLayerKept(float alphaThreshold, bool inverted, RefPtr<Texture>& kept,
                            Rect& placed) override;
    bool drawKeptLayer(const Texture& kept, const Rect& placed) override;

    // The last finished frame (the canvas), for snapshots and tests.
    Image snapshot();
    bool saveSnapshot(const std::string& path);

    // Changes the canvas (design resolution changed). Drops the current frame.
    void resizeCanvas(int width, int height);
    int canvasWidth() const { return canvasW_; }
    int canvasHeight() const { return canvasH_; }

    SDL_Window* window() const { return window_; }
    // Window size in the units of mouse events.
    Size windowSize() const;
    bool isSoftware() const { return software_; }
    // Full-canvas layers of one colour and opaque pictures blend through tables, and turned
    // pictures in one pass, on the off-screen canvas (same pixels as SDL's blitter, checked);
    // off, SDL draws them itself.
    void useBlendTables(bool on) {
        blendTables_ = on;
        canvasHoldsLast_ = false;
    }
    // The off-screen canvas drops what an opaque full-canvas picture hides and remakes only
    // what changed since the last frame (same pixels); off, every frame is made whole.
    void useFrameReuse(bool on) {
        frameReuse_ = on;
        canvasHoldsLast_ = false;
    }
    uint64_t id() const { return id_; }

    // The texture's SDL side for this renderer (uploaded on first use); null when it cannot.
    SDL_Texture* sdlTextureFor(const Texture& texture);
    // How many pictures this renderer has copied for drawing them itself: the off-screen canvas
    // draws what its own paths take from the engine's one copy.
    uint64_t picturesCopied() const { return picturesCopied_; }
    // Draws dropped under opaque full-canvas pictures, and draws not made again because the
    // frame before made the same, over the renderer's life.
    uint64_t coveredDraws() const;
    uint64_t keptDraws() const;

private:
    struct TargetEntry {
        SDL_Texture* texture = nullptr;  // null: the canvas/default target
        int width = 0;
        int height = 0;
        float originX = 0;  // design coordinates of the entry's lower-left pixel
        float originY = 0;
        bool discard = false;  // an empty layer: draws go nowhere
        RefPtr<Texture> keep;  // holds a pushed render target alive
    };
    struct LayerEntry {
        RefPtr<Texture> content;
        RefPtr<Texture> mask;
        size_t contentDepth = 0;  // index of its target entry
        bool maskStarted = false;
        Rect pixelRect;  // on the parent entry, in its pixels (y down)
    };

    SdlRenderer();
    bool setup(SDL_Window* window, SDL_Renderer* renderer, SDL_Surface* surface, int canvasW,
               int canvasH);
    void bindTop();
    // Draws onto the off-screen canvas are taken down and made at the frame's end.
    bool deferring() const;
    void touchCanvas();
    void makeFrame();
    void makeDraw(const FrameDraw& draw);
    void makeWhole(const FrameListPlan& plan);
    bool makeWithin(const FrameListPlan& plan);
    bool cannotHoldToBox();
    void drawPicture(const Texture& texture, const Rect& source, const AffineTransform& world,
                     Size quadSize, Color4B modulate, BlendMode blend);
    void fillNow(const AffineTransform& world, Size size, Color4B color, BlendMode blend);
    bool drawKeptNow(const KeptLayerTexture& kept, const Rect& placed);
    const TargetEntry& top() const { return targets_.back(); }
    void toPixels(const AffineTransform& world, Size size, float* xy) const;
    // The quad lies wholly off the current target.
    bool outsideTarget(const AffineTransform& world, Size size) const;
    UprightDraw uprightDraw(const Rect& source, const AffineTransform& world, Size quadSize) const;
    void drawUpright(SDL_Texture* texture, const UprightDraw& draw);
    // An upright picture blended here straight into the off-screen canvas.
    bool drawUprightOwn(const SurfaceTexture& picture, const UprightDraw& draw);
    bool drawAroundInterior(const SurfaceTexture& picture, SDL_Texture* texture, const Rect& source,
                            const AffineTransform& world, Size quadSize, Color4B modulate);
    // A whole picture 1:1 at whole pixels straight into the off-screen canvas, through tables.
    bool drawByTables(const SurfaceTexture& picture, const Rect& source,
                      const AffineTransform& world, Size quadSize, Color4B modulate,
                      BlendMode blend);
    bool drawTurned(const Texture& picture, const SurfaceTexture* pixels, const Rect& source,
                    const AffineTransform& world, Size quadSize, Color4B modulate, BlendMode blend);
    // A turned picture blended in one pass straight into the off-screen canvas.
    bool drawTurnedDirect(const SurfaceTexture& picture, const SDL_Rect& source,
                          const SDL_FRect& place, double degrees, bool mirrored, Color4B modulate,
                          BlendMode blend);
    bool finishMaskedLayer(float alphaThreshold, bool inverted, RefPtr<Texture>* kept,
                           Rect* placed);
    bool readTop(std::vector<uint32_t>& argb, int& width, int& height);
    // A straight RGBA layer mixed into the off-screen canvas by our own blend; false elsewhere.
    bool blendOntoCanvas(const uint8_t* rgba, int w, int h, int x, int y);
    // The same through the renderer's copy of a streaming texture.
    bool copyComposite(const std::vector<uint8_t>& rgba, int x, int y, int w, int h);
    RefPtr<Texture> layerTexture(int width, int height);
    void releaseLayerTexture(const RefPtr<Texture>& texture);

    uint64_t id_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;    // off-screen form: the canvas itself
    SDL_Texture* canvas_ = nullptr;     // windowed form: the canvas target
    SDL_Texture* composite_ = nullptr;  // streaming texture for masked layers
    int compositeW_ = 0, compositeH_ = 0;
    int canvasW_ = 0, canvasH_ = 0;
    bool software_ = false;
    bool blendTables_ = true;
    bool frameReuse_ = true;
    bool canvasHoldsLast_ = false;  // the canvas shows the frame the frame list made last
    bool within_ = false;           // making a frame within boxes
    bool withinFailed_ = false;
    uint64_t picturesCopied_ = 0;
    std::vector<TargetEntry> targets_;
    std::vector<LayerEntry> layers_;
    std::vector<std::pair<RefPtr<Texture>, bool>> layerPool_;
    std::unique_ptr<TableBlitter> tableBlitter_;
    std::unique_ptr<TurnedBlitter> turnedBlitter_;
    std::unique_ptr<UprightBlitter> uprightBlitter_;
    std::unique_ptr<FrameList> frameList_;
};

}  // namespace engine
