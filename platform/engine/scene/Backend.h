#pragma once
// What the engine needs from a host: a clock, input events, a screen, presenting a frame,
// pacing, and an audio device. The headless backend drives all of it from scripts and a
// virtual clock; the desktop backend from SDL2 and OpenGL.
#include "platform/engine/input/Input.h"
#include "platform/engine/time/Time.h"

namespace engine {

class AudioDevice;
class Clipboard;
class Engine;
class FileTransfer;
class ShareSheet;
class Vibrator;

class Backend {
public:
    virtual ~Backend() = default;
    // Seconds since start on a monotonic clock.
    virtual double Now() = 0;
    // Everything that happened since the last call.
    virtual void PollEvents(InputEvents& out) = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // Draws the scene as it stands after the frame's updates.
    virtual void Present(Engine&) {}
    // Returns when the next frame should start; `frameStart` is Now() at the frame's start.
    virtual void WaitForNextFrame(const FramePacing&, double /*frameStart*/) {}
    virtual AudioDevice& Audio() = 0;
    // The host's clipboard, if it has one.
    virtual Clipboard* SystemClipboard() { return nullptr; }
    // The system's share sheet, if it has one.
    virtual ShareSheet* SystemShareSheet() { return nullptr; }
    // Files handed to the player and taken back, if the host can.
    virtual FileTransfer* Files() { return nullptr; }
    // The device's buzz, if it has one.
    virtual Vibrator* DeviceVibrator() { return nullptr; }
    // The system asks apps for less animation (the desktop's or the browser's own setting).
    virtual bool PrefersReducedMotion() const { return false; }
};

} // namespace engine
