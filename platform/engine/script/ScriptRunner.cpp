/*
 * Plays a text script against the engine by feeding simulated input and printing object state. Run
 * splits each line into words and checks it against the verb table, and only if the whole script
 * passes does it execute the commands in order. A row's run function relies on its check having
 * accepted the same words, so it parses numbers again without testing them. Input goes to backend_
 * first and frame() then advances engine_, so that the frame can act on it. Failures come back as
 * a false result and an error string, to which Run adds the script name and line number.
 */
#include "platform/engine/script/ScriptRunner.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/engine/scene/Engine.h"
#include "platform/engine/widgets/EventSystem.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/InspectFormat.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Selectable.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/UIRaycaster.h"
#include "platform/engine/script/ScriptedInput.h"
#include "platform/services/PlayerPrefs.h"

namespace engine {
namespace {

struct KeyName {
    const char* name;
    KeyCode code;
};
// The `key` command's help and its error message list these names by hand, so a key added here has
// to be added to both texts as well.
constexpr KeyName kKeys[] = {{"Escape", KeyCode::Escape}, {"K", KeyCode::K},         {"Z", KeyCode::Z},
                             {"U", KeyCode::U},           {"Space", KeyCode::Space}, {"Return", KeyCode::Return},
                             {"Backspace", KeyCode::Backspace}, {"F1", KeyCode::F1}, {"F2", KeyCode::F2},
                             {"F12", KeyCode::F12}};

// Matching is exact and case-sensitive: \"escape\" is not found. On failure `out` keeps its old
// value.
bool keyByName(const std::string& name, KeyCode& out) {
    for (const KeyName& k : kKeys)
        if (name == k.name) {
            out = k.code;
            return true;
        }
    return false;
}

// The whole word must be a number: \"1.5x\" fails because parsing stops before the end. from_chars
// also accepts \"inf\" and \"nan\", which isfinite then turns away, so coordinates and durations
// stay finite.
bool parseFloat(const std::string& s, float& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// Whole words only, so \"3.0\" and \"3px\" fail, and so does a value too large for int. `out` is
// then either unchanged or holds the digits read before the stray text.
bool parseInt(const std::string& s, int& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

// Splits on blanks; "double quotes" keep blanks inside a word. False on an open quote.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    std::string cur;
    bool inQuote = false, have = false;
    for (char ch : line) {
        // Tested before the other cases so that '#' and blanks inside quotes are plain text.
        if (inQuote) {
            if (ch == '"') inQuote = false;
            else cur += ch;
        } else if (ch == '"') {
            inQuote = true;
            // Marks a word as begun even if nothing follows, so \"\" gives an empty word instead
            // of vanishing. Quotes may also open mid-word: \"Main Menu\"/Play is the single word
            // Main Menu/Play.
            have = true;
        } else if (ch == '#') {
            // Ends the line even in the middle of a word: abc#d leaves abc, which is added after
            // the loop.
            break;
        } else if (ch == ' ' || ch == '\t' || ch == '\r') {
            // Runs of blanks add nothing, because `have` is false after the first one. Counting
            // '\\r' as a blank lets scripts with Windows line ends work.
            if (have) words.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += ch;
            have = true;
        }
    }
    if (inQuote) return false;
    if (have) words.push_back(cur);
    return true;
}

std::string vec(Vector2 p) { return InspectFormat::Of(p); }

} // namespace

// Only pointers are kept, so the engine, the backend and both streams must outlive the runner.
ScriptRunner::ScriptRunner(Engine& engine, ScriptedInput& backend, std::ostream& out, std::ostream& err)
    : engine_(&engine), backend_(&backend), out_(&out), err_(&err) {}

ScriptRunner::ScriptRunner(Engine& engine, ScriptedInput& backend, std::ostream& out)
    : ScriptRunner(engine, backend, out, std::cerr) {}

bool ScriptRunner::RunString(std::string_view script, std::string_view scriptName) {
    std::istringstream in{std::string(script)};
    return Run(in, scriptName);
}

bool ScriptRunner::RunFile(const std::string& path) {
    // A folder opens as a stream that simply has no lines: a run of nothing that succeeds.
    struct stat st {};
    // When stat itself fails, for instance on a missing path, control falls through to the open
    // below, which reports the error.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *err_ << path << ": is not a script file (" << (S_ISDIR(st.st_mode) ? "a folder" : "not a plain file") << ")\n";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        *err_ << path << ": cannot read the script file\n";
        return false;
    }
    return Run(in, path);
}

bool ScriptRunner::Run(std::istream& script, std::string_view scriptName) {
    std::vector<Command> commands;
    bool ok = true;
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Counts blank and comment lines too, so that messages give the line an editor shows.
        ++number;
        Command c;
        c.line = number;
        if (!splitWords(line, c.words)) {
            *err_ << scriptName << ":" << number << ": unclosed quote\n";
            // Reading goes on after a bad line, so one run reports all the faulty lines and not
            // just the first.
            ok = false;
            continue;
        }
        if (c.words.empty()) continue;
        std::string error;
        if (!check(c, error)) {
            *err_ << scriptName << ":" << number << ": " << error << "\n";
            ok = false;
            continue;
        }
        // Reached only by lines that passed check; the second loop and the run functions depend on
        // that.
        commands.push_back(std::move(c));
    }
    if (!ok) return false;
    for (const Command& c : commands) {
        std::string error;
        if (!execute(c, error)) {
            *err_ << scriptName << ":" << c.line << ": " << error << "\n";
            // The first failure ends the run, since later commands may build on the state this one
            // should have produced. Effects of earlier commands remain.
            return false;
        }
    }
    out_->flush();
    return true;
}

