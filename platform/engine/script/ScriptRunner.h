#pragma once
// Drives a run from a script, headless or in the window on the script's clock: one command
// a line, '#' starts a comment, names with spaces go in double quotes. Positions are screen pixels, origin bottom left, y up;
// FINGER is optional (0 by default). Each input command runs the frames it needs. The
// commands, their words and what they do are one table in ScriptRunner.cpp; Help() lists it.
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

    // One line per command: its usage and what it does.
    static std::string Help();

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
    struct Verb;
    static const std::vector<Verb>& verbs();
    static const Verb* verb(const std::string& name);
    bool check(const Command& c, std::string& error) const;
    bool execute(const Command& c, std::string& error);
    bool wait(const std::vector<std::string>& words, std::string& error);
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
