#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/SystemMotionPreference.h"
#include "platform/desktop/WindowFit.h"
#include "platform/desktop/X11WindowPixels.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>

#include <SDL.h>

#include "platform/gl/GlFunctions.h"
#include "platform/desktop/FrameRest.h"
#include "platform/desktop/PngWriter.h"
#include "platform/desktop/SdlTextRasterizer.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/time/Time.h"
#include "platform/services/Log.h"
#include "platform/services/StartupProfile.h"

namespace desktop {

namespace {

// Asked once, on a thread of its own from the first window's opening (the system is asked
// through another program): the answer holds for the run.
const std::shared_future<bool>& systemReducesMotion() {
    static const std::shared_future<bool> answer = std::async(std::launch::async, SystemPrefersReducedMotion).share();
    return answer;
}

} // namespace

DesktopBackend::DesktopBackend() : silent_([this] { return Now(); }) {
    counterStart_ = SDL_GetPerformanceCounter();
    counterFrequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
}

DesktopBackend::~DesktopBackend() {
    renderer_.reset();  // needs the context
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

double DesktopBackend::RealNow() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - counterStart_) / counterFrequency_;
}

double DesktopBackend::Now() { return script_ ? script_->clock() : RealNow(); }

bool DesktopBackend::Open(const Options& options, std::string* error) {
    systemReducesMotion();
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    sdlStarted_ = true;
    engine::StartupProfile::Mark("window: SDL video");
    // With no display SDL falls back to drawing off screen, and the game would run on for
    // ever with no window; only someone who asks for such a driver gets one.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        // A display that is named but did not answer (a busy X server) gets one more try
        // with its own driver, and a message that names it.
        const char* x11 = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        const bool hasX11 = x11 && *x11, hasWayland = wayland && *wayland;
        bool opened = false;
        if (hasX11 || hasWayland) {
            SDL_VideoQuit();
            opened = SDL_VideoInit(hasX11 ? "x11" : "wayland") == 0;
            if (!opened && error)
                *error = std::string("the display ") + (hasX11 ? x11 : wayland) + " could not be opened (" + SDL_GetError() + ")";
        } else if (error) {
            *error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        }
        if (!opened) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            sdlStarted_ = false;
            return false;
        }
    }

    WindowSize size{options.width, options.height};
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect usable{};
    if (options.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        size = FitWindow(size, {usable.w, usable.h});
        // Centred in the usable area, below its top by the title bar, so no part of the
        // window lies under a panel or off the screen.
        x = usable.x + std::max(0, (usable.w - size.width) / 2);
        y = usable.y + std::max(TitleBarAllowance, (usable.h - size.height + TitleBarAllowance) / 2);
    }

    bool gles = false;
    auto attempt = [&](bool es) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        window_ = SDL_CreateWindow(options.title.c_str(), x, y, std::max(1, size.width), std::max(1, size.height),
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return false;
        context_ = SDL_GL_CreateContext(window_);
        if (context_) return true;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    };
    if (!attempt(false)) {
        gles = true;
        if (!attempt(true)) {
            if (error) *error = std::string("OpenGL 3.3 (or OpenGL ES 3.0) is not available (") + SDL_GetError() + ")";
            return false;
        }
    }
    const char* missing = nullptr;
    if (!gl::Load([](const char* name) { return SDL_GL_GetProcAddress(name); }, &missing)) {
        if (error) *error = std::string("the OpenGL driver lacks ") + (missing ? missing : "a needed function");
        return false;
    }
    if (auto* name = gl::GetString(GL_RENDERER)) rendererName_ = reinterpret_cast<const char*>(name);
    engine::StartupProfile::Mark("window: window and GL context");

    renderer_ = std::make_unique<gldraw::Renderer>();
    std::string why;
    if (!renderer_->Init(gles, std::make_unique<SdlTextRasterizer>(options.font, options.boldFont), &why)) {
        if (error) *error = why;
        return false;
    }
    if (!why.empty()) engine::Log::Error("Labels will be blank: " + why);
    renderer_->SetSamples(options.samples >= 1 ? options.samples : gldraw::Renderer::DefaultSamples(rendererName_));
    ignoreOtherWindows_ = options.ignoreOtherWindows;
    if (options.presentInPart) subBuffer_.Open(window_);

    wakeEvent_ = SDL_RegisterEvents(1);
    if (options.sound) {
        std::string audioError;
        if (!mixer_.Open(&audioError)) engine::Log::Info("Playing without sound: " + audioError);
        engine::StartupProfile::Mark("window: sound device");
    }
    updateSizes();
    return true;
}