namespace {

using Words = std::vector<std::string>;

// True means a bad word was found, the opposite sense to fingerOk and pointOk. The words from
// `from` on must exist; check() makes sure of it by testing the word count first.
bool notANumber(const Words& w, size_t from, size_t count, std::string& error) {
    for (size_t i = from; i < from + count; ++i) {
        float f;
        if (!parseFloat(w[i], f)) {
            error = "'" + w[i] + "' is not a number";
            return true;
        }
    }
    return false;
}

bool fingerOk(const Words& w, size_t at, std::string& error) {
    // The finger is optional, so a missing word passes here and fingerAt later supplies 0.
    if (w.size() <= at) return true;
    int f;
    if (!parseInt(w[at], f) || f < 0) {
        error = "finger must be a whole number from 0, not '" + w[at] + "'";
        return false;
    }
    return true;
}

// Word 0 is the command name, so X and Y are words 1 and 2 and the finger is word 3.
bool pointOk(const Words& w, std::string& error) { return !notANumber(w, 1, 2, error) && fingerOk(w, 3, error); }

// Meant for words a check has already accepted; the parse result is ignored, and a word that does
// not parse would count as 0.
float number(const Words& w, size_t i) {
    float f = 0.0f;
    parseFloat(w[i], f);
    return f;
}

int fingerAt(const Words& w, size_t i) {
    int f = 0;
    if (w.size() > i) parseInt(w[i], f);
    return f;
}

} // namespace

// One row per command: its name, its words after the name (counted from minWords to
// maxWords), its usage and help lines, what else its words must be, and what it does.
// The check runs over the whole script before the first action.
struct ScriptRunner::Verb {
    const char* name;
    // The name itself is not counted: `tap 10 20` has 2 words, within tap's 2 to 3.
    size_t minWords, maxWords;
    const char* usage;
    const char* help;
    bool (*check)(const Words& w, std::string& error);  // none: the count is all
    // Returning false stops the script, so `error` has to be filled in first. These are plain
    // function pointers, so the table's lambdas capture nothing and get the runner as `r`.
    bool (*run)(ScriptRunner& r, const Words& w, std::string& error);
};

