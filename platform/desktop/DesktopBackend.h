#pragma once
// The engine on a desktop: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0
// where that is all there is), SDL2_mixer sound, mouse, touch and keys, and frame pacing by
// sleeping to the target rate.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/MixerAudioDevice.h"
#include "platform/desktop/FolderFileTransfer.h"
#include "platform/desktop/SdlClipboard.h"
#include "platform/gl/Renderer.h"
#include "platform/desktop/SdlInput.h"
#include "platform/desktop/SubBufferPresent.h"
#include "platform/engine/scene/Backend.h"
#include "platform/engine/scene/FrameRequest.h"
#include "platform/engine/audio/RecordingAudioDevice.h"
#include "platform/engine/script/ScriptedInput.h"

struct SDL_Window;

namespace desktop {

class DesktopBackend : public engine::Backend {
public:
    struct Options {
        int width = 720;    // window size in points
        int height = 1280;
        // Shrinks the size, keeping its shape, to fit the usable area of the display the
        // window opens on (the first window of a player who gave no size).
        bool fitDisplay = false;
        std::string title = "Zorvek's Sphere";
        std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        bool sound = true;
        // Samples per pixel for smooth edges, at most what the GL offers; 1: none. Below
        // 1: four on a graphics card, none on a software renderer, which could not keep
        // the frame rate with them (outlines are still smoothed there).
        int samples = -1;
        // On a display shared with other programs' windows that come and go (tests run side by
        // side): being covered, uncovered or losing the focus to them is not heard, so no
        // whole redraw and no pause comes of it.
        bool ignoreOtherWindows = false;
        // A frame drawn again in a few places is shown only there, where the window can (a
        // copy of part of the back buffer, no swap); off, every drawn frame is swapped whole.
        bool presentInPart = true;
    };

    DesktopBackend();
    ~DesktopBackend() override;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // False with a reason a player can act on when there is no window or no usable OpenGL.
    bool Open(const Options& options, std::string* error);

    double Now() override;
    void PollEvents(engine::InputEvents& out) override;
    int ScreenWidth() const override { return pixelWidth_; }
    int ScreenHeight() const override { return pixelHeight_; }
    void Present(engine::Engine& engine) override;
    void WaitForNextFrame(const engine::FramePacing& pacing, double frameStart) override;
    engine::AudioDevice& Audio() override;
    engine::Clipboard* SystemClipboard() override { return &clipboard_; }
    bool PrefersReducedMotion() const override;
    // The player's files (a backup) go to this folder; none until it is set.
    void SetFilesFolder(const std::string& folder) { files_ = std::make_unique<FolderFileTransfer>(folder); }
    engine::FileTransfer* Files() override { return files_.get(); }

    // Scripted input: events queued on `script` reach the game before the window's own, and
    // a screen size set there resizes the window. The game then runs on the script's clock,
    // one frame step per frame without waiting, so a script plays the same on any machine.
    // Attach before the engine starts.
    void AttachScriptInput(engine::ScriptedInput* script);

    // Time between a frame's start and the end of its drawing, summed over all frames:
    // what the frames cost without the pacing's sleep.
    double busySeconds() const { return busySeconds_; }

    // Wall-clock milliseconds of every frame from its input to the end of its drawing (the
    // pacing's wait left out), from now on; for measuring.
    void RecordFrameTimes(bool on) { recordFrameTimes_ = on; }
    const std::vector<float>& frameTimes() const { return frameTimes_; }

