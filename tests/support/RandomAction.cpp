/*
 * Converts an action between three forms: the struct, a line of text that people paste, and the
 * commands the harness runs. Text and Parse must agree on each word and on the order of its
 * numbers, or a reported run could not be replayed. Script goes one way and is free to use several
 * commands for one action. The list functions apply Text and Parse piece by piece.
 */
#include "tests/support/RandomAction.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace testing_support {

namespace {
constexpr double FrameMs = 1000.0 / 60.0;  // the harness's frame
}

std::string RandomAction::Text() const {
    std::ostringstream s;
    switch (kind) {
    case Kind::Tap: s << "tap " << x << ' ' << y; break;
    case Kind::DoubleTap: s << "doubletap " << x << ' ' << y << ' ' << amount; break;
    case Kind::Drag: s << "drag " << x << ' ' << y << ' ' << x2 << ' ' << y2 << ' ' << amount; break;
    case Kind::Escape: s << "escape"; break;
    case Kind::Win: s << "win"; break;
    case Kind::Focus: s << "focus " << amount; break;
    case Kind::Restart: s << "restart"; break;
    case Kind::Wait: s << "wait " << amount; break;
    case Kind::Resize: s << "resize " << x << ' ' << y; break;
    }
    return s.str();
}

std::string RandomAction::Script() const {
    std::ostringstream s;
    switch (kind) {
    case Kind::Tap: s << "tap " << x << ' ' << y << '\n'; break;
    case Kind::DoubleTap: {
        // The tap's own last frame is the first frame of the gap.
        const int between = std::max(0, static_cast<int>(std::lround(amount / FrameMs)) - 1);
        s << "tap " << x << ' ' << y << '\n';
        // A gap of 100 ms is 6 frames, so 5 are waited here. 10 ms rounds to 1 frame, which leaves
        // 0 and no wait command.
        if (between > 0) s << "wait " << between << " frames\n";
        s << "tap " << x << ' ' << y << '\n';
        break;
    }
    case Kind::Drag: s << "drag " << x << ' ' << y << ' ' << x2 << ' ' << y2 << ' ' << amount << '\n'; break;
    case Kind::Escape: s << "key Escape\n"; break;
    case Kind::Win: s << "key F12\n"; break;
    case Kind::Focus:
        s << "focus lost\n";
        // With 0 frames away, focus is lost and regained with no wait between.
        if (amount > 0) s << "wait " << amount << " frames\n";
        s << "focus gained\n";
        break;
    case Kind::Restart: break;
    case Kind::Wait: s << "wait " << amount << " frames\n"; break;
    case Kind::Resize: s << "screen " << x << ' ' << y << "\nwait 1 frames\n"; break;
    }
    return s.str();
}

// Blanks around the words do not matter. A missing number, an unknown word or a size that is not
// positive gives nullopt; coordinates are not checked against a screen.
std::optional<RandomAction> RandomAction::Parse(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::string word;
    if (!(in >> word)) return std::nullopt;
    RandomAction a;
    bool ok = true;
    if (word == "tap") { a.kind = Kind::Tap; ok = static_cast<bool>(in >> a.x >> a.y); }
    else if (word == "doubletap") { a.kind = Kind::DoubleTap; ok = static_cast<bool>(in >> a.x >> a.y >> a.amount); }
    else if (word == "drag") { a.kind = Kind::Drag; ok = static_cast<bool>(in >> a.x >> a.y >> a.x2 >> a.y2 >> a.amount); }
    else if (word == "escape") a.kind = Kind::Escape;
    else if (word == "win") a.kind = Kind::Win;
    else if (word == "focus") { a.kind = Kind::Focus; ok = static_cast<bool>(in >> a.amount); }
    else if (word == "restart") a.kind = Kind::Restart;
    else if (word == "wait") { a.kind = Kind::Wait; ok = static_cast<bool>(in >> a.amount); }
    else if (word == "resize") { a.kind = Kind::Resize; ok = static_cast<bool>(in >> a.x >> a.y) && a.x > 0 && a.y > 0; }
    else ok = false;
    // Anything left over makes the line invalid, so "tap 1 2 3" is refused and not read as "tap 1
    // 2".
    std::string rest;
    if (!ok || (in >> rest)) return std::nullopt;
    return a;
}

// An empty result stands both for blank text and for a list with an unreadable piece.
std::vector<RandomAction> ParseActions(std::string_view text) {
    std::vector<RandomAction> out;
    size_t start = 0;
    // start may equal the size: after a closing separator one last empty piece is looked at and
    // skipped, then start passes the size and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find_first_of(";\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        // Blank pieces, as between "; " and a line break, are skipped; \r counts as blank for
        // files with Windows line ends.
        if (piece.find_first_not_of(" \t\r") != std::string_view::npos) {
            if (auto a = RandomAction::Parse(piece)) out.push_back(*a);
            else return {};  // a bad list replays nothing rather than something else
        }
        start = end + 1;
    }
    return out;
}

std::string ActionsText(const std::vector<RandomAction>& actions) {
    std::string s;
    for (const RandomAction& a : actions) {
        if (!s.empty()) s += "; ";
        s += a.Text();
    }
    return s;
}

} // namespace testing_support
