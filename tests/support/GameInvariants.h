#pragma once
// What must hold after anything a player does: the pause state agrees with the pause
// panel, game time stands still exactly while pause or help is up, one screen at most
// takes input and none while it closes, the menu shows nothing of a win, the camera starts
// play at its start view, the music sits where the screens put it, every saved game
// loads, every control that shows at rest lies wholly on the screen, and the log holds
// no error.
#include <string>
#include <vector>

namespace engine {
class GameObject;
class PanelTween;
}

namespace testing_support {

class GameHarness;
class LogCapture;
class PlayWatch;

class GameInvariants {
public:
    // Starts watching the harness's game, frame by frame, from its first frame.
    GameInvariants(GameHarness& harness, LogCapture& log);

    // What is broken now (or broke since the last call); empty when everything holds.
    std::vector<std::string> Check();

private:
    struct Screen {
        std::string name;
        engine::GameObject* root;
        std::vector<engine::PanelTween*> tweens;  // its opening and closing
    };

    void checkPause(std::vector<std::string>& broken) const;
    void checkTimeScale(std::vector<std::string>& broken) const;
    void checkScreens(std::vector<std::string>& broken) const;
    void checkWinDisplay(std::vector<std::string>& broken) const;
    void checkMusic(std::vector<std::string>& broken) const;
    void checkSavedGames(std::vector<std::string>& broken);
    void checkControlsOnScreen(std::vector<std::string>& broken) const;
    bool takesInput(const Screen& screen) const;

    GameHarness* harness_;
    LogCapture* log_;
    PlayWatch* watch_ = nullptr;
    std::vector<Screen> screens_;
    size_t logSeen_ = 0;
    std::string savedSeen_[3];  // each sphere's saved game as last found sound
};

} // namespace testing_support
