#include "platform/engine/script/ScriptRunner.h"

#include <sys/stat.h>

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
constexpr KeyName kKeys[] = {{"Escape", KeyCode::Escape}, {"K", KeyCode::K},         {"Z", KeyCode::Z},
                             {"U", KeyCode::U},           {"Space", KeyCode::Space}, {"Return", KeyCode::Return},
                             {"Backspace", KeyCode::Backspace}, {"F1", KeyCode::F1}, {"F2", KeyCode::F2},
                             {"F12", KeyCode::F12}};

bool keyByName(const std::string& name, KeyCode& out) {
    for (const KeyName& k : kKeys)
        if (name == k.name) {
            out = k.code;
            return true;
        }
    return false;
}

bool parseFloat(const std::string& s, float& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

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
        if (inQuote) {
            if (ch == '"') inQuote = false;
            else cur += ch;
        } else if (ch == '"') {
            inQuote = true;
            have = true;
        } else if (ch == '#') {
            break;
        } else if (ch == ' ' || ch == '\t' || ch == '\r') {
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
        ++number;
        Command c;
        c.line = number;
        if (!splitWords(line, c.words)) {
            *err_ << scriptName << ":" << number << ": unclosed quote\n";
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
        commands.push_back(std::move(c));
    }
    if (!ok) return false;
    for (const Command& c : commands) {
        std::string error;
        if (!execute(c, error)) {
            *err_ << scriptName << ":" << c.line << ": " << error << "\n";
            return false;
        }
    }
    out_->flush();
    return true;
}

bool ScriptRunner::check(const Command& c, std::string& error) const {
    const auto& w = c.words;
    const std::string& cmd = w[0];
    size_t n = w.size() - 1;
    auto numbers = [&](size_t from, size_t count) {
        for (size_t i = from; i < from + count; ++i) {
            float f;
            if (!parseFloat(w[i], f)) {
                error = "'" + w[i] + "' is not a number";
                return false;
            }
        }
        return true;
    };
    auto finger = [&](size_t at) {
        if (w.size() <= at) return true;
        int f;
        if (!parseInt(w[at], f) || f < 0) {
            error = "finger must be a whole number from 0, not '" + w[at] + "'";
            return false;
        }
        return true;
    };
    auto usage = [&](const char* form) {
        error = std::string("usage: ") + form;
        return false;
    };
    if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
        if (n < 2 || n > 3) return usage((cmd + " X Y [FINGER]").c_str());
        return numbers(1, 2) && finger(3);
    }
    if (cmd == "cancel") {
        if (n > 1) return usage("cancel [FINGER]");
        return finger(1);
    }
    if (cmd == "drag") {
        if (n < 5 || n > 6) return usage("drag X1 Y1 X2 Y2 FRAMES [FINGER]");
        int frames;
        if (!numbers(1, 4)) return false;
        if (!parseInt(w[5], frames) || frames < 1) {
            error = "frames must be a whole number from 1, not '" + w[5] + "'";
            return false;
        }
        return finger(6);
    }
    if (cmd == "key") {
        KeyCode k;
        if (n != 1) return usage("key NAME");
        if (!keyByName(w[1], k)) {
            error = "unknown key '" + w[1] + "' (known: Escape, K, Z, U, Space, Return, Backspace, F1, F2, F12)";
            return false;
        }
        return true;
    }
    if (cmd == "press" || cmd == "text" || cmd == "active") {
        if (n != 1) return usage((cmd + " NAME").c_str());
        return true;
    }
    if (cmd == "print") {
        if (n != 2) return usage("print NAME FIELD");
        return true;
    }
    if (cmd == "pref") {
        if (n != 1) return usage("pref KEY");
        return true;
    }
    if (cmd == "screenshot") {
        if (n != 1) return usage("screenshot PATH");
        return true;
    }
    if (cmd == "wait") {
        if (n != 2) return usage("wait N frames | wait S seconds | wait S realtime");
        const std::string& unit = w[2];
        if (unit == "frames" || unit == "frame") {
            int f;
            if (!parseInt(w[1], f) || f < 0) {
                error = "frame count must be a whole number from 0, not '" + w[1] + "'";
                return false;
            }
            return true;
        }
        if (unit == "seconds" || unit == "second" || unit == "s" || unit == "realtime") {
            float s;
            if (!parseFloat(w[1], s) || s < 0.0f) {
                error = "seconds must be a number from 0, not '" + w[1] + "'";
                return false;
            }
            return true;
        }
        error = "unknown unit '" + unit + "' (frames, seconds or realtime)";
        return false;
    }
    if (cmd == "screen") {
        int a, b;
        if (n != 2) return usage("screen WIDTH HEIGHT");
        if (!parseInt(w[1], a) || !parseInt(w[2], b) || a <= 0 || b <= 0) {
            error = "screen size must be two whole numbers above 0";
            return false;
        }
        return true;
    }
    if (cmd == "focus") {
        if (n != 1 || (w[1] != "lost" && w[1] != "gained" && w[1] != "hidden"))
            return usage("focus lost | focus gained | focus hidden");
        return true;
    }
    if (cmd == "echo") return true;
    if (cmd == "flush") return n == 0 ? true : usage("flush");
    error = "unknown command '" + cmd + "'";
    return false;
}