    // Written from the next presented frame; the result is logged.
    void RequestScreenshot(const std::string& path) { screenshotPath_ = path; }
    bool screenshotPending() const { return !screenshotPath_.empty(); }
    bool lastScreenshotOk() const { return screenshotOk_; }
    long long framesPresented() const { return framesPresented_; }
    // Frames whose picture differed from the one on screen, and so were drawn.
    long long framesDrawn() const { return framesDrawn_; }
    // Pixels drawn again over all drawn frames: a frame that changed in a few places
    // redraws only those.
    long long pixelsDrawn() const { return renderer_ ? renderer_->pixelsDrawn() : 0; }
    long long lastPixelsDrawn() const { return renderer_ ? renderer_->lastPixelsDrawn() : 0; }
    // The picture last drawn, bottom row first, RGBA.
    std::vector<uint8_t> ReadPixels() const {
        return renderer_ ? renderer_->ReadPixels(pixelWidth_, pixelHeight_) : std::vector<uint8_t>{};
    }
    // Drawn frames shown only where they changed, without a swap.
    long long framesShownInPart() const { return framesShownInPart_; }
    bool showsInPart() const { return subBuffer_.available(); }
    // What the window shows on the screen, bottom row first, RGBA (not the kept picture);
    // empty where that cannot be read (not an X window).
    std::vector<uint8_t> ReadWindowPixels() const;
    // The engine's frames that were drawn, as runs of consecutive frames (first, last).
    const std::vector<std::pair<long long, long long>>& drawnRuns() const { return drawnRuns_; }
    // Between frames that change nothing, sleep until an event or the game's next own step
    // instead of keeping the pacing (FrameRest). Off by default: a caller that runs a number
    // of frames on the wall clock (a test) gets them at the pacing's rate.
    void SetRestWhenIdle(bool on) { restWhenIdle_ = on; }
    // Draws every frame, changed or not: for measuring what a frame costs.
    void SetAlwaysDraw(bool on) { alwaysDraw_ = on; }
    // Seconds of the wall clock since the backend was made, whatever clock the game runs on.
    double RealNow() const;
    // RealNow() when the first frame was on screen; negative before.
    double firstFrameShownAt() const { return firstFrameAt_; }
    std::string rendererName() const { return rendererName_; }
    // Samples per pixel the window got (1: no multisampling).
    int samples() const { return renderer_ ? renderer_->samples() : 1; }
    bool soundOn() const { return mixer_.isOpen(); }
    // The window's renderer, for settings the game does not make (null before Open).
    gldraw::Renderer* renderer() { return renderer_.get(); }

private:
    void updateSizes();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
    std::unique_ptr<gldraw::Renderer> renderer_;
    SdlInput input_;
    MixerAudioDevice mixer_;
    engine::RecordingAudioDevice silent_;
    SdlClipboard clipboard_;
    std::unique_ptr<FolderFileTransfer> files_;
    int pixelWidth_ = 1, pixelHeight_ = 1;
    unsigned long long counterStart_ = 0;
    double counterFrequency_ = 1.0;
    int swapInterval_ = -100;
    double nextDeadline_ = -1.0;
    std::string screenshotPath_;
    bool screenshotOk_ = false;
    long long framesPresented_ = 0;
    long long framesDrawn_ = 0;
    long long framesShownInPart_ = 0;
    SubBufferPresent subBuffer_;
    std::vector<std::pair<long long, long long>> drawnRuns_;
    bool alwaysDraw_ = false;
    bool exposed_ = false;
    bool ignoreOtherWindows_ = false;
    double firstFrameAt_ = -1.0;
    std::string rendererName_;
    engine::ScriptedInput* script_ = nullptr;
    int scriptWidth_ = 0, scriptHeight_ = 0;
    double busySeconds_ = 0.0;
    // What the game asked for after the frame just run, and whether that frame was drawn:
    // between frames that change nothing the loop sleeps until an event or that time.
    engine::FrameRequest wanted_ = engine::FrameRequest::Now();
    bool drewThisFrame_ = false;
    bool restWhenIdle_ = false;
    int stillFrames_ = 0;  // frames in a row that drew nothing
    bool wakeHooked_ = false;
    uint32_t wakeEvent_ = 0;
    bool recordFrameTimes_ = false;
    double realFrameStart_ = -1.0;
    std::vector<float> frameTimes_;
};

} // namespace desktop
