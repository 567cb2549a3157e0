/*
 * Draws pictures, fills and masked layers through SDL onto a canvas that is either a surface in
 * memory or a texture shown in a window. targets_ is a stack with the canvas at the bottom, and
 * drawing goes to its top. With blend tables on, an off-screen frame's canvas draws are recorded
 * in frameList_ and made by makeFrame. Drawing methods try special blitters first and fall back to
 * SDL where these return false. Those blitters write to the surface directly, so SDL's queue has
 * to be flushed before them.
 */
#include "engine/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "engine/log.h"
#include "engine/window_mapping.h"
#include "frame_list.h"
#include "layer_blend.h"
#include "sdl_texture.h"
#include "table_blit.h"
#include "upright_blit.h"

namespace engine {
namespace {

// Ids and not pointers: nextRendererId only counts up, so the id kept by a texture of a destroyed
// renderer cannot match a newer one, whereas an address could be used again.
std::set<uint64_t>& liveRenderers() {
    static std::set<uint64_t> ids;
    return ids;
}

uint64_t nextRendererId() {
    static uint64_t next = 0;
    return ++next;
}

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Adding black, or drawing nothing at all, changes no pixel.
bool drawsNothing(Color4B modulate, BlendMode blend) {
    return modulate.a == 0 ||
           (blend == BlendMode::Additive && modulate.r == 0 && modulate.g == 0 && modulate.b == 0);
}

// The software blitters' fast paths are written for this layout.
constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_Color sdlColor(Color4B c) { return {c.r, c.g, c.b, c.a}; }

// Two triangles sharing the diagonal from corner 0 to corner 2, for corners in the order toPixels
// writes them: lower left, lower right, upper right, upper left.
const int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Content drawn onto a transparent target holds colour × alpha; the layer is put back with the
// colour itself: by alpha, then channel (alpha 0 and 255 keep the channel).
const std::array<uint8_t, 256 * 256>& unpremultiplied() {
    // Built once, on first use, and indexed by alpha * 256 + channel. Alpha 128 with a stored 64
    // gives (64 * 255 + 64) / 128 = 128. The cap matters when rounding left a channel above its
    // alpha: 101 at alpha 100 would give 258.
    static const auto table = [] {
        std::array<uint8_t, 256 * 256> t{};
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c)
                t[a << 8 | c] = a == 0 || a == 255
                                    ? uint8_t(c)
                                    : uint8_t(std::min(255u, (c * 255u + a / 2) / a));
        return t;
    }();
    return table;
}

// The content's pixels (ARGB) where the mask's alpha lets them through, straight RGBA; the rest
// clear.
std::vector<uint8_t> maskedLayer(const std::vector<uint32_t>& content,
                                 const std::vector<uint32_t>& mask, float threshold,
                                 bool inverted) {
    const float limit = std::clamp(threshold, 0.0f, 1.0f) * 255.0f;
    std::array<bool, 256> passes{};
    // Worked out once for each alpha value instead of for each pixel. Threshold 0.5 gives the
    // limit 127.5: alpha 128 passes and 127 does not, and the other way round when inverted.
    // Threshold 1 lets nothing through, or everything when inverted.
    for (int s = 0; s < 256; ++s) passes[s] = inverted ? float(s) <= limit : float(s) > limit;
    const auto& straight = unpremultiplied();
    std::vector<uint8_t> rgba(content.size() * 4);
    for (size_t i = 0; i < content.size(); ++i) {
        // No mask at all counts as alpha 0 everywhere, which passes only when inverted. Skipped
        // pixels stay at the zeros the vector was filled with. A mask that is given must have as
        // many pixels as the content.
        if (!passes[mask.empty() ? 0 : mask[i] >> 24]) continue;
        const uint32_t c = content[i];
        const unsigned a = c >> 24;
        uint8_t* out = &rgba[i * 4];
        out[0] = straight[a << 8 | (c >> 16 & 0xFF)];
        out[1] = straight[a << 8 | (c >> 8 & 0xFF)];
        out[2] = straight[a << 8 | (c & 0xFF)];
        out[3] = uint8_t(a);
    }
    return rgba;
}

}  // namespace