const std::vector<ScriptRunner::Verb>& ScriptRunner::verbs() {
    // The largest size_t, so the upper bound on the word count cannot fail.
    constexpr size_t any = static_cast<size_t>(-1);
    // Built once, on the first call, and kept until the program ends, so the Verb pointers handed
    // out by verb() stay valid.
    static const std::vector<Verb> table = {
        {"down", 2, 3, "down X Y [FINGER]", "touch down, then one frame", pointOk,
         [](ScriptRunner& r, const Words& w, std::string&) {
             // The backend is told first and the frame runs after; the other way round, the frame
             // would pass without this input.
             r.backend_->PointerDown(fingerAt(w, 3), {number(w, 1), number(w, 2)});
             r.frame();
             return true;
         }},
        {"move", 2, 3, "move X Y [FINGER]", "touch moves, then one frame", pointOk,
         [](ScriptRunner& r, const Words& w, std::string&) {
             r.backend_->PointerMove(fingerAt(w, 3), {number(w, 1), number(w, 2)});
             r.frame();
             return true;
         }},
        {"up", 2, 3, "up X Y [FINGER]", "touch lifts, then one frame", pointOk,
         [](ScriptRunner& r, const Words& w, std::string&) {
             r.backend_->PointerUp(fingerAt(w, 3), {number(w, 1), number(w, 2)});
             r.frame();
             return true;
         }},
        {"cancel", 0, 1, "cancel [FINGER]", "touch is cancelled, then one frame",
         [](const Words& w, std::string& error) { return fingerOk(w, 1, error); },
         [](ScriptRunner& r, const Words& w, std::string&) {
             r.backend_->PointerCancel(fingerAt(w, 1));
             r.frame();
             return true;
         }},
        {"tap", 2, 3, "tap X Y [FINGER]", "down, frame, up, frame", pointOk,
         [](ScriptRunner& r, const Words& w, std::string&) {
             const Vector2 p{number(w, 1), number(w, 2)};
             const int f = fingerAt(w, 3);
             r.backend_->PointerDown(f, p);
             // Keeps press and release in separate frames, so the engine runs once with the finger
             // down.
             r.frame();
             r.backend_->PointerUp(f, p);
             r.frame();
             return true;
         }},
        {"drag", 5, 6, "drag X1 Y1 X2 Y2 FRAMES [FINGER]", "down, then N frames of even moves, then up (N + 2 frames)",
         [](const Words& w, std::string& error) {
             if (notANumber(w, 1, 4, error)) return false;
             int frames;
             if (!parseInt(w[5], frames) || frames < 1) {
                 error = "frames must be a whole number from 1, not '" + w[5] + "'";
                 return false;
             }
             return fingerOk(w, 6, error);
         },
         [](ScriptRunner& r, const Words& w, std::string&) {
             const Vector2 a{number(w, 1), number(w, 2)}, b{number(w, 3), number(w, 4)};
             int steps = 1;
             parseInt(w[5], steps);
             const int f = fingerAt(w, 6);
             r.backend_->PointerDown(f, a);
             r.frame();
             for (int i = 1; i <= steps; ++i) {
                 // Starts at i = 1 because the touch already went down at `a`. `drag 0 0 100 0 4`
                 // moves to x = 25, 50, 75 and 100; with the frames for down and up that makes 6.
                 const float t = static_cast<float>(i) / static_cast<float>(steps);
                 r.backend_->PointerMove(f, a + (b - a) * t);
                 r.frame();
             }
             // Lifts at `b` itself rather than at the last interpolated point, so rounding cannot
             // shift the release.
             r.backend_->PointerUp(f, b);
             r.frame();
             return true;
         }},
        {"key", 1, 1, "key NAME",
         "press and release a key (Escape, K, Z, U, Space, Return, Backspace, F1, F2, F12), then one frame",
         [](const Words& w, std::string& error) {
             KeyCode k;
             if (keyByName(w[1], k)) return true;
             error = "unknown key '" + w[1] + "' (known: Escape, K, Z, U, Space, Return, Backspace, F1, F2, F12)";
             return false;
         },
         [](ScriptRunner& r, const Words& w, std::string&) {
             KeyCode k = KeyCode::None;
             keyByName(w[1], k);
             r.backend_->KeyPress(k);
             r.frame();
             return true;
         }},
        {"press", 1, 1, "press NAME",
         "press the button or toggle on the named object: a tap at its centre when it is laid out on a canvas and "
         "the scene has an event system (an error if the tap would reach something else), otherwise the control's "
         "own press; an error if the object is inactive. An inert control just does not react",
         nullptr,
         [](ScriptRunner& r, const Words& w, std::string& error) {
             GameObject* o = r.find(w[1], error);
             // A failed find has already set the error, so a null object just ends the command.
             return o && r.press(*o, error);
         }},
        {"wait", 2, 2, "wait N frames | wait S seconds | wait S realtime",
         "run frames until that many have run, or until S seconds of game (or real) time have passed",
         [](const Words& w, std::string& error) {
             const std::string& unit = w[2];
             if (unit == "frames" || unit == "frame") {
                 int f;
                 if (parseInt(w[1], f) && f >= 0) return true;
                 error = "frame count must be a whole number from 0, not '" + w[1] + "'";
                 return false;
             }
             // The unit words accepted here must agree with wait(), which tells apart frames and
             // realtime and takes whatever is left as game seconds.
             if (unit == "seconds" || unit == "second" || unit == "s" || unit == "realtime") {
                 float s;
                 if (parseFloat(w[1], s) && s >= 0.0f) return true;
                 error = "seconds must be a number from 0, not '" + w[1] + "'";
                 return false;
             }
             error = "unknown unit '" + unit + "' (frames, seconds or realtime)";
             return false;
         },
         [](ScriptRunner& r, const Words& w, std::string& error) { return r.wait(w, error); }},
        {"screen", 2, 2, "screen WIDTH HEIGHT",
         "set the screen size; the user interface is laid out for it at once (a window follows at the next frame)",
         [](const Words& w, std::string& error) {
             int a, b;
             // Both sizes must be above 0; a word that is no whole number gets the same message as
             // a zero or negative one.
             if (parseInt(w[1], a) && parseInt(w[2], b) && a > 0 && b > 0) return true;
             error = "screen size must be two whole numbers above 0";
             return false;
         },
         [](ScriptRunner& r, const Words& w, std::string&) {
             int a = 0, b = 0;
             parseInt(w[1], a);
             parseInt(w[2], b);
             r.backend_->SetScreenSize(a, b);
             // What the next command taps is where the new layout puts it.
             r.engine_->FollowScreenSize();
             return true;
         }},
        {"focus", 1, 1, "focus lost | focus gained | focus hidden",
         "the app loses or regains focus, or goes to the background (a hidden tab, a minimised window), focus "
         "lost or not; then one frame",
         [](const Words& w, std::string& error) {
             if (w[1] == "lost" || w[1] == "gained" || w[1] == "hidden") return true;
             error = "usage: focus lost | focus gained | focus hidden";
             return false;
         },
         [](ScriptRunner& r, const Words& w, std::string&) {
             if (w[1] == "hidden") r.backend_->SetBackground();
             else r.backend_->SetFocus(w[1] == "gained");
             r.frame();
             return true;
         }},
        {"print", 2, 2, "print NAME FIELD",
         "\"NAME.FIELD = VALUE\": activeSelf, activeInHierarchy, position, localPosition, rotation, eulerAngles, "
         "localEulerAngles, localScale, or a field a component exposes",
         nullptr,
         [](ScriptRunner& r, const Words& w, std::string& error) {
             GameObject* o = r.find(w[1], error);
             // Passes the name as the script wrote it, so a path such as Canvas/Pause is printed
             // in full and not as the object's own short name.
             return o && r.printField(*o, w[1], w[2], error);
         }},
        {"text", 1, 1, "text NAME", "\"NAME.text = TEXT\" of the label on the object", nullptr,
         [](ScriptRunner& r, const Words& w, std::string& error) {
             GameObject* o = r.find(w[1], error);
             if (!o) return false;
             Text* t = o->GetComponent<Text>();
             if (!t) {
                 error = "'" + w[1] + "' has no text label";
                 return false;
             }
             *r.out_ << w[1] << ".text = " << t->text << "\n";
             return true;
         }},
        {"active", 1, 1, "active NAME", "\"NAME.activeSelf = true|false\"", nullptr,
         [](ScriptRunner& r, const Words& w, std::string& error) {
             GameObject* o = r.find(w[1], error);
             if (!o) return false;
             *r.out_ << w[1] << ".activeSelf = " << InspectFormat::Of(o->activeSelf()) << "\n";
             return true;
         }},
        {"pref", 1, 1, "pref KEY", "\"pref KEY = VALUE\" from the preferences store (\"(none)\" if absent)", nullptr,
         [](ScriptRunner& r, const Words& w, std::string&) {
             const std::string& key = w[1];
             std::string value = "(none)";
             if (PlayerPrefs::HasKey(key)) {
                 // Finds out the stored type by trying each getter in turn: a result equal to the
                 // unusual default is read as \"not this type\", and the next one is tried. Text
                 // comes last and is printed in quotes, which tells the text \"5\" from the number
                 // 5.
                 const int32_t i = PlayerPrefs::GetInt(key, INT32_MIN);
                 const float f = PlayerPrefs::GetFloat(key, NAN);
                 if (i != INT32_MIN) value = std::to_string(i);
                 else if (!std::isnan(f)) value = InspectFormat::Of(f);
                 else value = "\"" + PlayerPrefs::GetString(key) + "\"";
             }
             *r.out_ << "pref " << key << " = " << value << "\n";
             return true;
         }},
        {"echo", 0, any, "echo TEXT...", "prints the text", nullptr,
         [](ScriptRunner& r, const Words& w, std::string&) {
             // Words are joined by single spaces, so a run of blanks in the script shrinks to one
             // unless it was quoted. With no words it prints an empty line.
             for (size_t i = 1; i < w.size(); ++i) *r.out_ << (i > 1 ? " " : "") << w[i];
             *r.out_ << "\n";
             return true;
         }},
        {"flush", 0, 0, "flush",
         "waits until every stored value is on the disk, as the app losing focus does (what is printed after it has "
         "been kept)",
         nullptr,
         [](ScriptRunner&, const Words&, std::string&) {
             PlayerPrefs::Save();
             return true;
         }},
        {"screenshot", 1, 1, "screenshot PATH",
         "saves the next frame as PNG (runs that frame); an error where the backend has no screen to save", nullptr,
         [](ScriptRunner& r, const Words& w, std::string& error) {
             // Both handlers are needed, one to ask for the picture and one to learn the outcome;
             // calling an empty std::function would throw.
             if (!r.requestScreenshot_ || !r.screenshotTaken_) {
                 error = "no screen to save a screenshot of (the window is needed)";
                 return false;
             }
             // The order matters: the request has to be in place before the frame it captures, and
             // the outcome is known only once that frame has run.
             r.requestScreenshot_(w[1]);
             r.frame();
             if (r.screenshotTaken_()) return true;
             error = "the screenshot could not be saved at " + w[1];
             return false;
         }},
    };
    return table;
}

