#pragma once
// Runs the engine with a virtual clock and scripted input: every frame takes exactly
// frameTime seconds of real time, and nothing waits.
#include "platform/engine/audio/RecordingAudioDevice.h"
#include "platform/engine/scene/Backend.h"
#include "platform/engine/script/ScriptedInput.h"
#include "platform/engine/system/Clipboard.h"
#include "platform/engine/system/FileTransfer.h"
#include "platform/engine/system/ShareSheet.h"
#include "platform/engine/system/Vibrator.h"

namespace engine {

class HeadlessBackend : public Backend, public ScriptedInput {
public:
    explicit HeadlessBackend(int width = 720, int height = 1280, double frameTime = 1.0 / 60.0);

    double Now() override { return clock(); }
    void PollEvents(InputEvents& out) override { TakeEvents(out); }
    int ScreenWidth() const override { return width(); }
    int ScreenHeight() const override { return height(); }
    void WaitForNextFrame(const FramePacing&, double) override { Step(); }
    AudioDevice& Audio() override { return audio_; }
    RecordingAudioDevice& audio() { return audio_; }
    Clipboard* SystemClipboard() override { return &clipboard_; }
    RecordingClipboard& clipboard() { return clipboard_; }
    // No share sheet unless a test gives one: sharing goes to the clipboard then.
    ShareSheet* SystemShareSheet() override { return shareSheet_; }
    void UseShareSheet(ShareSheet* sheet) { shareSheet_ = sheet; }
    FileTransfer* Files() override { return &files_; }
    RecordingFileTransfer& files() { return files_; }
    Vibrator* DeviceVibrator() override { return &vibrator_; }
    RecordingVibrator& vibrator() { return vibrator_; }
    bool PrefersReducedMotion() const override { return reducedMotion; }
    // What the simulated system asks for.
    bool reducedMotion = false;

private:
    RecordingAudioDevice audio_;
    RecordingClipboard clipboard_;
    RecordingFileTransfer files_;
    RecordingVibrator vibrator_;
    ShareSheet* shareSheet_ = nullptr;
};

} // namespace engine
