#pragma once
// How many device pixels per CSS pixel a moving picture is drawn at, learnt from how late
// the frames of a drag come: a phone's GPU keeps the full ratio of 1, a software or weak
// one steps down until the frames keep time, never below a floor that still reads as the
// sphere. What was learnt is kept for the next drag, and tried higher again after a long
// run of frames on time.
#include <algorithm>

namespace gldraw {

class MotionResolution {
public:
    static constexpr double Highest = 1.0, Lowest = 0.5, Step = 0.8;
    // Frames later than this share of the display's interval, on average, step down.
    static constexpr double LateShare = 1.2;
    // Frames this much on time, this many in a row, step up again.
    static constexpr double OnTimeShare = 1.05;
    static constexpr int OnTimeFramesToStepUp = 600;

    explicit MotionResolution(double displayInterval = 1.0 / 60.0) : interval_(displayInterval) {}

    // A frame drawn while the picture moves, `sinceLast` seconds after the one before (which
    // moved too); answers whether the ratio changed.
    bool Frame(double sinceLast) {
        // A hitch (a tab switch, a garbage collection) says nothing of the drawing.
        if (sinceLast <= 0.0 || sinceLast > 0.25) return false;
        average_ = average_ <= 0.0 ? sinceLast : average_ + (sinceLast - average_) * Smoothing;
        ++seen_;
        if (seen_ >= SettleFrames && average_ > interval_ * LateShare && ratio_ > Lowest) {
            ratio_ = std::max(Lowest, ratio_ * Step);
            restart();
            return true;
        }
        onTime_ = sinceLast <= interval_ * OnTimeShare ? onTime_ + 1 : 0;
        if (onTime_ >= OnTimeFramesToStepUp && ratio_ < Highest) {
            ratio_ = std::min(Highest, ratio_ / Step);
            restart();
            return true;
        }
        return false;
    }
    // The picture stopped: the next moving frame has no frame before it to time.
    void Rest() { average_ = 0.0, seen_ = 0; }
    double ratio() const { return ratio_; }

private:
    static constexpr double Smoothing = 0.15;
    // Frames at a new size before it is judged: the first ones still carry the old cost.
    static constexpr int SettleFrames = 8;
    void restart() { average_ = 0.0, seen_ = 0, onTime_ = 0; }

    double interval_;
    double ratio_ = Highest;
    double average_ = 0.0;
    int seen_ = 0, onTime_ = 0;
};

} // namespace gldraw