const ScriptRunner::Verb* ScriptRunner::verb(const std::string& name) {
    for (const Verb& v : verbs())
        if (name == v.name) return &v;
    return nullptr;
}

std::string ScriptRunner::Help() {
    std::string help;
    for (const Verb& v : verbs()) {
        std::string line = std::string("  ") + v.usage;
        // Pads the usage to 30 columns so the help texts line up, but leaves at least one space
        // after a longer one: drag's 34 characters are padded to 35.
        line.resize(std::max<size_t>(line.size() + 1, 30), ' ');
        help += line + v.help + "\n";
    }
    return help;
}

bool ScriptRunner::check(const Command& c, std::string& error) const {
    // words[0] exists because Run drops lines without words.
    const Verb* v = verb(c.words[0]);
    if (!v) {
        error = "unknown command '" + c.words[0] + "'";
        return false;
    }
    const size_t n = c.words.size() - 1;
    // Comes before the verb's own check, which indexes its required words without testing that
    // they are there.
    if (n < v->minWords || n > v->maxWords) {
        error = std::string("usage: ") + v->usage;
        return false;
    }
    return !v->check || v->check(c.words, error);
}

void ScriptRunner::frame(int n) {
    for (int i = 0; i < n; ++i) {
        engine_->Frame();
        // Commands run their frames through here, which keeps framesRun() in step with them.
        ++frames_;
    }
}

