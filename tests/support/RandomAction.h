#pragma once
// One thing a random player does, as a line of text that reads like a script command and
// parses back, so a failing run can be pasted into a test and replayed.
//   tap X Y | doubletap X Y GAP_MS | drag X1 Y1 X2 Y2 FRAMES | escape | win
//   focus FRAMES (lost, that long away, regained) | restart (quit, start again) | wait FRAMES
//   resize W H (the phone turned, the address bar slid, the window resized)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct RandomAction {
    enum class Kind { Tap, DoubleTap, Drag, Escape, Win, Focus, Restart, Wait, Resize };
    Kind kind = Kind::Wait;
    int x = 0, y = 0, x2 = 0, y2 = 0;  // resize: the new size in x, y
    int amount = 1;  // gap in ms, drag or wait frames, frames away

    std::string Text() const;
    // The script commands that perform it; empty for restart, which the run does itself.
    std::string Script() const;

    static std::optional<RandomAction> Parse(std::string_view line);
};

// Actions one per line or separated by ';'.
std::vector<RandomAction> ParseActions(std::string_view text);
// The list as one pasteable string: "tap 1 2; escape; ...".
std::string ActionsText(const std::vector<RandomAction>& actions);

} // namespace testing_support
