#pragma once
// Drives a run from a script, headless or in the window on the script's clock: one command
// a line, '#' starts a comment, names with spaces go in double quotes. Positions are screen pixels, origin bottom left, y up;
// FINGER is optional (0 by default). Each input command runs the frames it needs:
//   down X Y [FINGER]          touch down, then one frame
//   move X Y [FINGER]          touch moves, then one frame
//   up X Y [FINGER]            touch lifts, then one frame
//   cancel [FINGER]            touch is cancelled, then one frame
//   tap X Y [FINGER]           down, frame, up, frame
//   drag X1 Y1 X2 Y2 N [FINGER] down, then N frames of even moves, then up (N + 2 frames)
//   key NAME                   press and release a key (Escape, K, Z, U, Space, Return,
//                              Backspace, F1, F2, F12), then one frame
//   press NAME                 press the button or toggle on the named object: a tap at
//                              its centre when it is laid out on a canvas and the scene has
//                              an event system (an error if the tap would reach something
//                              else), otherwise the control's own press; an error if the
//                              object is inactive. An inert control just does not react.
//   wait N frames | wait S seconds | wait S realtime
//                              run frames until that many have run, or until S seconds of
//                              game (or real) time have passed
//   screen W H                 set the screen size; the user interface is laid out for
//                              it at once (a window follows at the next frame)
//   focus lost | focus gained  the app loses or regains focus, then one frame
//   focus hidden               the app goes to the background (a hidden tab, a minimised
//                              window), focus lost or not, then one frame
//   print NAME FIELD           "NAME.FIELD = VALUE": activeSelf, activeInHierarchy,
//                              position, localPosition, rotation, eulerAngles,
//                              localEulerAngles, localScale, or a field a component exposes
//   text NAME                  "NAME.text = TEXT" of the label on the object
//   active NAME                "NAME.activeSelf = true|false"
//   pref KEY                   "pref KEY = VALUE" from the preferences store ("(none)" if absent)
//   echo TEXT...               prints the text
//   flush                      waits until every stored value is on the disk, as the app
//                              losing focus does (what is printed after it has been kept)
//   screenshot PATH            saves the next frame as PNG (runs that frame); an error
//                              where the backend has no screen to save
// NAME is an object name, or a path from a root ("Canvas/Pause/Resume"); inactive objects
// are found too. The whole script is checked before anything runs; a bad line is reported
// as "SCRIPT:LINE: message" and Run returns false. A command that fails while running
// stops the script the same way.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class ScriptedInput;
class GameObject;

class ScriptRunner {
public:
    ScriptRunner(Engine& engine, ScriptedInput& backend, std::ostream& out, std::ostream& err);
    ScriptRunner(Engine& engine, ScriptedInput& backend, std::ostream& out);

    bool Run(std::istream& script, std::string_view scriptName = "script");
    bool RunString(std::string_view script, std::string_view scriptName = "script");
    // False (with a message) when the file cannot be read.
    bool RunFile(const std::string& path);

    long long framesRun() const { return frames_; }

    // Asks the backend to save the next presented frame at PATH; after that frame has run,
    // `taken` says whether it was written. Without them `screenshot` is an error.
    void SetScreenshotHandlers(std::function<void(const std::string& path)> request, std::function<bool()> taken) {
        requestScreenshot_ = std::move(request);
        screenshotTaken_ = std::move(taken);
    }

    struct Command {
        int line = 0;
        std::vector<std::string> words;
    };

private:
    bool check(const Command& c, std::string& error) const;
    bool execute(const Command& c, std::string& error);
    void frame(int n = 1);
    GameObject* find(const std::string& name, std::string& error) const;
    bool press(GameObject& object, std::string& error);
    bool printField(GameObject& object, const std::string& shown, const std::string& field, std::string& error);

    Engine* engine_;
    ScriptedInput* backend_;
    std::ostream* out_;
    std::ostream* err_;
    long long frames_ = 0;
    std::function<void(const std::string&)> requestScreenshot_;
    std::function<bool()> screenshotTaken_;
};

} // namespace engine