GameObject* ScriptRunner::find(const std::string& name, std::string& error) const {
    GameObject* o = engine_->scene().Find(name, true);
    if (!o) error = "no object named '" + name + "'";
    return o;
}

bool ScriptRunner::execute(const Command& c, std::string& error) {
    // Looked up again because a Command holds only its line number and words.
    const Verb* v = verb(c.words[0]);
    if (!v || !v->run(*this, c.words, error)) return false;
    // Whoever watches the run (through a pipe, say) sees each line as it happens.
    out_->flush();
    return true;
}

bool ScriptRunner::wait(const std::vector<std::string>& w, std::string& error) {
    const std::string& unit = w[2];
    if (unit == "frames" || unit == "frame") {
        int n = 0;
        parseInt(w[1], n);
        frame(n);
        return true;
    }
    const bool real = unit == "realtime";
    const float seconds = number(w, 1);
    // A reference, so the loop below reads the clock afresh after each frame.
    TimeState& ts = engine_->time();
    const double start = real ? ts.realtimeSinceStartup : ts.time;
    // Used only to estimate the number of frames needed; a backend without a positive frame time
    // is taken to run at 60 frames a second.
    const double step = backend_->frameTime() > 0.0 ? backend_->frameTime() : 1.0 / 60.0;
    // Generous, but finite: game time stands still at a time scale of 0.
    const long long limit = static_cast<long long>(std::ceil(seconds / step)) * 10 + 600;
    for (long long i = 0;; ++i) {
        const double now = real ? ts.realtimeSinceStartup : ts.time;
        // Tested before a frame runs, so a wait of 0 seconds costs none. The 1e-6 absorbs rounding
        // in the summed frame times, which could otherwise add one frame too many.
        if (now - start >= static_cast<double>(seconds) - 1e-6) return true;
        if (i >= limit) {
            error = "waited " + std::to_string(i) + " frames and " + (real ? "real" : "game") +
                    " time has not advanced " + w[1] + " seconds (is the time scale 0?)";
            return false;
        }
        frame();
    }
}

