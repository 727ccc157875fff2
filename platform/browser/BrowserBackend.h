#pragma once
// The engine in a web page: a WebGL 2 canvas sized to the page in device pixels, touch,
// mouse and key events from emscripten's HTML5 API, focus and visibility as the app's
// focus, sound through Web Audio. Frames are paced by the browser (requestAnimationFrame), so waiting is a no-op;
// between frames the game does not need, the page's loop rests (see Rest).
#include <functional>
#include <memory>
#include <string>

#include "platform/browser/BrowserClipboard.h"
#include "platform/browser/BrowserFileTransfer.h"
#include "platform/browser/BrowserShareSheet.h"
#include "platform/browser/BrowserVibrator.h"
#include "platform/browser/BrowserInput.h"
#include "platform/browser/WebAudioDevice.h"
#include "platform/engine/scene/Backend.h"
#include "platform/engine/scene/FrameRequest.h"
#include "platform/gl/MotionResolution.h"
#include "platform/gl/Renderer.h"
#include "platform/engine/audio/RecordingAudioDevice.h"

namespace browser {

class BrowserBackend : public engine::Backend {
public:
    struct Options {
        std::string canvas = "#canvas";
        std::string font = "/fonts/DejaVuSans.ttf";
        std::string boldFont = "/fonts/DejaVuSans-Bold.ttf";
        // Samples per pixel for smooth edges; below 1: four, or none on a software renderer.
        int samples = -1;
        bool sound = true;
    };

    BrowserBackend();
    ~BrowserBackend() override;
    BrowserBackend(const BrowserBackend&) = delete;
    BrowserBackend& operator=(const BrowserBackend&) = delete;

    // False with a reason a player can act on when the page has no WebGL 2.
    bool Open(const Options& options, std::string* error);

    double Now() override;
    void PollEvents(engine::InputEvents& out) override;
    int ScreenWidth() const override { return pixelWidth_; }
    int ScreenHeight() const override { return pixelHeight_; }
    void Present(engine::Engine& engine) override;
    engine::AudioDevice& Audio() override;
    engine::Clipboard* SystemClipboard() override { return &clipboard_; }
    engine::ShareSheet* SystemShareSheet() override { return &shareSheet_; }
    engine::FileTransfer* Files() override { return &files_; }
    engine::Vibrator* DeviceVibrator() override { return &vibrator_; }
    // The page's prefers-reduced-motion media query.
    bool PrefersReducedMotion() const override;

    // Called when the page is being hidden or left and the engine must see it now: no
    // frame may follow (a hidden tab gets none).
    void SetUrgentHandler(std::function<void()> handler) { urgent_ = std::move(handler); }
    // The page is going away (pagehide); `persisted`: it may come back from the cache.
    void PageHide(bool persisted);

    // After a frame: the page's loop rests until the game wants its next frame (`wanted`,
    // from Engine::FrameWanted; a timer for a time), or until input, focus, a resize or
    // posted work wakes it. A frame that changed the picture is always followed by one
    // more, so the last picture of a motion is the sharp one and nothing that moved
    // without saying so stops half way.
    void Rest(const engine::FrameRequest& asked);
    // Frames run again from the next animation frame.
    void Wake();
    bool resting() const { return resting_; }
    // The page's loop is ended for good: nothing rests or wakes it any more.
    void EndLoop();

    BrowserInput& input() { return input_; }
    long long framesDrawn() const { return framesDrawn_; }
    std::string rendererName() const { return rendererName_; }

    // A moving picture is drawn at MotionResolution's pixels per CSS pixel: a phone's full
    // ratio of 3 is nine times the pixels of 1, more than a software WebGL fills at 60 frames
    // a second (and the page's compositing of the screen costs the same at any size).
    // Only what a finger moves is drawn smaller, and for this long after it lifts (the snap,
    // the view's glide): a win's spin or a scramble turns under labels a player reads.
    static constexpr double HandsOnSeconds = 0.5;

private:
    void updateSizes();
    void setCanvasSize(int width, int height);
    void applyMovingScale();
    void focus(bool focused);
    // Hidden or left: the game must save now, whatever focus events came before.
    void background();

    std::string canvas_;
    int context_ = 0;
    std::unique_ptr<gldraw::Renderer> renderer_;
    BrowserInput input_;
    WebAudioDevice audio_;
    BrowserClipboard clipboard_;
    BrowserShareSheet shareSheet_;
    BrowserFileTransfer files_;
    BrowserVibrator vibrator_;
    engine::RecordingAudioDevice silent_;
    double start_ = 0.0;
    double touchedAt_ = -1e9;
    double devicePixelRatio_ = 1.0;
    double movedAt_ = -1.0;  // the last moving frame drawn; below 0: the last frame was still
    gldraw::MotionResolution motion_;
    int pixelWidth_ = 1, pixelHeight_ = 1;
    // The canvas's own pixels: the screen's, or fewer while a moving picture is drawn.
    int canvasWidth_ = 0, canvasHeight_ = 0;
    bool resting_ = false;
    bool loopEnded_ = false;
    int wakeTimer_ = 0;
    long long drawnAtRest_ = -1;
    bool resized_ = true;
    bool focused_ = true;
    long long framesDrawn_ = 0;
    std::string rendererName_;
    std::function<void()> urgent_;
};

} // namespace browser
