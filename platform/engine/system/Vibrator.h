#pragma once
// A short buzz of the device, for hosts that have one (phones in a browser); elsewhere
// there is none and Pulse does nothing.
#include <vector>

namespace engine {

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void Vibrate(int milliseconds) = 0;

    // Through the running backend's vibrator, if it has one.
    static void Pulse(int milliseconds);
};

// Keeps the length of each pulse, for tests.
class RecordingVibrator : public Vibrator {
public:
    void Vibrate(int milliseconds) override { pulses_.push_back(milliseconds); }
    const std::vector<int>& Pulses() const { return pulses_; }
    void Clear() { pulses_.clear(); }

private:
    std::vector<int> pulses_;
};

} // namespace engine
