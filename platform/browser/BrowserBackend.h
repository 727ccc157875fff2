#pragma once
// The engine in a web page: a WebGL 2 canvas sized to the page in device pixels, touch,
// mouse and key events from emscripten's HTML5 API, focus and visibility as the app's
// focus, sound through Web Audio. Frames are paced by the browser (requestAnimationFrame), so waiting is a no-op.
#include <functional>
#include <memory>
#include <string>

#include "platform/browser/BrowserClipboard.h"
#include "platform/browser/BrowserInput.h"
#include "platform/browser/WebAudioDevice.h"
#include "platform/engine/scene/Backend.h"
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

    // Called when the page is being hidden or left and the engine must see it now: no
    // frame may follow (a hidden tab gets none).
    void SetUrgentHandler(std::function<void()> handler) { urgent_ = std::move(handler); }
    // The page is going away (pagehide); `persisted`: it may come back from the cache.
    void PageHide(bool persisted);

    BrowserInput& input() { return input_; }
    long long framesDrawn() const { return framesDrawn_; }
    std::string rendererName() const { return rendererName_; }

private:
    void updateSizes();
    void focus(bool focused);
    // Hidden or left: the game must save now, whatever focus events came before.
    void background();

    std::string canvas_;
    int context_ = 0;
    std::unique_ptr<gldraw::Renderer> renderer_;
    BrowserInput input_;
    WebAudioDevice audio_;
    BrowserClipboard clipboard_;
    engine::RecordingAudioDevice silent_;
    double start_ = 0.0;
    int pixelWidth_ = 1, pixelHeight_ = 1;
    bool resized_ = true;
    bool focused_ = true;
    long long framesDrawn_ = 0;
    std::string rendererName_;
    std::function<void()> urgent_;
};

} // namespace browser
