/*
 * Checks when the game asks for a rating and what a rating changes. The fixture replaces the link
 * opener with a recorder, so a test can see which link was opened and decide whether opening
 * succeeds. Start() writes the stored counters and then builds the scene around them; Continue()
 * stands for one completed level and reports whether the window opened. The expected answers
 * follow from the values given to Start() and the number of Continue() calls after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/PlayerPrefs.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "tests/ui/UiFixture.h"
#include "ui/GamePrefs.h"
#include "ui/UIRateButton.h"
#include "ui/UIRateWindow.h"

using engine::GameObject;
using engine::PlayerPrefs;

namespace {

class RateWindow : public uitest::UiTest {
protected:
    RateWindow() {
        engine::Settings::SetCurrent(&settings);
        engine::UrlOpener::SetHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~RateWindow() override {
        // The handler captures this and Settings was given a pointer to a member, so both are
        // cleared before the fixture's members are destroyed.
        engine::UrlOpener::SetHandler({});
        engine::Settings::SetCurrent(nullptr);
    }

    // The scene as it loads at start-up, with the stored counters of an earlier run.
    void Start(int levelsCompleted, int rated) {
        // The order matters: clear the preferences, store the counters, then load the scene, so
        // that the components start from these values. A negative argument leaves its key absent.
        FreshInstall();
        if (levelsCompleted >= 0) PlayerPrefs::SetInt("LevelsCompleted", levelsCompleted);
        if (rated >= 0) PlayerPrefs::SetInt("Rated", rated);
        scene().BeginLoad();
        window = Object("RateMeWindow");
        window->SetActive(false);
        button = Object("RateMeButton");
        rate = Object("Rate Button", window)->AddComponent<UIRateButton>();
        rater = Object("Rate Window")->AddComponent<UIRateWindow>();
        rater->RateMeWindow = window;
        rater->RateMeButton = button;
        scene().EndLoad();
        Frames(1);
    }
    // The continue after a regular win; the player closes the window if it opened.
    bool Continue() {
        UIRateWindow::LevelCompleted();
        // Read before the window is closed. Without the closing, it would still be open at the
        // next call and count as asked again.
        const bool asked = window->activeSelf();
        window->SetActive(false);
        return asked;
    }

    engine::Settings settings;
    std::vector<std::string> opened;
    GameObject* window = nullptr;
    GameObject* button = nullptr;
    UIRateButton* rate = nullptr;
    UIRateWindow* rater = nullptr;
};

TEST_F(RateWindow, AsksAfterTheFirstThirdAndFifthCompletedLevelOnly) {
    Start(-1, -1);
    EXPECT_EQ(UIRateWindow::I, rater);
    EXPECT_FALSE(button->activeSelf());
    const bool asks[] = {true, false, true, false, true, false, false, false};
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Continue(), asks[n - 1]);
        EXPECT_EQ(GamePrefs::LevelsCompleted(), n);
        EXPECT_TRUE(button->activeSelf());
    }
}

TEST_F(RateWindow, PermanentButtonAtStartUpFollowsTheStoredCounters) {
    struct Row {
        int levelsCompleted, rated;
        bool button;
    };
    // The button needs at least one completed level and no rating: 1/0 shows it, 0/0 and 2/1 do
    // not.
    const Row rows[] = {{-1, -1, false}, {0, 0, false}, {1, 0, true}, {2, 0, true}, {2, 1, false}, {0, 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.levelsCompleted) + "/" + std::to_string(r.rated));
        Start(r.levelsCompleted, r.rated);
        EXPECT_EQ(button->activeSelf(), r.button);
        EXPECT_FALSE(window->activeSelf());
    }
}

TEST_F(RateWindow, RatingOpensTheStoreAndEndsAllAskingForGood) {
    settings.Set(engine::Settings::Key::StoreRatingLink, "https://play.google.com/store/apps/details?id=com.example.sphere");
    Start(-1, -1);
    EXPECT_TRUE(Continue());
    rate->Rate();
    EXPECT_EQ(opened, std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.sphere"});
    EXPECT_EQ(GamePrefs::Rated(), 1);
    EXPECT_FALSE(button->activeSelf());

    // Once rated, further levels are not even counted, which is why LevelsCompleted stays at 1
    // after four more calls.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Continue());
    EXPECT_EQ(GamePrefs::LevelsCompleted(), 1);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(RateWindow, WithoutAStoreLinkRatingIsStillRecorded) {
    Start(2, 0);
    rate->Rate();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(GamePrefs::Rated(), 1);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(log.Contains("No store rating link is set"));
}

TEST_F(RateWindow, AStoreLinkThatDoesNotOpenKeepsTheAskingGoing) {
    struct Case {
        const char* name;
        const char* link;
        bool opens;  // what the player's system does with a link the game lets through
    };
    // In the first case the handler would report success, so only the game's own refusal can
    // explain the missing rating. In the second the link passes and the handler reports failure.
    const Case cases[] = {
        {"a link of another scheme, refused", "market://details?id=com.example.sphere", true},
        {"no program opens it", "https://play.google.com/store/apps/details?id=com.example.sphere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.Set(engine::Settings::Key::StoreRatingLink, c.link);
        engine::UrlOpener::SetHandler([this, &c](const std::string& url) {
            opened.push_back(url);
            return c.opens;
        });
        // One level is already counted, so the two Continue() calls below bring the count to 2 and
        // 3.
        Start(1, 0);
        rate->Rate();
        EXPECT_EQ(GamePrefs::Rated(), 0);
        EXPECT_TRUE(button->activeSelf()) << "the rate button stays";
        EXPECT_FALSE(Continue()) << "the second completed level does not ask";
        EXPECT_TRUE(Continue()) << "the third still asks";
        EXPECT_EQ(GamePrefs::LevelsCompleted(), 3);
    }
}

} // namespace
