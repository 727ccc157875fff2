// The help overlay over the real play screen on small phones: its close button clear of
// the ad banner of a regular level, and nothing of the tutorial's hints showing through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "content/AdsContent.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "tests/support/GameHarness.h"
#include "tests/support/LogCapture.h"
#include "ui/GamePrefs.h"
#include "ui/UIBannerOffset.h"
#include "ui/UIHelpButton.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

struct Phone {
    int width, height;
};

class HelpOnAPhone : public ::testing::TestWithParam<Phone> {
protected:
    // The flag is static and outlives a game, so it is cleared before each test and again after
    // it.
    HelpOnAPhone() { UIBannerOffset::bannerShown = false; }
    ~HelpOnAPhone() override {
        // The game goes first, so that nothing it does while being torn down can set the flag
        // after the reset.
        h.reset();
        UIBannerOffset::bannerShown = false;
    }
    // The game is built here and not in the constructor because each test picks its own options.
    // The scramble is turned off whatever they say.
    void Start(content::GameSceneOptions o) {
        o.scrambleTurns = 0;
        h = std::make_unique<GameHarness>(o, GetParam().width, GetParam().height);
        Settle();
    }
    // Until the ads thread is idle and what it handed over has run.
    void Settle() {
        // Work handed over by the ads thread runs in a frame and may give that thread new work, so
        // both are checked again after each frame. The limit of 200 rounds keeps a queue that
        // never empties from hanging the test.
        for (int i = 0; i < 200; ++i) {
            // A game without ads has no network to wait for.
            if (h->game.ads.network) h->game.ads.network->WaitIdle();
            if (h->eng->MainThread().Empty()) break;
            h->Frames(1);
        }
        h->Frames(2);
    }
    engine::RectTransform& Rect(const std::string& name) {
        engine::GameObject* o = h->eng->scene().Find(name, true);
        // ASSERT cannot be used in a function that returns a value, so a missing object is
        // reported by name here. Callers must pass the name of an object that has a RectTransform.
        EXPECT_NE(o, nullptr) << name;
        return *o->GetComponent<engine::RectTransform>();
    }
    static float Bottom(engine::RectTransform& r) {
        // Taking the lowest of all four corners makes the result independent of their order and of
        // any rotation.
        auto c = r.ScreenCorners();
        return std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    }
    static float Top(engine::RectTransform& r) {
        auto c = r.ScreenCorners();
        return std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    }

    // Declared before the game, so both are in place while it is built and until it is gone.
    testing_support::LogCapture quiet;
    ScopedPreferences prefs;
    std::unique_ptr<GameHarness> h;
};

TEST_P(HelpOnAPhone, GotItStandsClearOfTheBannerOfARegularLevel) {
    // With the first two tutorials done and the two-colour and four-colour progress stored, the
    // four-colour level starts as a regular one.
    GamePrefs::SetTutorial(0, true);
    GamePrefs::SetTutorial(1, true);
    GamePrefs::SetLastAssembledType(2);
    content::GameSceneOptions o;
    o.ads = true;
    o.startLevel = LevelType::FourColors;
    Start(o);
    // The banner comes up only after some frames and ads work, so up to 120 rounds are given
    // before the check below fails.
    for (int i = 0; i < 120 && !h->game.ads.bannerStrip->activeInHierarchy(); ++i) {
        h->Frames(1);
        Settle();
    }
    ASSERT_TRUE(h->game.ads.bannerStrip->activeInHierarchy()) << "a regular level shows the banner";
    // Opened twice: the lift holds for every opening.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(h->Run("wait 0.5 realtime\npress \"Help Button\"\nwait 1.5 realtime\n"));
        ASSERT_TRUE(GateFlags::HelpActive);
        const float bannerTop = Top(Rect("Ad Banner"));
        // Half a pixel is allowed for rounding in the layout.
        EXPECT_GE(Bottom(Rect("Help Close Button")), bannerTop - 0.5f) << "the whole button shows above the banner";
        EXPECT_GE(Bottom(Rect("Help Text Panel")), bannerTop - 0.5f);
        EXPECT_LE(Top(Rect("Help Text Panel")), Bottom(Rect("Help Title Panel"))) << "the panels do not overlap";
        ASSERT_TRUE(h->Run("press \"Help Close Button\"\nwait 1 realtime\n"));
        ASSERT_FALSE(GateFlags::HelpActive);
    }
}

TEST_P(HelpOnAPhone, TheTutorialsHintsGiveWayToTheOverlayAndComeBackAfter) {
    Start({});  // a first run: the two-colour tutorial from the menu
    ASSERT_TRUE(h->Run("press \"Start Button\"\nwait 4 seconds\n"));
    engine::Text* plate = nullptr;
    // If several texts are showing, the last one found is kept. The same object is then followed
    // through opening and closing.
    for (engine::Text* t : h->eng->scene().Find("Tutorial Texts", true)->GetComponentsInChildren<engine::Text>())
        if (t->gameObject().activeInHierarchy() && !t->text.empty()) plate = t;
    ASSERT_NE(plate, nullptr) << "a step's text is up";
    // Checked before the help opens, so that the 0 found later is known to be the overlay's doing.
    ASSERT_GT(engine::CanvasGroup::EffectiveAlpha(plate->gameObject()), 0.9f);
    ASSERT_TRUE(h->Run("press \"Help Button\"\nwait 1.5 realtime\n"));
    EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(plate->gameObject()), 0.0f)
        << "no plate half under the help title, no arrows over the model sphere";
    for (const char* shown : {"Tutorial Sphere Hints", "TimeText", "Pause Button"})
        EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(*h->eng->scene().Find(shown, true)), 0.0f) << shown;
    ASSERT_TRUE(h->Run("press \"Help Close Button\"\nwait 1 realtime\n"));
    EXPECT_GT(engine::CanvasGroup::EffectiveAlpha(plate->gameObject()), 0.9f);
}

// Two shapes of screen as well as two sizes: width to height is 0.45 on the first and 0.5625 on
// the second.
INSTANTIATE_TEST_SUITE_P(Phones, HelpOnAPhone, ::testing::Values(Phone{432, 960}, Phone{360, 640}),
                         [](const auto& info) {
                             // Gives names such as 432x960, made only of letters and digits as
                             // GoogleTest requires.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