void DesktopBackend::updateSizes() {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    pixelWidth_ = std::max(1, pw);
    pixelHeight_ = std::max(1, ph);
    input_.SetSizes(ww, wh, pixelWidth_, pixelHeight_);
}

void DesktopBackend::AttachScriptInput(engine::ScriptedInput* script) {
    script_ = script;
    if (!script_) return;
    script_->SetScreenSize(pixelWidth_, pixelHeight_);
    scriptWidth_ = pixelWidth_;
    scriptHeight_ = pixelHeight_;
}

void DesktopBackend::PollEvents(engine::InputEvents& out) {
    if (recordFrameTimes_) realFrameStart_ = RealNow();
    if (script_) {
        script_->TakeEvents(out);
        if (script_->width() != scriptWidth_ || script_->height() != scriptHeight_) {
            scriptWidth_ = script_->width();
            scriptHeight_ = script_->height();
            // The script speaks in pixels; the window is sized in points.
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            double scale = static_cast<double>(pixelWidth_) / std::max(1, ww);
            SDL_SetWindowSize(window_, std::max(1, static_cast<int>(scriptWidth_ / scale)),
                              std::max(1, static_cast<int>(scriptHeight_ / scale)));
        }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A script says itself when the focus goes, so a run does the same on any display.
        const bool focus = e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                                         e.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
        if ((ignoreOtherWindows_ || script_) && focus) continue;
        if (ignoreOtherWindows_ && e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) continue;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            updateSizes();
        input_.Handle(e, out);
    }
    updateSizes();
}

bool DesktopBackend::PrefersReducedMotion() const { return systemReducesMotion().get(); }

engine::AudioDevice& DesktopBackend::Audio() {
    if (mixer_.isOpen()) return mixer_;
    return silent_;
}

