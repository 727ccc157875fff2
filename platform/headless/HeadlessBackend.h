#pragma once
// Runs the engine with a virtual clock and scripted input: every frame takes exactly
// frameTime seconds of real time, and nothing waits.
#include "platform/engine/scene/Backend.h"
#include "platform/headless/HeadlessAudioDevice.h"

namespace engine {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(int width = 720, int height = 1280, double frameTime = 1.0 / 60.0);

    double Now() override { return clock_; }
    void PollEvents(InputEvents& out) override;
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    void WaitForNextFrame(const FramePacing&, double) override { clock_ += frameTime_; }
    AudioDevice& Audio() override { return audio_; }
    HeadlessAudioDevice& audio() { return audio_; }

    void SetScreenSize(int width, int height) { width_ = width; height_ = height; }
    void SetFrameTime(double seconds) { frameTime_ = seconds; }
    double frameTime() const { return frameTime_; }
    // Extra real time before the next frame, as a stall would add.
    void AdvanceClock(double seconds) { clock_ += seconds; }

    // Queued for the next frame, in order.
    void PointerDown(int id, Vector2 position);
    void PointerMove(int id, Vector2 position);
    void PointerUp(int id, Vector2 position);
    void PointerCancel(int id);
    // A mouse with no button down moves to the point, or leaves the window.
    void Hover(Vector2 position);
    void HoverLeave();
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void KeyPress(KeyCode key) { KeyDown(key); KeyUp(key); }
    void SetFocus(bool focus);
    void Quit() { pending_.quit = true; }

private:
    int width_, height_;
    double frameTime_;
    double clock_ = 0.0;
    InputEvents pending_;
    HeadlessAudioDevice audio_;
};

} // namespace engine