void ScriptRunner::frame(int n) {
    for (int i = 0; i < n; ++i) {
        engine_->Frame();
        ++frames_;
    }
}

GameObject* ScriptRunner::find(const std::string& name, std::string& error) const {
    GameObject* o = engine_->scene().Find(name, true);
    if (!o) error = "no object named '" + name + "'";
    return o;
}

bool ScriptRunner::execute(const Command& c, std::string& error) {
    const auto& w = c.words;
    const std::string& cmd = w[0];
    auto num = [&](size_t i) {
        float f = 0.0f;
        parseFloat(w[i], f);
        return f;
    };
    auto fingerAt = [&](size_t i) {
        int f = 0;
        if (w.size() > i) parseInt(w[i], f);
        return f;
    };

    if (cmd == "down" || cmd == "move" || cmd == "up") {
        Vector2 p{num(1), num(2)};
        int f = fingerAt(3);
        if (cmd == "down") backend_->PointerDown(f, p);
        else if (cmd == "move") backend_->PointerMove(f, p);
        else backend_->PointerUp(f, p);
        frame();
    } else if (cmd == "cancel") {
        backend_->PointerCancel(fingerAt(1));
        frame();
    } else if (cmd == "tap") {
        Vector2 p{num(1), num(2)};
        int f = fingerAt(3);
        backend_->PointerDown(f, p);
        frame();
        backend_->PointerUp(f, p);
        frame();
    } else if (cmd == "drag") {
        Vector2 a{num(1), num(2)}, b{num(3), num(4)};
        int steps = 1;
        parseInt(w[5], steps);
        int f = fingerAt(6);
        backend_->PointerDown(f, a);
        frame();
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            backend_->PointerMove(f, a + (b - a) * t);
            frame();
        }
        backend_->PointerUp(f, b);
        frame();
    } else if (cmd == "key") {
        KeyCode k = KeyCode::None;
        keyByName(w[1], k);
        backend_->KeyPress(k);
        frame();
    } else if (cmd == "press") {
        GameObject* o = find(w[1], error);
        if (!o || !press(*o, error)) return false;
    } else if (cmd == "wait") {
        const std::string& unit = w[2];
        if (unit == "frames" || unit == "frame") {
            int n = 0;
            parseInt(w[1], n);
            frame(n);
        } else {
            bool real = unit == "realtime";
            float seconds = num(1);
            TimeState& ts = engine_->time();
            double start = real ? ts.realtimeSinceStartup : ts.time;
            double step = backend_->frameTime() > 0.0 ? backend_->frameTime() : 1.0 / 60.0;
            // Generous, but finite: game time stands still at a time scale of 0.
            long long limit = static_cast<long long>(std::ceil(seconds / step)) * 10 + 600;
            for (long long i = 0;; ++i) {
                double now = real ? ts.realtimeSinceStartup : ts.time;
                if (now - start >= static_cast<double>(seconds) - 1e-6) break;
                if (i >= limit) {
                    error = "waited " + std::to_string(i) + " frames and " + (real ? "real" : "game") +
                            " time has not advanced " + w[1] + " seconds (is the time scale 0?)";
                    return false;
                }
                frame();
            }
        }
    } else if (cmd == "screen") {
        int a = 0, b = 0;
        parseInt(w[1], a);
        parseInt(w[2], b);
        backend_->SetScreenSize(a, b);
        // What the next command taps is where the new layout puts it.
        engine_->FollowScreenSize();
    } else if (cmd == "focus") {
        if (w[1] == "hidden") backend_->SetBackground();
        else backend_->SetFocus(w[1] == "gained");
        frame();
    } else if (cmd == "print") {
        GameObject* o = find(w[1], error);
        if (!o || !printField(*o, w[1], w[2], error)) return false;
    } else if (cmd == "text") {
        GameObject* o = find(w[1], error);
        if (!o) return false;
        Text* t = o->GetComponent<Text>();
        if (!t) {
            error = "'" + w[1] + "' has no text label";
            return false;
        }
        *out_ << w[1] << ".text = " << t->text << "\n";
    } else if (cmd == "active") {
        GameObject* o = find(w[1], error);
        if (!o) return false;
        *out_ << w[1] << ".activeSelf = " << InspectFormat::Of(o->activeSelf()) << "\n";
    } else if (cmd == "screenshot") {
        if (!requestScreenshot_ || !screenshotTaken_) {
            error = "no screen to save a screenshot of (the window is needed)";
            return false;
        }
        requestScreenshot_(w[1]);
        frame();
        if (!screenshotTaken_()) {
            error = "the screenshot could not be saved at " + w[1];
            return false;
        }
    } else if (cmd == "pref") {
        const std::string& key = w[1];
        std::string value = "(none)";
        if (PlayerPrefs::HasKey(key)) {
            int32_t i = PlayerPrefs::GetInt(key, INT32_MIN);
            float f = PlayerPrefs::GetFloat(key, NAN);
            if (i != INT32_MIN) value = std::to_string(i);
            else if (!std::isnan(f)) value = InspectFormat::Of(f);
            else value = "\"" + PlayerPrefs::GetString(key) + "\"";
        }
        *out_ << "pref " << key << " = " << value << "\n";
    } else if (cmd == "echo") {
        for (size_t i = 1; i < w.size(); ++i) *out_ << (i > 1 ? " " : "") << w[i];
        *out_ << "\n";
    } else if (cmd == "flush") {
        PlayerPrefs::Save();
    }
    // Whoever watches the run (through a pipe, say) sees each line as it happens.
    out_->flush();
    return true;
}

