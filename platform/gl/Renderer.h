#pragma once
// Draws the scene with OpenGL (or OpenGL ES 3.0 / WebGL 2): lit meshes from the main camera, glow objects added on top,
// the camera's bloom as a blurred bright pass, then every canvas's images and labels.
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/gl/DirtyRegion.h"
#include "platform/gl/FrameProfile.h"
#include "platform/gl/TextCache.h"

namespace engine {
class Camera;
class Canvas;
struct Color;
class GameObject;
class Graphic;
class Image;
class MeshRenderer;
class Scene;
class Text;
struct Mesh;
}

namespace gldraw {

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current context with the GL functions loaded. `gles`: the context is OpenGL ES 3.0.
    // Without usable fonts labels stay blank: Init succeeds and `error` says why.
    bool Init(bool gles, std::unique_ptr<TextRasterizer> text, std::string* error);
    // Samples per pixel to draw with, for smooth edges; at most what the GL offers, and
    // 1 (none) when it offers none. Call after Init.
    void SetSamples(int samples);
    // Samples per pixel when none are asked for: multisampling on a graphics card, none on a
    // software renderer, where it would cost the frame rate (the outline fade smooths there).
    static int DefaultSamples(const std::string& rendererName);
    int samples() const { return samples_; }
    // Draws into the default framebuffer, `width` x `height` pixels, unless the picture
    // would be the one drawn last (and `force` is false). Returns whether it drew.
    // The picture is kept offscreen between frames, so when only flat user-interface items
    // changed, only the rectangles they cover are drawn again before it is copied out;
    // `Whole` draws it whole, even unchanged (a window's contents were lost), yet smaller while
    // it moves; `WholeAtFullSize` draws it whole at full size (a screenshot, a counted run).
    enum class Redraw { IfChanged, Whole, WholeAtFullSize };
    bool Draw(const engine::Scene& scene, int width, int height, Redraw redraw = Redraw::IfChanged);
    // While the meshes move, draw at `scale` of the size (1: always full size); the first
    // frame after they stop is drawn at full size. Before each drawn frame `resizeOutput`
    // gets the size of the picture about to be drawn, for a window whose buffer can take
    // that size (a page's canvas, stretched over the screen). Items stay placed in screen
    // pixels at every size.
    void SetMovingScale(float scale, std::function<void(int width, int height)> resizeOutput);
    // Whether motion now draws smaller (on by default). Off, moving frames are full size.
    // `hold`: a smaller picture stays smaller through still frames while this is on, so a
    // finger that pauses mid-drag does not bring a full-size frame (and a resized canvas)
    // between moving ones.
    void LowerWhileMoving(bool on, bool hold = false) { lowerWhileMoving_ = on, holdLowered_ = hold; }
    // The last drawn frame was a moving one, drawn at the moving scale.
    bool drewMoving() const { return drewMoving_; }
    // `size` at `scale`, as Draw rounds it.
    static int Scaled(int size, float scale);
    // The size of the last drawn picture.
    int drawnWidth() const { return drawnWidth_; }
    int drawnHeight() const { return drawnHeight_; }
    // Pixels the last drawn frame drew again (width x height for a whole one), and in all.
    long long lastPixelsDrawn() const { return lastPixelsDrawn_; }
    // Where the last drawn frame drew again, when it drew only part of the picture; empty
    // when it drew it whole.
    const std::vector<PixelRect>& lastDrawnRects() const { return lastDrawnRects_; }
    // The window keeps its back buffer between frames and shows a part of it on its own
    // (a copy to the front, no swap): a frame drawn in part is then copied out only where
    // it changed. Off, each frame copies the whole picture, as a swap leaves the back buffer
    // undefined.
    void SetPresentsInPart(bool on) { presentsInPart_ = on; }
    bool presentsInPart() const { return presentsInPart_; }
    long long pixelsDrawn() const { return pixelsDrawn_; }
    // The last drawn picture's pixels, bottom row first, RGBA: from the kept picture when
    // there is one, so it still reads right after the window's buffers were swapped.
    std::vector<uint8_t> ReadPixels(int width, int height) const;
    // Times every pass of every frame from now on (finishing the GL's work after each, so
    // frames get slower); off by default.
    void SetProfiling(bool on) { profiling_ = on; }
    bool profiling() const { return profiling_; }
    FrameProfile& profile() { return profile_; }
    const FrameProfile& profile() const { return profile_; }
    // Drawing leaves out work that changes no pixel (on by default): triangles plainly turned
    // away from the eye never reach the GL, and inside the outlines of meshes and of opaque
    // cards nothing is blended or edge-shaded. Off, everything goes the whole way, to show
    // that the picture is the same.
    void SetShortcuts(bool on) { shortcuts_ = on; }
    // What the last collected frame gave the GL: mesh triangles, the opaque ones among them
    // and of those the ones drawn blended with the outline's fade, and the cards whose faces
    // were drawn apart from their rims.
    struct Work {
        long long triangles = 0, opaqueTriangles = 0, fadedTriangles = 0;
        int cardFaces = 0;
    };
    const Work& lastWork() const { return work_; }


private:
    // The shader's number for a rectangle without rounded corners.
    static constexpr int SharpRectangleShape = 18;
    // Texts drawn smaller than this are mid-animation, not laid out, and go unreported.
    static constexpr int SmallestJudgedTextPx = 6;
    bool coversScreen(const std::array<engine::Vector2, 4>& corners) const;
    int screenWidth_ = 0, screenHeight_ = 0;
    // Meshes are put together in world space each frame, one draw per kind of pass: a
    // software renderer pays far more per draw than per vertex.
    struct Batch {
        std::vector<float> vertices;  // position, normal, colour, kind
        std::vector<uint32_t> indices;
        void clear() { vertices.clear(); indices.clear(); }
    };
    struct Target {
        unsigned fbo = 0, texture = 0, depth = 0;
        int width = 0, height = 0;
    };