bool ScriptRunner::press(GameObject& object, std::string& error) {
    Selectable* control = nullptr;
    // Takes the first enabled control; disabled ones are passed over, so an object with only those
    // is reported as having no button or toggle.
    for (Selectable* s : object.GetComponents<Selectable>())
        if (s->enabled()) {
            control = s;
            break;
        }
    if (!control) {
        error = "'" + object.name() + "' has no button or toggle";
        return false;
    }
    // find also returns inactive objects, so they have to be turned away here, before either way
    // of pressing.
    if (!object.activeInHierarchy()) {
        error = "cannot press '" + object.name() + "': it is not active";
        return false;
    }
    auto* rect = object.GetComponent<RectTransform>();
    EventSystem* events = EventSystem::current();
    // The tap route needs an active event system to handle the touch and a canvas to give the
    // object a place on screen. If any part is missing, the control is pressed directly below.
    if (events && events->isActiveAndEnabled() && rect && rect->canvas()) {
        Vector2 p = rect->ScreenCenter();
        UIHit hit = UIRaycaster::Raycast(engine_->scene(), p);
        // Asks beforehand what the tap would reach. Without this, a control covered by another
        // would let the touch press the wrong one, and the script would carry on as if it had
        // worked.
        if (hit.control != control) {
            error = "cannot press '" + object.name() + "': a tap at " + vec(p) + " reaches " +
                    (hit.object ? "'" + hit.object->name() + "'" : std::string("nothing"));
            return false;
        }
        // The same sequence as the `tap` command with finger 0: down, frame, up, frame.
        backend_->PointerDown(0, p);
        frame();
        backend_->PointerUp(0, p);
        frame();
        return true;
    }
    // No touch is simulated here, so one frame is enough, against two for a tap.
    control->Press();
    frame();
    return true;
}

bool ScriptRunner::printField(GameObject& o, const std::string& shown, const std::string& field, std::string& error) {
    std::string value;
    bool found = true;
    Transform& t = o.transform();
    // These built-in names are matched first, so a component field with the same name is not
    // reached.
    if (field == "activeSelf") value = InspectFormat::Of(o.activeSelf());
    else if (field == "activeInHierarchy") value = InspectFormat::Of(o.activeInHierarchy());
    else if (field == "position") value = InspectFormat::Of(t.position());
    else if (field == "localPosition") value = InspectFormat::Of(t.localPosition());
    else if (field == "rotation") value = InspectFormat::Of(t.rotation());
    else if (field == "eulerAngles") value = InspectFormat::Of(t.eulerAngles());
    else if (field == "localEulerAngles") value = InspectFormat::Of(t.localEulerAngles());
    else if (field == "localScale") value = InspectFormat::Of(t.localScale());
    else {
        found = false;
        // Components are asked in order and the first that knows the field supplies the value, so
        // when two expose the same name the earlier one wins.
        for (auto& c : o.components())
            if (c->InspectField(field, value)) {
                found = true;
                break;
            }
    }
    // Nothing has been printed at this point, so a failed print leaves no partial line in the
    // output.
    if (!found) {
        error = "'" + o.name() + "' has no field '" + field + "'";
        return false;
    }
    *out_ << shown << "." << field << " = " << value << "\n";
    return true;
}

} // namespace engine