void DesktopBackend::Present(engine::Engine& engine) {
    drewThisFrame_ = false;
    ++stillFrames_;
    wanted_ = engine.FrameWanted();
    if (!wakeHooked_ && wakeEvent_ != static_cast<uint32_t>(-1)) {
        // Work posted from another thread (a leaderboard answer, an ad) ends a rest at once.
        const uint32_t type = wakeEvent_;
        engine.MainThread().SetWake([type] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);
        });
        wakeHooked_ = true;
    }
    if (!window_ || !renderer_) return;
    // An unchanged picture is left on screen: an idle game costs next to nothing.
    // A window shown again has lost its picture; while the view moves it may come back smaller.
    using Redraw = gldraw::Renderer::Redraw;
    const Redraw redraw = alwaysDraw_ || !screenshotPath_.empty() ? Redraw::WholeAtFullSize
                          : exposed_                               ? Redraw::Whole
                                                                   : Redraw::IfChanged;
    exposed_ = false;
    // A swap paces the frames when the vertical sync is on; a copy of a part would not.
    renderer_->SetPresentsInPart(subBuffer_.available() && engine.pacing().vSyncCount <= 0);
    const bool first = framesPresented_ == 0;
    if (first) engine::StartupProfile::Mark("first frame: the game's step");
    if (!renderer_->Draw(engine.scene(), pixelWidth_, pixelHeight_, redraw)) return;
    if (first) engine::StartupProfile::Mark("first frame: drawn");
    const long long frame = engine::Time::frameCount();
    if (!drawnRuns_.empty() && drawnRuns_.back().second == frame - 1) drawnRuns_.back().second = frame;
    else drawnRuns_.push_back({frame, frame});
    ++framesDrawn_;
    drewThisFrame_ = true;
    stillFrames_ = 0;
    if (!screenshotPath_.empty()) {
        std::string why;
        auto pixels = renderer_->ReadPixels(pixelWidth_, pixelHeight_);
        screenshotOk_ = PngWriter::Write(screenshotPath_, pixelWidth_, pixelHeight_, pixels, true, &why);
        if (screenshotOk_) engine::Log::Info("Screenshot saved to " + screenshotPath_);
        else engine::Log::Error("Could not save the screenshot to " + screenshotPath_ + ": " + why);
        screenshotPath_.clear();
    }
    const bool profiling = renderer_->profiling();
    if (profiling) gl::Finish();
    const auto swapStart = gldraw::FrameProfile::Clock::now();
    if (renderer_->presentsInPart() && !renderer_->lastDrawnRects().empty()) {
        subBuffer_.Show(renderer_->lastDrawnRects());
        ++framesShownInPart_;
    } else {
        SDL_GL_SwapWindow(window_);
    }
    const auto swapped = gldraw::FrameProfile::Clock::now();
    // With no frames allowed in the queue, the frame is finished before the next one begins.
    if (engine.pacing().maxQueuedFrames <= 0 || profiling) gl::Finish();
    if (profiling)
        renderer_->profile().Add(gldraw::FrameProfile::Swap, gldraw::FrameProfile::Seconds(swapStart, swapped),
                                 gldraw::FrameProfile::Seconds(swapped, gldraw::FrameProfile::Clock::now()));
    if (framesPresented_++ == 0) {
        firstFrameAt_ = RealNow();
        engine::StartupProfile::Mark("first frame: on screen");
    }
}

std::vector<uint8_t> DesktopBackend::ReadWindowPixels() const {
    return ReadX11WindowPixels(window_, pixelWidth_, pixelHeight_);
}

void DesktopBackend::WaitForNextFrame(const engine::FramePacing& pacing, double frameStart) {
    int interval = std::clamp(pacing.vSyncCount, 0, 4);
    if (interval != swapInterval_) {
        SDL_GL_SetSwapInterval(interval);
        swapInterval_ = interval;
    }
    if (recordFrameTimes_ && realFrameStart_ >= 0.0) frameTimes_.push_back(static_cast<float>((RealNow() - realFrameStart_) * 1000.0));
    if (script_) {
        script_->Step();
        return;
    }
    busySeconds_ += std::max(0.0, Now() - frameStart);
    if (interval > 0 || pacing.targetFrameRate <= 0) {
        nextDeadline_ = -1.0;
        return;
    }
    // Deadlines follow each other at the target period, so the oversleep of one frame is made
    // up by the next and the average rate is the target; a frame that ran late starts afresh.
    const double period = 1.0 / pacing.targetFrameRate;
    double now = Now();
    const FrameRest rest = alwaysDraw_ || !restWhenIdle_ ? FrameRest{} : FrameRest::After(wanted_, drewThisFrame_, stillFrames_, frameStart, period);
    if (rest.kind != FrameRest::Kind::Pace) {
        nextDeadline_ = -1.0;
        if (rest.kind == FrameRest::Kind::UntilEvent) {
            // Not for ever: a quit signal (Ctrl+C) sends no event, and is seen within this.
            SDL_WaitEventTimeout(nullptr, 250);
        } else if (const double wait = rest.until - now; wait > 0.0) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000.0)));
        }
        // Woken by an event: still no sooner than the pacing allows.
        const double early = frameStart + period - Now();
        if (early > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(early));
        return;
    }
    if (nextDeadline_ < 0.0 || nextDeadline_ < now - period) nextDeadline_ = std::max(frameStart, now - period);
    nextDeadline_ += period;
    double wait = nextDeadline_ - now;
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

} // namespace desktop