bool ScriptRunner::press(GameObject& object, std::string& error) {
    Selectable* control = nullptr;
    for (Selectable* s : object.GetComponents<Selectable>())
        if (s->enabled()) {
            control = s;
            break;
        }
    if (!control) {
        error = "'" + object.name() + "' has no button or toggle";
        return false;
    }
    if (!object.activeInHierarchy()) {
        error = "cannot press '" + object.name() + "': it is not active";
        return false;
    }
    auto* rect = object.GetComponent<RectTransform>();
    EventSystem* events = EventSystem::current();
    if (events && events->isActiveAndEnabled() && rect && rect->canvas()) {
        Vector2 p = rect->ScreenCenter();
        UIHit hit = UIRaycaster::Raycast(engine_->scene(), p);
        if (hit.control != control) {
            error = "cannot press '" + object.name() + "': a tap at " + vec(p) + " reaches " +
                    (hit.object ? "'" + hit.object->name() + "'" : std::string("nothing"));
            return false;
        }
        backend_->PointerDown(0, p);
        frame();
        backend_->PointerUp(0, p);
        frame();
        return true;
    }
    control->Press();
    frame();
    return true;
}

bool ScriptRunner::printField(GameObject& o, const std::string& shown, const std::string& field, std::string& error) {
    std::string value;
    bool found = true;
    Transform& t = o.transform();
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
        for (auto& c : o.components())
            if (c->InspectField(field, value)) {
                found = true;
                break;
            }
    }
    if (!found) {
        error = "'" + o.name() + "' has no field '" + field + "'";
        return false;
    }
    *out_ << shown << "." << field << " = " << value << "\n";
    return true;
}

} // namespace engine