    // `defines` go between the version line and the fragment shader's source.
    unsigned program(const char* vertex, const char* fragment, std::string* error, const char* defines = "");
    // One user-interface quad with what its draw needs.
    struct UiQuad {
        float vertices[16];  // four corners: x, y, u, v; strip order
        int mode = 0, icon = 0, fillMethod = 0;
        float color[4] = {1, 1, 1, 1};
        float size[2] = {0, 0};
        float fill = 1.0f;
        unsigned texture = 0;
        size_t text = 0;  // which text the texture holds
    };
    // What the mesh passes need besides the batch.
    struct View {
        float viewProjection[16] = {};
        float camera[3] = {};
        float lightDirections[6] = {};
        float lightColors[6] = {};
        // Index ranges: opaque inner triangles, the opaque rest, blended, glow.
        size_t ranges[5] = {};
        float bloomIntensity = 0.0f, bloomThreshold = 0.0f;
    };

    // Adds the renderer's triangles, unless `cullFrom` is set and every surface of it faces
    // away from that point (the far side of the sphere): a software renderer pays for each
    // triangle it is given, even one it then culls. With `inner` as well, its triangles that
    // face away are left out and those well inside the outline go to `inner`. Returns whether
    // it added them.
    struct CachedRenderer;
    bool append(Batch& batch, const engine::MeshRenderer& renderer, CachedRenderer& cached,
                const float* cullFrom = nullptr, std::vector<uint32_t>* inner = nullptr);
    // The renderer's cached triangles, brought up to date with its pose, mesh and colour;
    // null for a renderer with nothing to draw.
    CachedRenderer* refresh(const engine::MeshRenderer& renderer);
    // The least a corner's normal faces the eye (the cosine) for its triangle to be inner: the
    // outline's fade then ends many pixels away, however small the sphere is drawn.
    static constexpr float InnerFacing = 0.5f;
    void collectMeshes(const engine::Scene& scene, const engine::Camera& camera, int width, int height);
    // Only what reaches into `clip`, when given.
    void submitMeshes(const PixelRect* clip = nullptr);
    // The screen rectangle (min x, min y, max x, max y) of a world-space box; false when it
    // cannot be bounded (a corner behind the eye).
    bool onScreen(const float* low, const float* high, int width, int height, float out[4]) const;
    // Each renderer's triangles in the batch, in batch order, and where they fall on screen.
    struct Span {
        size_t first = 0, last = 0;
        float screen[4] = {};
        bool bounded = false;
    };
    std::vector<Span> spans_;
    // The bright parts of scene_ blurred (unless `blur` is false: the last ones are kept),
    // then both laid into `target`.
    void drawBloom(float intensity, float threshold, int width, int height, unsigned target, bool blur);
    void collectCanvases(const engine::Scene& scene);
    // Only the quads that reach into `clip`, when given: a software renderer pays for each
    // draw even where the scissor then leaves nothing of it. Only quads `from` to `to` (not
    // included) of the draw list.
    void submitCanvases(int width, int height, const PixelRect* clip = nullptr, size_t from = 0,
                        size_t to = static_cast<size_t>(-1));
    // The quads' vertices, their strips around opaque cards and the cards' faces, once a frame.
    bool quadsUploaded_ = false;
    static PixelRect bounds(const UiQuad& q, int pad);
    // The pixels an opaque, upright card or plain rectangle paints over whatever lies
    // beneath; false for any other quad.
    static bool opaqueMiddle(const UiQuad& card, PixelRect& middle);
    void drawGraphic(const engine::Graphic& g);
    void resizeTarget(Target& t, int width, int height, bool withDepth);
    // Everything in the frame, into `target`, or what reaches into `clip` (the scissor); with
    // bloom and a clip the meshes' kept picture and bloom are laid over again, not redrawn.
    // Of the user interface only quads `from` to `to` (not included).
    void paint(unsigned target, const engine::Color& background, bool bloom, const PixelRect* clip, int width, int height,
               size_t from = 0, size_t to = static_cast<size_t>(-1));
    // A frame in which items only changed colour (a glow that breathes) over a picture that
    // otherwise stands: beneath the lowest changed item in each of the region's places the
    // picture is the same from step to step, so it is kept aside once and put back at every
    // step, and only the changed items and what lies over them are drawn again. Returns
    // false, having drawn nothing, when the frame is not such a frame.
    bool paintOverKeptUnder(const DirtyRegion& region, const engine::Color& background, int width, int height);
    // What uiChanges found: the changed items differ from the drawn ones in colour alone.
    bool coloursOnly_ = false;
    // What lies beneath the changed items in each place, kept in `under_` at (atX, atY): the
    // place, the first item not in it, and a signature of everything that decided its pixels.
    struct UnderPlace {
        PixelRect rect;
        size_t first = 0;
        uint64_t key = 0;
        int atX = 0, atY = 0;
    };
    std::vector<UnderPlace> underPlaces_;
    Target under_;
    // This frame's signature of everything but the user interface.
    uint64_t frameBase_ = 0;
    // Where this frame's user interface differs from the last drawn one. False when the
    // rest of the picture changed too, or the items differ in a way not worth tracking.
    bool uiChanges(DirtyRegion& region);
    // Leaves out of the region what an opaque card drawn over all the changed items paints
    // over anyway (their glow around it, the meshes behind it). Always true.
    bool cutUnderCards(DirtyRegion& region) const;
    // Where the meshes that changed since the last drawn frame lay then and lie now, on a
    // `width` x `height` screen; false when that cannot be bounded (a corner behind the eye).
    bool meshChanges(DirtyRegion& region, int width, int height) const;
    void freeTarget(Target& t);