bool rendererAlive(uint64_t id) { return liveRenderers().count(id) != 0; }

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kCanvasFormat);
    if (!surface) {
        platformLog(LogLevel::Error, "render", "off-screen surface failed: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        platformLog(LogLevel::Error, "render", "software renderer failed: %s", SDL_GetError());
        // Until setup takes the surface over, it has to be freed here. From setup on, the
        // SdlRenderer's destructor frees it, also when setup fails.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> result(new SdlRenderer());
    if (!result->setup(nullptr, renderer, surface, width, height)) return nullptr;
    return result;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindowed(const std::string& title, int windowWidth,
                                                         int windowHeight, int canvasWidth,
                                                         int canvasHeight) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        platformLog(LogLevel::Error, "render", "video start failed: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, windowWidth), std::max(1, windowHeight), SDL_WINDOW_RESIZABLE);
    if (!window) {
        platformLog(LogLevel::Error, "render", "window failed: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        platformLog(LogLevel::Info, "render", "no GPU renderer (%s); using software",
                    SDL_GetError());
        // A renderer that cannot draw into textures gets through here, but then fails in setup
        // when the canvas texture is made.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        platformLog(LogLevel::Error, "render", "renderer failed: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> result(new SdlRenderer());
    if (!result->setup(window, renderer, nullptr, std::max(1, canvasWidth),
                       std::max(1, canvasHeight))) {
        return nullptr;
    }
    return result;
}

bool SdlRenderer::setup(SDL_Window* window, SDL_Renderer* renderer, SDL_Surface* surface,
                        int canvasW, int canvasH) {
    // The id and the pointers are stored before anything can fail, so a failed setup is cleaned up
    // by the destructor.
    id_ = nextRendererId();
    liveRenderers().insert(id_);
    window_ = window;
    renderer_ = renderer;
    surface_ = surface;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || surface_ != nullptr;
    resizeCanvas(canvasW, canvasH);
    // resizeCanvas returns nothing; it reports a failure by setting the canvas size to 0.
    return canvasW_ > 0;
}

SdlRenderer::SdlRenderer() : frameList_(std::make_unique<FrameList>()) {}

SdlRenderer::~SdlRenderer() {
    // The holders of textures let go first, while the renderer still exists and its id counts as
    // alive. The id is erased before the renderer goes, so whoever asks rendererAlive later learns
    // that its textures went with it. The surface has to outlast the software renderer that draws
    // on it.
    frameList_->reset();
    layerPool_.clear();
    layers_.clear();
    targets_.clear();
    liveRenderers().erase(id_);
    if (renderer_) SDL_DestroyRenderer(renderer_);  // frees every texture it made
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

void SdlRenderer::resizeCanvas(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    targets_.clear();
    layers_.clear();
    // Draws recorded for an open frame are dropped here, not made, and open layers go with their
    // targets.
    frameList_->reset();
    canvasHoldsLast_ = false;
    if (surface_) {
        // At an unchanged size the surface, its renderer and its pixels are kept.
        if (surface_->w != width || surface_->h != height) {
            // A software renderer is tied to its surface: a new canvas needs a new renderer.
            layerPool_.clear();
            composite_ = nullptr;  // freed with its renderer
            compositeW_ = compositeH_ = 0;
            // The new renderer gets a new id, so targets and kept layers made by the old one are
            // recognised as foreign and not drawn with pointers that are no longer good.
            liveRenderers().erase(id_);
            SDL_DestroyRenderer(renderer_);
            SDL_FreeSurface(surface_);
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kCanvasFormat);
            renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
            id_ = nextRendererId();
            liveRenderers().insert(id_);
            if (!renderer_) {
                platformLog(LogLevel::Error, "render", "canvas resize failed: %s", SDL_GetError());
                canvasW_ = canvasH_ = 0;
                return;
            }
        }
    } else {
        // The renderer stays the same on this path, so the layer pool is kept; only the canvas
        // texture is replaced, even at the same size.
        if (canvas_) SDL_DestroyTexture(canvas_);
        canvas_ =
            SDL_CreateTexture(renderer_, kCanvasFormat, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!canvas_) {
            platformLog(LogLevel::Error, "render", "canvas failed: %s", SDL_GetError());
            canvasW_ = canvasH_ = 0;
            return;
        }
        SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeLinear);
    }
    canvasW_ = width;
    canvasH_ = height;
    // The bottom entry stands for the canvas. A null texture in it means the renderer's own
    // target, which off screen is surface_; the direct blitters check for that.
    TargetEntry base;
    base.texture = canvas_;
    base.width = width;
    base.height = height;
    targets_.push_back(base);
    bindTop();
}

void SdlRenderer::bindTop() {
    if (!renderer_ || targets_.empty()) return;
    SDL_SetRenderTarget(renderer_, top().texture);
}

Size SdlRenderer::targetSize() const {
    if (targets_.empty()) return {};
    return {float(top().width), float(top().height)};
}

Size SdlRenderer::windowSize() const {
    if (!window_) return {float(canvasW_), float(canvasH_)};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

void SdlRenderer::beginFrame(Color4B clear) {
    if (!renderer_ || targets_.empty()) return;
    // Finished first, so the previous frame's recorded draws reach the canvas before a new list
    // begins.
    makeFrame();  // a frame that never ended
    if (targets_.size() != 1 || !layers_.empty()) {
        platformLog(LogLevel::Warn, "render", "unbalanced targets at frame start; reset");
        // Layers left open still mark their pool textures as in use; without this they could not
        // be used again.
        for (auto& layer : layers_) {
            releaseLayerTexture(layer.content);
            releaseLayerTexture(layer.mask);
        }
        layers_.clear();
        targets_.resize(1);
    }
    bindTop();
    // Nothing is cleared yet: the colour is recorded with the frame, because a draw that covers
    // the canvas or a repeat of the last frame may make the clear needless.
    if (surface_ && blendTables_) {
        frameList_->begin(clear, canvasW_, canvasH_);
        return;
    }
    touchCanvas();
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

uint64_t SdlRenderer::coveredDraws() const { return frameList_->coveredDraws(); }
uint64_t SdlRenderer::keptDraws() const { return frameList_->keptDraws(); }

// Only draws that go straight onto the canvas are put off. Those into a pushed target or a layer
// are made at once, so their pixels are there when the target is read.
bool SdlRenderer::deferring() const { return frameList_->open() && targets_.size() == 1; }

// The canvas drawn on outside a frame's making no longer shows the last frame.
void SdlRenderer::touchCanvas() {
    // Drawing into a pushed target leaves the canvas as it was, so the flag stands.
    if (targets_.size() == 1) canvasHoldsLast_ = false;
}

// The frame's draws onto the canvas, made now: what a cover hides is dropped, and where the
// frame repeats the last one only the boxes it changes are made again.
void SdlRenderer::makeFrame() {
    // Does nothing without an open frame, so callers need not check first.
    if (!frameList_->open()) return;
    FrameList::Plan plan = frameList_->plan(canvasHoldsLast_);
    if (!frameReuse_) plan = FrameList::Plan();
    frameList_->close();  // the draws below go straight onto the canvas
    bindTop();
    // A partial attempt that fails leaves some boxes half made; making the frame whole afterwards
    // paints over them.
    if (!plan.partial || !makeWithin(plan)) makeWhole(plan);
    canvasHoldsLast_ = true;
    frameList_->finish();
}

void SdlRenderer::makeDraw(const FrameDraw& d) {
    // These draws passed their checks when they were recorded, so the methods called here neither
    // check again nor record.
    if (d.kind == FrameDraw::Kind::Picture) {
        drawPicture(*d.texture, d.source, d.world, d.size, d.color, d.blend);
    } else if (d.kind == FrameDraw::Kind::Fill) {
        fillNow(d.world, d.size, d.color, d.blend);
    } else {
        // A kept layer carries its place in the source field. The cast holds because this kind is
        // only recorded with a KeptLayerTexture.
        drawKeptNow(static_cast<const KeptLayerTexture&>(*d.texture), d.source);
    }
}

void SdlRenderer::makeWhole(const FrameList::Plan& plan) {
    if (plan.clear) {
        const Color4B clear = frameList_->clearColour();
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
    }
    const std::vector<FrameDraw>& draws = frameList_->draws();
    // Draws before plan.from are left out; the rest are made in the order they were recorded, as
    // later ones blend over earlier ones.
    for (size_t i = plan.from; i < draws.size(); ++i) makeDraw(draws[i]);
}

// Each box cleared and made again from every draw that reaches it, each draw held within the
// box. False, with the canvas to be made whole, where a draw would take a path of SDL's that
// does not give within a box what it gives whole (scaling, turning, triangles).
bool SdlRenderer::makeWithin(const FrameList::Plan& plan) {
    const std::vector<FrameDraw>& draws = frameList_->draws();
    const Color4B clear = frameList_->clearColour();
    const Uint32 clearPixel = SDL_MapRGBA(surface_->format, clear.r, clear.g, clear.b, clear.a);
    // SDL_FillRect below writes to the surface at once, so copies still waiting in SDL's queue
    // have to land before it.
    SDL_RenderFlush(renderer_);
    within_ = true;
    withinFailed_ = false;
    for (const SDL_Rect& box : plan.boxes) {
        // Two clips are needed: the renderer's holds SDL's copies, the surface's holds what is
        // written to the surface directly, such as the fill below.
        SDL_RenderSetClipRect(renderer_, &box);
        SDL_SetClipRect(surface_, &box);
        if (plan.clear) SDL_FillRect(surface_, &box, clearPixel);
        for (size_t i = plan.from; i < draws.size() && !withinFailed_; ++i)
            if (SDL_HasIntersection(&draws[i].box, &box)) makeDraw(draws[i]);
        // The copies queued for this box are carried out before the surface's clip moves on to the
        // next one.
        SDL_RenderFlush(renderer_);
        if (withinFailed_) break;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetClipRect(surface_, nullptr);
    within_ = false;
    return !withinFailed_;
}

// In a box, a path that cannot be held to it gives up the box.
bool SdlRenderer::cannotHoldToBox() {
    // Where this returns true, the caller leaves without drawing; makeWithin sees the flag, stops,
    // and the frame is made whole. Outside a box it returns false and changes nothing.
    if (within_) withinFailed_ = true;
    return within_;
}

void SdlRenderer::endFrame() {
    if (!renderer_) return;
    if (!window_) {
        makeFrame();
        SDL_RenderFlush(renderer_);
        return;
    }
    // From here the canvas texture is put into the window. No recorded frame can be open, since
    // beginFrame records only for a surface. The whole window is cleared first, so what the scaled
    // canvas leaves free is black.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    Letterbox box =
        fitLetterbox(Size(float(outW), float(outH)), Size(float(canvasW_), float(canvasH_)));
    SDL_FRect dst{box.offsetX, box.offsetY, canvasW_ * box.scale, canvasH_ * box.scale};
    // Copied without blending, so pixels of the canvas that are not fully opaque are not mixed
    // with the black.
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_RenderCopyF(renderer_, canvas_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    // Drawing between frames goes to the canvas again, not to the window.
    bindTop();
}

void SdlRenderer::toPixels(const AffineTransform& world, Size size, float* xy) const {
    const TargetEntry& t = top();
    // World y points up and pixel y points down. On a target 480 high with origin 0, a 100 x 50
    // quad moved to (10, 20) gets the corners (10, 460), (110, 460), (110, 410) and (10, 410).
    // Layers have an origin of their own, which is taken off first.
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = world.apply(corners[i]);
        xy[i * 2] = p.x - t.originX;
        xy[i * 2 + 1] = float(t.height) - (p.y - t.originY);
    }
}

SDL_Texture* SdlRenderer::sdlTextureFor(const Texture& texture) {
    // A picture's copy is made on the first draw that asks for it and counted in picturesCopied_.
    // A target texture is usable only by the renderer that made it. Anything else, a kept layer
    // included, gives null, and callers then draw nothing.
    if (auto* surfaceTexture = dynamic_cast<const SurfaceTexture*>(&texture)) {
        if (!surfaceTexture->hasCopyFor(id_)) ++picturesCopied_;
        return const_cast<SurfaceTexture*>(surfaceTexture)->uploadFor(renderer_, id_);
    }
    if (auto* target = dynamic_cast<const TargetTexture*>(&texture)) {
        if (target->rendererId() == id_) return target->texture();
        static bool logged = false;
        if (!logged)
            platformLog(LogLevel::Warn, "render", "render target drawn by another renderer");
        logged = true;
    }
    return nullptr;
}

bool SdlRenderer::outsideTarget(const AffineTransform& world, Size size) const {
    float xy[8];
    toPixels(world, size, xy);
    // The test uses the upright box around the four corners, so turned and mirrored quads work
    // too. A turned quad may be kept although only its box touches the target, but none that
    // reaches the target is left out.
    float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, xy[i * 2]);
        maxX = std::max(maxX, xy[i * 2]);
        minY = std::min(minY, xy[i * 2 + 1]);
        maxY = std::max(maxY, xy[i * 2 + 1]);
    }
    // A pixel of slack: the blitters round edges.
    const TargetEntry& t = top();
    return maxX < -1 || maxY < -1 || minX > float(t.width) + 1 || minY > float(t.height) + 1;
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& source,
                              const AffineTransform& world, Size quadSize, Color4B modulate,
                              BlendMode blend) {
    if (!renderer_ || targets_.empty() || top().discard || drawsNothing(modulate, blend)) return;
    if (outsideTarget(world, quadSize)) return;
    // Also keeps drawPicture from dividing by a zero width or height.
    if (texture.pixelWidth() <= 0 || texture.pixelHeight() <= 0) return;
    if (deferring()) {
        // The list holds a reference, so the picture outlives a caller that lets go of it before
        // the frame is made. The const is cast away only for the reference count.
        frameList_->add({FrameDraw::Kind::Picture, RefPtr<Texture>(const_cast<Texture*>(&texture)),
                         source, world, quadSize, modulate, blend});
        return;
    }
    touchCanvas();
    drawPicture(texture, source, world, quadSize, modulate, blend);
}

void SdlRenderer::drawPicture(const Texture& texture, const Rect& source,
                              const AffineTransform& world, Size quadSize, Color4B modulate,
                              BlendMode blend) {
    int texW = texture.pixelWidth(), texH = texture.pixelHeight();
    // An opaque picture at full opacity covers what is under it: a plain copy does the same.
    // Only upright: a turned copy's edge pixels are blended, not copied.
    auto* surfaceTexture = dynamic_cast<const SurfaceTexture*>(&texture);
    const bool upright = world.b == 0 && world.c == 0;
    const bool copy = upright && blend == BlendMode::Alpha && modulate.a == 255 && surfaceTexture &&
                      surfaceTexture->opaque();
    // Order of attempts: tables, the own upright blitter, the copied interior, then SDL's copy;
    // for turned quads the direct blitter, SDL's rotating copy, then triangles. Plain copies skip
    // the tables, as they blend nothing.
    if (!copy && surfaceTexture &&
        drawByTables(*surfaceTexture, source, world, quadSize, modulate, blend))
        return;
    // The renderer's own copy of the picture is made only for the draws below that need it.
    SDL_Texture* sdlTexture = nullptr;
    // Makes the renderer's copy on the first call and returns the same one afterwards, so pictures
    // drawn by the own blitters are not copied at all.
    auto sdlSide = [&] { return sdlTexture ? sdlTexture : (sdlTexture = sdlTextureFor(texture)); };
    if (upright) {
        UprightDraw draw = uprightDraw(source, world, quadSize);
        draw.modulate = modulate;
        draw.blend = blend;
        draw.copy = copy;
        if (surfaceTexture) {
            draw.interior = surfaceTexture->opaqueInterior();
            draw.uniform = surfaceTexture->uniform();
        }
        if (surfaceTexture && drawUprightOwn(*surfaceTexture, draw)) return;
        // The order in this condition matters: sdlSide() fills sdlTexture, which is then passed to
        // drawAroundInterior.
        if (!copy && blend == BlendMode::Alpha && surfaceTexture &&
            surfaceTexture->opaqueInterior().w > 0 && sdlSide() &&
            drawAroundInterior(*surfaceTexture, sdlTexture, source, world, quadSize, modulate))
            return;
        // SDL's copy keeps within a box what it draws whole only unscaled and unmirrored.
        const bool oneToOne = int(draw.place.w) == draw.source.w &&
                              int(draw.place.h) == draw.source.h && !draw.flipX && !draw.flipY;
        if (!oneToOne && cannotHoldToBox()) return;
        if (!sdlSide()) return;
        SDL_SetTextureBlendMode(sdlTexture, copy ? SDL_BLENDMODE_NONE : sdlBlend(blend));
        drawUpright(sdlTexture, draw);
        return;
    }
    if (software_ && drawTurned(texture, surfaceTexture, source, world, quadSize, modulate, blend))
        return;
    // Left for triangles: skewed quads, reversed sources and, without a software renderer, all
    // that are not upright.
    if (cannotHoldToBox() || !sdlSide()) return;
    SDL_SetTextureBlendMode(sdlTexture, sdlBlend(blend));
    float xy[8];
    toPixels(world, quadSize, xy);
    // Source rectangles count from the picture's top, so the lower corners take the larger v. In a
    // 64 x 32 picture the source (16, 0, 32, 32) gives u from 0.25 to 0.75 and v from 0 to 1.
    float u0 = source.minX() / texW, u1 = source.maxX() / texW;
    float vTop = source.minY() / texH, vBottom = source.maxY() / texH;
    const SDL_FPoint uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = {xy[i * 2], xy[i * 2 + 1]};
        vertices[i].color = sdlColor(modulate);
        vertices[i].tex_coord = uv[i];
    }
    SDL_RenderGeometry(renderer_, sdlTexture, vertices, 4, kQuadIndices, 6);
}

// A whole picture drawn 1:1 at whole pixels, untinted: its opaque interior is copied and only
// the rim is blended. Same pixels as one blended draw, since blending an opaque pixel copies it.
bool SdlRenderer::drawAroundInterior(const SurfaceTexture& picture, SDL_Texture* texture,
                                     const Rect& source, const AffineTransform& world,
                                     Size quadSize, Color4B modulate) {
    const SDL_Rect& in = picture.opaqueInterior();
    if (in.w <= 0 || modulate.r != 255 || modulate.g != 255 || modulate.b != 255 ||
        modulate.a != 255)
        return false;
    const int w = picture.pixelWidth(), h = picture.pixelHeight();
    if (world.a != 1 || world.d != 1 || world.b != 0 || world.c != 0 || source.minX() != 0 ||
        source.minY() != 0 || source.size.width != float(w) || source.size.height != float(h) ||
        quadSize.width != float(w) || quadSize.height != float(h))
        return false;
    const TargetEntry& t = top();
    const float x0 = world.tx - t.originX;
    const float y0 = float(t.height) - (float(h) + world.ty - t.originY);
    // Between whole pixels the picture would be resampled and the parts would no longer meet as
    // one draw does. Up to here nothing has been drawn, so false lets the caller try another way.
    if (x0 != std::floor(x0) || y0 != std::floor(y0)) return false;
    const int dx = int(x0), dy = int(y0);
    auto copyPart = [&](SDL_Rect part, SDL_BlendMode mode) {
        if (part.w <= 0 || part.h <= 0) return;
        SDL_Rect dst{dx + part.x, dy + part.y, part.w, part.h};
        SDL_SetTextureBlendMode(texture, mode);
        SDL_RenderCopy(renderer_, texture, &part, &dst);
    };
    // The four rim strips and the interior cover each pixel once. For a 10 x 10 picture with the
    // interior (2, 3, 5, 4) they are 10 x 3 above, 10 x 3 below, 2 x 4 left, 3 x 4 right and 5 x 4
    // inside: 100 pixels. A pixel drawn by two strips would be blended twice.
    copyPart({0, 0, w, in.y}, SDL_BLENDMODE_BLEND);
    copyPart({0, in.y + in.h, w, h - in.y - in.h}, SDL_BLENDMODE_BLEND);
    copyPart({0, in.y, in.x, in.h}, SDL_BLENDMODE_BLEND);
    copyPart({in.x + in.w, in.y, w - in.x - in.w, in.h}, SDL_BLENDMODE_BLEND);
    copyPart(in, SDL_BLENDMODE_NONE);
    return true;
}

// The generic blitter spends a few nanoseconds a pixel on tinted or blended copies; full-canvas
// layers of one colour or opaque pictures cost a fraction of that through tables. Only on the
// off-screen canvas itself, whose pixels are at hand once the queued draws are done.
bool SdlRenderer::drawByTables(const SurfaceTexture& picture, const Rect& source,
                               const AffineTransform& world, Size quadSize, Color4B modulate,
                               BlendMode blend) {
    // A null texture in a stack of one means that the target is surface_ itself; with a pushed
    // target or a layer on top, its pixels are not there to write to.
    if (!blendTables_ || !surface_ || targets_.size() != 1 || top().texture) return false;
    if (!picture.uniform() && !picture.opaque()) return false;
    if (world.b != 0 || world.c != 0 || world.a <= 0 || world.d <= 0) return false;
    const int w = picture.pixelWidth(), h = picture.pixelHeight();
    // A single colour looks the same from any part of the picture; others must be whole.
    if (!picture.uniform() && (source.minX() != 0 || source.minY() != 0 ||
                               source.size.width != float(w) || source.size.height != float(h)))
        return false;
    if (source.size.width < 1 || source.size.height < 1) return false;
    const TargetEntry& t = top();
    const float x0 = world.tx - t.originX;
    const float x1 = world.a * quadSize.width + world.tx - t.originX;
    const float yTop = float(t.height) - (world.d * quadSize.height + world.ty - t.originY);
    const float yBottom = float(t.height) - (world.ty - t.originY);
    // The bound keeps the conversions to int within range, and NaN fails the comparison too.
    const auto whole = [](float v) { return v == std::floor(v) && std::fabs(v) < 1e6f; };
    if (!whole(x0) || !whole(x1) || !whole(yTop) || !whole(yBottom)) return false;
    const SDL_Rect place{int(x0), int(yTop), int(x1 - x0), int(yBottom - yTop)};
    // The renderer copies 1:1 when the source part has the place's size, else stretches it.
    const bool stretched =
        std::lround(source.size.width) != place.w || std::lround(source.size.height) != place.h;
    // Only a single colour may be stretched; other pictures have to lie pixel on pixel.
    if (!picture.uniform() && (stretched || place.w != w || place.h != h)) return false;
    if (!tableBlitter_) tableBlitter_ = std::make_unique<TableBlitter>();
    // Copies queued earlier must land first, or they would later be painted over what is written
    // here. If the blitter then declines, the flush has changed nothing in the result.
    SDL_RenderFlush(renderer_);
    return tableBlitter_->draw(picture, surface_, place, stretched, modulate, blend);
}

// Unrotated quads go through the plain copy, which the software renderer blits far faster
// than triangles. Mirroring (negative scale or a reversed source) becomes a flip.
UprightDraw SdlRenderer::uprightDraw(const Rect& source, const AffineTransform& world,
                                     Size quadSize) const {
    const TargetEntry& t = top();
    float x0 = world.tx - t.originX;
    float x1 = world.a * quadSize.width + world.tx - t.originX;
    float yBottom = float(t.height) - (world.ty - t.originY);
    float yTop = float(t.height) - (world.d * quadSize.height + world.ty - t.originY);
    UprightDraw draw;
    // With a = -1, width 100 and tx = 150 the edges come out as 150 and 50; swapped they give a
    // place from 50 to 150 and a horizontal flip. A reversed source toggles the flip again, so two
    // mirrorings cancel out.
    if (x1 < x0) std::swap(x0, x1), draw.flipX = !draw.flipX;
    if (yBottom < yTop) std::swap(yTop, yBottom), draw.flipY = !draw.flipY;
    Rect src = source;
    if (src.size.width < 0)
        src = Rect(src.maxX(), src.minY(), -src.size.width, src.size.height),
        draw.flipX = !draw.flipX;
    if (src.size.height < 0)
        src = Rect(src.minX(), src.maxY(), src.size.width, -src.size.height),
        draw.flipY = !draw.flipY;
    // The source is rounded to whole pixels, as SDL takes it, while the place keeps its fractions.
    draw.source = {int(std::lround(src.minX())), int(std::lround(src.minY())),
                   int(std::lround(src.size.width)), int(std::lround(src.size.height))};
    draw.place = {x0, yTop, x1 - x0, yBottom - yTop};
    return draw;
}

void SdlRenderer::drawUpright(SDL_Texture* texture, const UprightDraw& draw) {
    const Color4B modulate = draw.modulate;
    SDL_SetTextureColorMod(texture, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(texture, modulate.a);
    const int flip = (draw.flipX ? SDL_FLIP_HORIZONTAL : 0) | (draw.flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, texture, &draw.source, &draw.place);
    } else {
        SDL_RenderCopyExF(renderer_, texture, &draw.source, &draw.place, 0, nullptr,
                          SDL_RendererFlip(flip));
    }
    // The tint belongs to the texture, which later draws share. It is put back because
    // drawAroundInterior sets only the blend mode and counts on an untinted copy. The blend mode
    // is not put back, so each path sets its own.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

// The generic blitter spends a few nanoseconds a pixel on every blended copy; on the off-screen
// canvas the same pixels are blended here, four at a time.
bool SdlRenderer::drawUprightOwn(const SurfaceTexture& picture, const UprightDraw& draw) {
    if (!blendTables_ || !surface_ || targets_.size() != 1 || top().texture) return false;
    if (!uprightBlitter_) uprightBlitter_ = std::make_unique<UprightBlitter>();
    // From here the surface is written directly, so earlier copies have to be on it.
    SDL_RenderFlush(renderer_);
    return uprightBlitter_->draw(picture.surface(), surface_, draw);
}

// The software renderer rotates a whole picture much faster than it fills triangles, so turned
// quads without skew go through the rotating copy there.
bool SdlRenderer::drawTurned(const Texture& picture, const SurfaceTexture* pixels,
                             const Rect& source, const AffineTransform& world, Size quadSize,
                             Color4B modulate, BlendMode blend) {
    // True means that the draw is dealt with, even when there was nothing to show; false sends it
    // on to the triangles.
    if (source.size.width <= 0 || source.size.height <= 0) return false;
    const float xLength = std::hypot(world.a, world.b);
    const float yLength = std::hypot(world.c, world.d);
    if (xLength == 0 || yLength == 0) return true;  // nothing to see
    // The quad's two axes have to be at right angles, measured against their lengths so that scale
    // plays no part. Different scales along the two axes are fine; skew is not.
    if (std::fabs(world.a * world.c + world.b * world.d) > 1e-4f * xLength * yLength) return false;
    // A negative determinant means a mirrored quad, drawn as a horizontal flip and then a turn.
    // For a = -1, d = 1 the angle is 0 and the flip does it all. A quarter turn to the left (a =
    // 0, b = 1, c = -1, d = 0) gives -90, as SDL counts degrees clockwise.
    const bool mirrored = world.a * world.d - world.b * world.c < 0;
    // Screen y points down: a turn of +angle is clockwise there.
    const double angle = mirrored ? std::atan2(world.b, -world.a) : std::atan2(-world.b, world.a);
    const float w = xLength * quadSize.width, h = yLength * quadSize.height;
    const TargetEntry& t = top();
    Vec2 centre = world.apply({quadSize.width / 2, quadSize.height / 2});
    float cx = centre.x - t.originX, cy = float(t.height) - (centre.y - t.originY);
    // SDL turns a copy about the middle of its place, so the unturned rectangle is laid around the
    // quad's transformed centre.
    SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    SDL_Rect srcRect{int(std::lround(source.minX())), int(std::lround(source.minY())),
                     int(std::lround(source.size.width)), int(std::lround(source.size.height))};
    if (pixels &&
        drawTurnedDirect(*pixels, srcRect, dst, angle * 180.0 / M_PI, mirrored, modulate, blend))
        return true;
    // Reported as dealt with although nothing is drawn: the flag just set has the whole frame made
    // again.
    if (cannotHoldToBox()) return true;
    SDL_Texture* texture = sdlTextureFor(picture);
    if (!texture) return true;  // nothing can draw it
    SDL_SetTextureBlendMode(texture, sdlBlend(blend));
    SDL_SetTextureColorMod(texture, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(texture, modulate.a);
    SDL_RenderCopyExF(renderer_, texture, &srcRect, &dst, angle * 180.0 / M_PI, nullptr,
                      mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return true;
}

// The rotating copy crops, turns and then blends a whole bounding box through the generic
// blitter; on the off-screen canvas one pass straight into its pixels does the same.
bool SdlRenderer::drawTurnedDirect(const SurfaceTexture& picture, const SDL_Rect& source,
                                   const SDL_FRect& place, double degrees, bool mirrored,
                                   Color4B modulate, BlendMode blend) {
    if (!blendTables_ || !surface_ || targets_.size() != 1 || top().texture) return false;
    const auto fits = [](float v) { return std::fabs(v) < 1e6f; };
    if (!fits(place.x) || !fits(place.y) || !fits(place.w) || !fits(place.h)) return false;
    // The renderer keeps whole pixels of the place and turns about the middle of its float size.
    TurnedBlitter::Turn turn;
    turn.source = source;
    // Cut off, not rounded: a width of 20.5 gives a place 20 wide, while the centre stays at
    // 10.25.
    turn.place = {int(place.x), int(place.y), int(place.w), int(place.h)};
    turn.centre = {place.w / 2.0f, place.h / 2.0f};
    turn.degrees = degrees;
    turn.mirrored = mirrored;
    if (!turnedBlitter_) turnedBlitter_ = std::make_unique<TurnedBlitter>();
    SDL_RenderFlush(renderer_);
    return turnedBlitter_->draw(picture, surface_, turn, modulate, blend);
}

void SdlRenderer::fillRect(const AffineTransform& world, Size size, Color4B color,
                           BlendMode blend) {
    if (!renderer_ || targets_.empty() || top().discard || drawsNothing(color, blend)) return;
    if (outsideTarget(world, size)) return;
    // Recorded or made at once on the same terms as drawTexture, so fills and pictures keep their
    // order.
    if (deferring()) {
        frameList_->add({FrameDraw::Kind::Fill, {}, Rect(), world, size, color, blend});
        return;
    }
    touchCanvas();
    fillNow(world, size, color, blend);
}

void SdlRenderer::fillNow(const AffineTransform& world, Size size, Color4B color, BlendMode blend) {
    // Fills are made of triangles, so a single fill that reaches a changed box has the whole frame
    // made anew.
    if (cannotHoldToBox()) return;
    float xy[8];
    toPixels(world, size, xy);
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = {xy[i * 2], xy[i * 2 + 1]};
        vertices[i].color = sdlColor(color);
        vertices[i].tex_coord = {0, 0};
    }
    SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(blend));
    SDL_RenderGeometry(renderer_, nullptr, vertices, 4, kQuadIndices, 6);
}

RefPtr<Texture> SdlRenderer::createTargetTexture(int width, int height) {
    if (!renderer_ || width <= 0 || height <= 0) return {};
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, kCanvasFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        platformLog(LogLevel::Warn, "render", "render target %dx%d failed: %s", width, height,
                    SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // A new target texture has undefined pixels, so it is cleared to transparent before anyone
    // sees it; the current target is bound again afterwards.
    SDL_SetRenderTarget(renderer_, texture);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    bindTop();
    RefPtr<Texture> handle(new TargetTexture(texture, width, height, id_));
    // The handle took a reference of its own; this drops the one from creation, so the texture
    // goes when the last handle does.
    handle->release();
    return handle;
}

bool SdlRenderer::pushTarget(Texture& target) {
    auto* targetTexture = dynamic_cast<TargetTexture*>(&target);
    // On false nothing was pushed, so the caller must not call popTarget for it.
    if (!renderer_ || !targetTexture || targetTexture->rendererId() != id_) return false;
    TargetEntry entry;
    entry.texture = targetTexture->texture();
    entry.width = targetTexture->pixelWidth();
    entry.height = targetTexture->pixelHeight();
    // Keeps the texture alive while it is being drawn into, even if the caller lets go of it.
    entry.keep = RefPtr<Texture>(&target);
    targets_.push_back(entry);
    bindTop();
    return true;
}

void SdlRenderer::popTarget() {
    // The canvas entry is never popped: a stack of one is how the other methods know that they
    // draw on the canvas.
    if (targets_.size() <= 1) {
        platformLog(LogLevel::Warn, "render", "popTarget without a pushed target");
        return;
    }
    targets_.pop_back();
    bindTop();
}

void SdlRenderer::clearTarget(Color4B color) {
    if (!renderer_ || targets_.empty() || top().discard) return;
    // Recorded draws belong before the clear, so they are made first. That closes the list, and
    // the rest of the frame is drawn at once. makeFrame marks the canvas as holding the last
    // frame, which touchCanvas then takes back, so the two cannot change places.
    if (targets_.size() == 1) makeFrame();
    touchCanvas();
    bindTop();
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
}

// The current target in its own layout: a plain copy, where RGBA costs a conversion.
bool SdlRenderer::readTop(std::vector<uint32_t>& argb, int& width, int& height) {
    if (!renderer_ || targets_.empty() || top().discard) return false;
    // Draws still recorded would be missing from the pixels, so they are made first; what follows
    // in this frame is then no longer put off.
    if (targets_.size() == 1) makeFrame();
    bindTop();
    width = top().width;
    height = top().height;
    argb.resize(size_t(width) * height);
    if (SDL_RenderReadPixels(renderer_, nullptr, kCanvasFormat, argb.data(), width * 4) != 0) {
        platformLog(LogLevel::Warn, "render", "reading pixels failed: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!renderer_ || targets_.empty() || top().discard) return false;
    if (targets_.size() == 1) makeFrame();
    bindTop();
    width = top().width;
    height = top().height;
    rgba.assign(size_t(width) * height * 4, 0);
    // RGBA32 means the bytes lie in the order R, G, B, A on every machine.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) !=
        0) {
        platformLog(LogLevel::Warn, "render", "reading pixels failed: %s", SDL_GetError());
        return false;
    }
    return true;
}

RefPtr<Texture> SdlRenderer::layerTexture(int width, int height) {
    // Textures are reused only at exactly the same size and come back with their old pixels;
    // beginMaskedLayer and beginMask clear them.
    for (auto& [texture, inUse] : layerPool_) {
        if (!inUse && texture->pixelWidth() == width && texture->pixelHeight() == height) {
            inUse = true;
            return texture;
        }
    }
    // At 24 entries the first unused one makes room. When all are in use the pool grows past that
    // instead of refusing.
    if (layerPool_.size() >= 24) {
        auto unused =
            std::find_if(layerPool_.begin(), layerPool_.end(), [](auto& e) { return !e.second; });
        if (unused != layerPool_.end()) layerPool_.erase(unused);
    }
    RefPtr<Texture> texture = createTargetTexture(width, height);
    if (texture) layerPool_.emplace_back(texture, true);
    return texture;
}

void SdlRenderer::releaseLayerTexture(const RefPtr<Texture>& texture) {
    for (auto& entry : layerPool_) {
        // A null texture matches no entry, as only textures that were made enter the pool, so
        // callers may pass a layer's missing mask.
        if (entry.first.get() == texture.get()) entry.second = false;
    }
}

void SdlRenderer::beginMaskedLayer(const Rect& bounds) {
    if (targets_.empty()) return;
    // A copy, since pushing onto targets_ below may move the entries.
    const TargetEntry parent = top();
    LayerEntry layer;
    TargetEntry entry;
    // Stays set when the layer lies outside its parent or gets no texture. The entry is pushed all
    // the same, so the later mask and end calls find the stack as they expect, and draws in
    // between are skipped.
    entry.discard = true;
    // Rounded outwards to whole pixels and cut to the parent. On a 640 x 480 canvas, bounds from
    // (10.2, 20) to (50.7, 60) give x from 10 to 51 and y from 20 to 60: a 41 x 40 texture with
    // origin (10, 20) and a pixelRect at (10, 420), counted from the top.
    int x0 = std::max(0, int(std::floor(bounds.minX() - parent.originX)));
    int x1 = std::min(parent.width, int(std::ceil(bounds.maxX() - parent.originX)));
    int y0 = std::max(0, int(std::floor(bounds.minY() - parent.originY)));
    int y1 = std::min(parent.height, int(std::ceil(bounds.maxY() - parent.originY)));
    if (!parent.discard && x1 > x0 && y1 > y0) {
        layer.content = layerTexture(x1 - x0, y1 - y0);
        if (layer.content) {
            entry.discard = false;
            entry.texture = static_cast<TargetTexture*>(layer.content.get())->texture();
            entry.width = x1 - x0;
            entry.height = y1 - y0;
            entry.originX = parent.originX + float(x0);
            entry.originY = parent.originY + float(y0);
            layer.pixelRect =
                Rect(float(x0), float(parent.height - y1), float(x1 - x0), float(y1 - y0));
        }
    }
    layer.contentDepth = targets_.size();
    targets_.push_back(entry);
    layers_.push_back(layer);
    // Does two jobs: it binds the new target and wipes what a pooled texture still holds.
    clearTarget({0, 0, 0, 0});
}

void SdlRenderer::beginMask() {
    if (layers_.empty()) return;
    LayerEntry& layer = layers_.back();
    if (layer.maskStarted) return;
    layer.maskStarted = true;
    // Drops targets that were pushed while the content was drawn and never popped, so the mask
    // always sits right above its content.
    targets_.resize(layer.contentDepth + 1);
    // Starts as a copy of the content's entry: with the same size and origin, mask and content
    // match pixel for pixel.
    TargetEntry entry = targets_[layer.contentDepth];
    if (!entry.discard) {
        layer.mask = layerTexture(entry.width, entry.height);
        if (layer.mask) {
            entry.texture = static_cast<TargetTexture*>(layer.mask.get())->texture();
        } else {
            entry.discard = true;
        }
    }
    targets_.push_back(entry);
    clearTarget({0, 0, 0, 0});
}

void SdlRenderer::endMaskedLayer(float alphaThreshold, bool inverted) {
    finishMaskedLayer(alphaThreshold, inverted, nullptr, nullptr);
}

bool SdlRenderer::endMaskedLayerKept(float alphaThreshold, bool inverted, RefPtr<Texture>& kept,
                                     Rect& placed) {
    return finishMaskedLayer(alphaThreshold, inverted, &kept, &placed);
}

bool SdlRenderer::drawKeptLayer(const Texture& kept, const Rect& placed) {
    auto* layer = dynamic_cast<const KeptLayerTexture*>(&kept);
    if (!renderer_ || targets_.empty() || !layer || layer->rendererId() != id_) return false;
    // Counts as drawn: the layer is good, it just has no visible target. False tells the caller
    // that this result cannot be used here.
    if (top().discard) return true;
    if (deferring()) {
        frameList_->add({FrameDraw::Kind::KeptLayer,
                         RefPtr<Texture>(const_cast<KeptLayerTexture*>(layer)),
                         placed,
                         {},
                         {},
                         {},
                         BlendMode::Alpha});
        return true;
    }
    touchCanvas();
    return drawKeptNow(*layer, placed);
}

bool SdlRenderer::drawKeptNow(const KeptLayerTexture& kept, const Rect& placed) {
    const KeptLayerTexture* layer = &kept;
    const TargetEntry& t = top();
    const int w = layer->pixelWidth(), h = layer->pixelHeight();
    SDL_Rect src{0, 0, w, h};
    // The place is stored in world units from its lower edge. On a canvas 480 high, a layer 40
    // high placed at y = 20 starts at row 480 - 20 - 40 = 420.
    SDL_Rect dst{int(std::lround(placed.minX() - t.originX)),
                 int(std::lround(float(t.height) - (placed.minY() - t.originY) - float(h))), w, h};
    if (blendOntoCanvas(layer->rgba().data(), w, h, dst.x, dst.y)) return true;
    SDL_Texture* copy = layer->textureFor(renderer_);
    if (!copy) return false;
    SDL_RenderCopy(renderer_, copy, &src, &dst);
    return true;
}

// The generic blitter mixes a straight RGBA layer into the canvas at several times the cost of
// the same mix done here; only into the off-screen canvas itself, as with the blend tables.
bool SdlRenderer::blendOntoCanvas(const uint8_t* rgba, int w, int h, int x, int y) {
    if (!blendTables_ || !surface_ || targets_.size() != 1 || top().texture) return false;
    // The blend needs a canvas without pending draws; when it declines, callers use a copy through
    // SDL.
    SDL_RenderFlush(renderer_);
    return blendLayerOnto(surface_, rgba, w, h, x, y);
}

bool SdlRenderer::finishMaskedLayer(float alphaThreshold, bool inverted, RefPtr<Texture>* kept,
                                    Rect* placed) {
    if (layers_.empty()) {
        platformLog(LogLevel::Warn, "render", "endMaskedLayer without a layer");
        return false;
    }
    // Copied before the pop, so its textures are still held while they are read.
    LayerEntry layer = layers_.back();
    layers_.pop_back();
    std::vector<uint32_t> mask, drawn;
    int w = 0, h = 0;
    bool ok = !targets_[layer.contentDepth].discard;
    if (ok && layer.maskStarted && layer.mask) {
        // Cuts the stack so that the mask is on top, as readTop reads the top target. The next two
        // cuts bring up the content and then the parent, which is left as the current target.
        targets_.resize(layer.contentDepth + 2);
        ok = readTop(mask, w, h);
    }
    targets_.resize(layer.contentDepth + 1);
    if (ok) ok = readTop(drawn, w, h);
    targets_.resize(layer.contentDepth);
    // Both go back to the pool once their pixels are read, also when reading failed.
    releaseLayerTexture(layer.content);
    releaseLayerTexture(layer.mask);
    bindTop();
    // Without pixels nothing is drawn or kept; this is also the way out for a layer that was
    // discarded from the start.
    if (!ok) return false;

    std::vector<uint8_t> content = maskedLayer(drawn, mask, alphaThreshold, inverted);
    const TargetEntry& t = top();
    // Turns the pixel place back into world units, undoing the flip of beginMaskedLayer: on a
    // canvas 480 high, row 420 and height 40 give y = 20 again. Stored like this, drawKeptNow can
    // place the layer on a target with another origin.
    const Rect place(t.originX + layer.pixelRect.minX(),
                     t.originY + float(t.height) - layer.pixelRect.minY() - float(h), float(w),
                     float(h));
    // The layer's own targets are gone by now, so this is true when its parent is the canvas of an
    // open frame.
    if (deferring()) {
        // Mixed into the canvas with the frame's other draws, as a kept layer.
        RefPtr<Texture> result(new KeptLayerTexture(w, h, id_, std::move(content)));
        result->release();
        frameList_->add({FrameDraw::Kind::KeptLayer, result, place, {}, {}, {}, BlendMode::Alpha});
        if (!kept) return false;
        *kept = result;
        *placed = place;
        return true;
    }
    touchCanvas();
    const int x = int(layer.pixelRect.minX()), y = int(layer.pixelRect.minY());
    if (!blendOntoCanvas(content.data(), w, h, x, y) && !copyComposite(content, x, y, w, h))
        return false;
    // True is returned only when kept and placed have been filled in. The pixels move into the
    // kept layer after they have been drawn, not before.
    if (!kept) return false;
    *kept = RefPtr<Texture>(new KeptLayerTexture(w, h, id_, std::move(content)));
    (*kept)->release();
    *placed = place;
    return true;
}

bool SdlRenderer::copyComposite(const std::vector<uint8_t>& rgba, int x, int y, int w, int h) {
    // Grows in each direction and never shrinks: after layers of 100 x 50 and 60 x 80 it is 100 x
    // 80. If making it fails, the null pointer brings the next call here again.
    if (!composite_ || compositeW_ < w || compositeH_ < h) {
        if (composite_) SDL_DestroyTexture(composite_);
        compositeW_ = std::max(compositeW_, w);
        compositeH_ = std::max(compositeH_, h);
        composite_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STREAMING, compositeW_, compositeH_);
        if (!composite_) return false;
    }
    // Only the corner that was just written is copied, at the same size, so leftovers of larger
    // layers stay out of sight.
    const SDL_Rect src{0, 0, w, h}, place{x, y, w, h};
    SDL_UpdateTexture(composite_, &src, rgba.data(), w * 4);
    SDL_SetTextureBlendMode(composite_, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, composite_, &src, &place);
    return true;
}

Image SdlRenderer::snapshot() {
    Image image;
    if (!renderer_ || targets_.empty()) return image;
    // Holds references to the pushed targets while the stack is cut down to the canvas. With one
    // entry left, readPixels also makes the recorded draws first. The stack is then put back and
    // its top bound again, so a snapshot can be taken in the middle of a layer.
    std::vector<TargetEntry> saved = targets_;
    targets_.resize(1);
    readPixels(image.rgba, image.width, image.height);
    targets_ = saved;
    bindTop();
    return image;
}

bool SdlRenderer::saveSnapshot(const std::string& path) { return writePng(snapshot(), path); }

}  // namespace engine
