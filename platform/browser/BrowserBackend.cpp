/*
 * Connects the game to a browser page: it opens a WebGL 2 canvas, turns page events into
 * BrowserInput calls, measures the canvas and draws frames. Open has to succeed first; then
 * PollEvents takes sizes and input, Present draws, and Rest pauses the main loop when nothing
 * changes. Input and resize events call Wake, which resumes a resting loop. Two sizes are kept
 * apart: the full device pixels the game is laid out for, and the canvas's own, which may be
 * smaller while the picture moves.
 */
#include "platform/browser/BrowserBackend.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/browser/PersistentStorage.h"
#include "platform/browser/StbTextRasterizer.h"
#include "platform/engine/scene/Engine.h"
#include "platform/gl/GlFunctions.h"
#include "platform/services/Log.h"

namespace browser {
namespace {

// clang-format off
// What the GPU really is; the plain RENDERER string is masked by the browser.
EM_JS(char*, zs_webgl_renderer, (), {
    var text = "";
    try {
        // Reads the current context, so Open makes it current first. The text is allocated with
        // malloc for the caller to free, and is empty if a lookup throws.
        var gl = GL.currentContext && GL.currentContext.GLctx;
        var ext = gl && gl.getExtension("WEBGL_debug_renderer_info");
        text = gl ? String(gl.getParameter(ext ? ext.UNMASKED_RENDERER_WEBGL : gl.RENDERER)) : "";
    } catch (e) {}
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});
// A new size (the phone turned, the address bar came or went) is laid out and drawn in the
// next frame, even at rest. Listeners of its own, beside any the page has.
EM_JS(void, zs_wake_on_resize, (void* backend), {
    var wake = function() { Module._zs_browser_wake(backend); };
    window.addEventListener("resize", wake);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", wake);
});
// clang-format on

BrowserBackend* self(void* user) { return static_cast<BrowserBackend*>(user); }

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    self(user)->Wake();
    BrowserInput& in = self(user)->input();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did not cause this event.
        if (!t.isChanged) continue;
        const double x = static_cast<double>(t.targetX), y = static_cast<double>(t.targetY);
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: in.TouchStart(t.identifier, x, y); break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: in.TouchMove(t.identifier, x, y); break;
        case EMSCRIPTEN_EVENT_TOUCHEND: in.TouchEnd(t.identifier, x, y, false); break;
        default: in.TouchEnd(t.identifier, x, y, true); break;
        }
    }
    return EM_TRUE;  // no scrolling, zooming or text selection while playing
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    self(user)->Wake();
    BrowserInput& in = self(user)->input();
    const double x = static_cast<double>(e->targetX), y = static_cast<double>(e->targetY);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (e->button == 0) in.MouseDown(x, y);
        break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (e->button == 0) in.MouseUp(x, y);
        break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE: in.MouseMove(x, y); break;
    // A release outside the canvas is not reported to it, so leaving counts as letting go.
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
        in.MouseUp(x, y);
        in.MouseLeave();
        break;
    default: break;
    }
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    self(user)->Wake();
    // EM_TRUE suppresses the browser's own action, so it is returned only when Key answers true;
    // other keys keep working in the page.
    return self(user)->input().Key(e->key, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat) ? EM_TRUE : EM_FALSE;
}

} // namespace

// Has C linkage and is kept by the linker so that the resize listeners can call it as
// Module._zs_browser_wake.
extern "C" EMSCRIPTEN_KEEPALIVE void zs_browser_wake(void* backend) { self(backend)->Wake(); }

BrowserBackend::BrowserBackend() : silent_([this] { return Now(); }) { start_ = emscripten_get_now(); }

BrowserBackend::~BrowserBackend() {
    // The renderer goes first, while its context still exists.
    renderer_.reset();
    if (context_) emscripten_webgl_destroy_context(context_);
}

double BrowserBackend::Now() { return (emscripten_get_now() - start_) / 1000.0; }