    bool gles_ = false;
    bool ready_ = false;
    // The mesh shader whole, and without the outline's fade for the inner triangles.
    unsigned meshProgram_ = 0, meshInnerProgram_ = 0, glowProgram_ = 0, brightProgram_ = 0, blurProgram_ = 0, compositeProgram_ = 0;
    // The meshes' programs are made on the first frame that draws meshes, the bloom's on the
    // first that blooms: the menu needs neither, and its first frame comes sooner. False
    // (logged once) when one does not compile.
    bool worldProgram(unsigned& id, const char* vertex, const char* fragment, const char* defines = "");
    bool worldProgramFailed_ = false;
    // Labels, plain rectangles (cards, veils, backdrops) and icons: each pays only for its
    // own shading.
    struct UiProgram {
        unsigned id = 0;
        int screen = -1, icon = -1, color = -1, size = -1, fillMethod = -1, fill = -1, texture = -1;
    };
    UiProgram uiText_, uiRectangle_, uiIcon_, uiShadow_, uiCard_, uiCardFace_;
    bool makeUiProgram(UiProgram& p, const char* defines, std::string* error);
    unsigned emptyVao_ = 0, uiVao_ = 0, uiVbo_ = 0;
    Target scene_, bloomA_, bloomB_;
    // The picture as last drawn, copied to the window each drawn frame: the window's own
    // buffer is undefined after a swap (and a page's after compositing).
    Target picture_;
    // Drawn into with several samples per pixel, then resolved onto the window.
    struct MultisampleTarget {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    } multisample_;
    int samples_ = 1;
    bool resizeMultisample(int width, int height);
    void freeMultisample();
    // What a renderer added last time, reused while its pose, mesh and colour stay the same
    // (most of the sphere stands still most of the time).
    struct CachedRenderer {
        float matrix[16] = {};
        const engine::Mesh* mesh = nullptr;
        uint64_t version = 0;
        float color[4] = {};
        int kind = -1;
        std::vector<float> vertices;
        std::vector<uint32_t> indices;  // from 0, into the distinct corners
        std::vector<float> faces;       // per triangle: its normal, not normalised
        // The mesh's distinct corners (an index into its vertices each), for the mesh and
        // version named here; `indices` are over them.
        const engine::Mesh* weldMesh = nullptr;
        uint64_t weldVersion = 0;
        size_t weldVertices = 0, weldIndices = 0;
        std::vector<uint32_t> corners;
        long long lastUsed = 0;
        // New for every rebuild: a renderer whose stamp is the same has not changed.
        uint64_t stamp = 0;
        float low[3] = {}, high[3] = {};  // world-space bounds of the vertices
    };
    uint64_t nextStamp_ = 0;
    // A renderer as one frame drew it, in the order of the renderers' addresses.
    struct DrawnMesh {
        const engine::MeshRenderer* renderer = nullptr;
        uint64_t stamp = 0;
        int pass = 0;  // opaque, blended, glow
        float low[3] = {}, high[3] = {};
        bool operator==(const DrawnMesh& o) const {
            return renderer == o.renderer && stamp == o.stamp && pass == o.pass;
        }
    };
    std::vector<DrawnMesh> meshes_, drawnMeshes_;
    // The view of the last drawn frame: the meshes' screen places hold only while it holds.
    float drawnViewProjection_[16] = {};
    // Of the camera, the lights and the frame's own values.
    uint64_t drawnViewSignature_ = 0;
    // The meshes stood still in the frame before this one, drawn or not: a change after such
    // a rest is a step (a slow turn), not a motion in progress.
    bool meshesRested_ = false;
    uint64_t lastBaseSignature_ = 0;
    std::vector<PixelRect> lastDrawnRects_;
    bool presentsInPart_ = false;
    // The batch as last put together, for the renderers, eye and screen whose signature is
    // `batchKey_`, with its index ranges and counts; and the batch the GL's buffers hold, so
    // that a frame drawn in several places, or a batch unchanged since, is sent once.
    bool batchKept_ = false, batchInBuffers_ = false;
    uint64_t batchKey_ = 0, uploadedKey_ = 0;
    size_t keptRanges_[5] = {};
    Work keptWork_;
    // What uiChanges found: with the same items as last drawn, each changed one (by its place
    // in the draw list) and where it was and is; else the first of the unchanged items at the
    // end of the list.
    bool sameItems_ = true;
    std::vector<std::pair<size_t, PixelRect>> changed_;
    size_t changedBelow_ = 0;
    std::unordered_map<const engine::MeshRenderer*, CachedRenderer> cache_;
    unsigned meshVao_ = 0, meshVbo_ = 0, meshIbo_ = 0;
    Batch batch_;
    std::vector<uint32_t> innerIndices_;
    View view_;
    uint64_t drawnSignature_ = 0;
    // Of everything but the user interface.
    uint64_t drawnBaseSignature_ = 0;
    bool drawnOnce_ = false;
    int drawnWidth_ = 0, drawnHeight_ = 0;
    float movingScale_ = 1.0f;
    bool lowerWhileMoving_ = true;
    bool drewMoving_ = false;
    bool holdLowered_ = false;
    std::function<void(int, int)> resizeOutput_;
    // The framebuffer that holds the last drawn picture; 0: none does.
    unsigned keptTarget_ = 0;
    long long lastPixelsDrawn_ = 0, pixelsDrawn_ = 0;
    std::vector<UiQuad> quads_, drawnQuads_;
    std::vector<float> quadVertices_;
    // Per quad: the first vertex of the ring an opaque card above it leaves, -1 when it is
    // drawn whole, -2 when a card hides all of it.
    std::vector<int> rings_;
    int uncovered(size_t i);
    // Per quad: an opaque card's rim and corners (first vertex, count, as triangles) and its
    // face, drawn apart; -1 when it is drawn as one.
    struct CardFace {
        int rim = -1, rimCount = 0, face = -1, faceCount = 0;
    };
    std::vector<CardFace> faces_;
    CardFace splitCard(const UiQuad& q);
    TextCache text_;
    std::set<std::string> overflowsReported_;
    bool textReady_ = false;
    long long frame_ = 0;
    bool profiling_ = false;
    FrameProfile profile_;
    bool shortcuts_ = true;
    Work work_;
    // Times one pass while profiling: the GL's earlier work is finished first, so it is
    // not counted to this pass.
    class PassTimer {
    public:
        PassTimer(Renderer& r, FrameProfile::Pass pass);
        ~PassTimer();
        PassTimer(const PassTimer&) = delete;
        PassTimer& operator=(const PassTimer&) = delete;

    private:
        Renderer& r_;
        FrameProfile::Pass pass_;
        FrameProfile::Clock::time_point start_;
    };
};

} // namespace gldraw