bool BrowserBackend::Open(const Options& options, std::string* error) {
    canvas_ = options.canvas;
    const char* c = canvas_.c_str();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;  // the renderer smooths edges itself
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context_ = emscripten_webgl_create_context(c, &attrs);
    // Failure is zero or a negative code; storing 0 keeps the destructor from destroying a context
    // that was not made.
    if (context_ <= 0) {
        context_ = 0;
        if (error) *error = "this browser cannot draw the game (it has no WebGL 2)";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    if (char* name = zs_webgl_renderer()) {
        rendererName_ = name;
        free(name);
    }

    renderer_ = std::make_unique<gldraw::Renderer>();
    std::string why;
    // The reason can be filled in even when Init succeeds: the game then runs on with blank labels
    // and the reason is logged.
    if (!renderer_->Init(true, std::make_unique<StbTextRasterizer>(options.font, options.boldFont), &why)) {
        if (error) *error = why;
        return false;
    }
    if (!why.empty()) engine::Log::Error("Labels will be blank: " + why);
    renderer_->SetSamples(options.samples >= 1 ? options.samples : gldraw::Renderer::DefaultSamples(rendererName_));

    if (options.sound && !audio_.Open()) engine::Log::Info("Playing without sound: this browser has no Web Audio");
    AskForPersistentStorageAtFirstGesture();

    emscripten_set_touchstart_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(c, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(c, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(c, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(c, this, EM_TRUE, onMouse);
    emscripten_set_mouseleave_callback(c, this, EM_TRUE, onMouse);
    // Keys are taken from the window because a canvas gets them only while it has the keyboard
    // focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                 [](int, const EmscriptenFocusEvent*, void* user) {
                                     self(user)->focus(false);
                                     return EM_FALSE;
                                 });
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                  [](int, const EmscriptenFocusEvent*, void* user) {
                                      self(user)->focus(true);
                                      return EM_FALSE;
                                  });
    zs_wake_on_resize(this);
    // A hidden tab gets no more frames: the game must hear of it at once. A blur comes a
    // moment before when the window is left, so the focus may be lost already.
    emscripten_set_visibilitychange_callback(this, EM_TRUE,
                                             [](int, const EmscriptenVisibilityChangeEvent* e, void* user) {
                                                 if (e->hidden) self(user)->background();
                                                 else self(user)->focus(true);
                                                 return EM_FALSE;
                                             });
    updateSizes();
    return true;
}

engine::AudioDevice& BrowserBackend::Audio() {
    if (audio_.isOpen()) return audio_;
    return silent_;
}

void BrowserBackend::focus(bool focused) {
    Wake();
    // One return to the page can arrive twice, as a focus event and as a visibility change; the
    // second is dropped.
    if (focused == focused_) return;
    focused_ = focused;
    input_.Focus(focused);
}

// Sets focused_ itself instead of calling focus(false), which would return early after a blur.
// urgent_ is run at once because no further frame may come.
void BrowserBackend::background() {
    focused_ = false;
    input_.Background();
    if (urgent_) urgent_();
}

// A persisted page may be shown again, so Quit is left out for it. Otherwise Quit comes before
// background, so that it is already recorded when urgent_ runs.
void BrowserBackend::PageHide(bool persisted) {
    if (!persisted) input_.Quit();
    background();
}

void BrowserBackend::updateSizes() {
    double cssW = 1, cssH = 1;
    emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
    const double ratio = std::max(0.25, emscripten_get_device_pixel_ratio());
    // A canvas of 390 by 844 CSS pixels at a ratio of 3 gives 1170 by 2532; a collapsed canvas
    // still gives 1 by 1.
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    if (w != pixelWidth_ || h != pixelHeight_) {
        setCanvasSize(w, h);
        pixelWidth_ = w;
        pixelHeight_ = h;
        resized_ = true;  // a resized canvas is blank until drawn
        devicePixelRatio_ = ratio;
        applyMovingScale();
    }
    // The game's screen is the full device pixels whatever the canvas holds: touches land
    // where they are seen at every drawing size.
    input_.SetSizes(cssW > 0 ? w / cssW : ratio, h);
}

void BrowserBackend::applyMovingScale() {
    if (!renderer_) return;
    // With motion_.ratio() at 1.5 and a device ratio of 3 the scale is 0.5; at a device ratio of 1
    // it is capped at 1.
    renderer_->SetMovingScale(static_cast<float>(std::min(1.0, motion_.ratio() / devicePixelRatio_)),
                              [this](int dw, int dh) { setCanvasSize(dw, dh); });
}

void BrowserBackend::setCanvasSize(int width, int height) {
    // Setting a canvas's size clears it even when the size is the same, so an unchanged size is
    // left alone.
    if (width == canvasWidth_ && height == canvasHeight_) return;
    emscripten_set_canvas_element_size(canvas_.c_str(), width, height);
    canvasWidth_ = width;
    canvasHeight_ = height;
}

void BrowserBackend::Rest(const engine::FrameRequest& asked) {
    // A smaller picture held for the finger is drawn whole once the hands are off.
    const engine::FrameRequest wanted =
        renderer_ && renderer_->drewMoving()
            ? engine::FrameRequest::Sooner(asked, engine::FrameRequest::At(touchedAt_ + HandsOnSeconds, engine::TimeBase::Real))
            : asked;
    // The loop rests only after a pass that drew nothing: if framesDrawn_ went from 41 to 42 since
    // the last call it runs on, and a next call that still finds 42 may pause it.
    const bool drew = framesDrawn_ != drawnAtRest_;
    drawnAtRest_ = framesDrawn_;
    if (drew || wanted.now() || resting_ || loopEnded_) return;
    resting_ = true;
    emscripten_pause_main_loop();
    // A time 0.5 seconds ahead sets a timer of 500 ms. Without a time to wake at, the loop stays
    // paused until an event calls Wake.
    if (wanted.kind == engine::FrameRequest::Kind::At) {
        const double ms = std::max(0.0, (wanted.at - Now()) * 1000.0);
        wakeTimer_ = emscripten_set_timeout([](void* user) { self(user)->Wake(); }, ms, this);
    }
    EM_ASM({ Module.zsResting = true; });
}

// From here on Rest and Wake return early, so neither pauses nor resumes a loop that is over.
void BrowserBackend::EndLoop() {
    loopEnded_ = true;
    if (wakeTimer_) emscripten_clear_timeout(wakeTimer_);
    wakeTimer_ = 0;
    resting_ = false;
}

// Called for every touch, mouse and key event, so it returns at once while the loop runs. The
// timer is cleared so that, after a wake by touch, it does not cut a later rest short.
void BrowserBackend::Wake() {
    if (!resting_ || loopEnded_) return;
    resting_ = false;
    if (wakeTimer_) emscripten_clear_timeout(wakeTimer_);
    wakeTimer_ = 0;
    emscripten_resume_main_loop();
    EM_ASM({ Module.zsResting = false; });
}

void BrowserBackend::PollEvents(engine::InputEvents& out) {
    // A changed size is noticed here, which is why the resize listeners need only wake the loop.
    updateSizes();
    input_.Take(out);
}

void BrowserBackend::Present(engine::Engine& engine) {
    if (!renderer_) return;
    const auto redraw = resized_ ? gldraw::Renderer::Redraw::Whole : gldraw::Renderer::Redraw::IfChanged;
    resized_ = false;
    const double now = Now();
    if (!engine.input().touches().empty()) touchedAt_ = now;
    // Hands count as on for HandsOnSeconds after the last touch, so a short pause between swipes
    // does not end it.
    const bool handsOn = now - touchedAt_ < HandsOnSeconds;
    renderer_->LowerWhileMoving(handsOn, handsOn);
    const bool drawn = renderer_->Draw(engine.scene(), pixelWidth_, pixelHeight_, redraw);
    if (drawn) ++framesDrawn_;
    if (drawn && renderer_->drewMoving()) {
        // movedAt_ is negative when the last pass drew no moving frame, so the first of a run is
        // not measured. Moving frames at 5.000 and 5.020 seconds hand motion_ 0.020, and the scale
        // is applied again only if Frame answers true.
        if (movedAt_ >= 0.0 && motion_.Frame(now - movedAt_)) applyMovingScale();
        movedAt_ = now;
    } else if (movedAt_ >= 0.0) {
        // Ends the run, so that the still time before the next movement is not measured as one
        // slow frame.
        movedAt_ = -1.0;
        motion_.Rest();
    }
}

bool BrowserBackend::PrefersReducedMotion() const {
    // A browser without matchMedia counts as having no such preference.
    return EM_ASM_INT({
        return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
    }) != 0;
}

} // namespace browser
