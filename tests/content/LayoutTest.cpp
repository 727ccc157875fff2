// Every screen of the game laid out on phones and monitors of both orientations: each
// control and text that shows lies inside the window, and text is at least 14 pixels tall.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/CameraFraming.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "session/PauseController.h"
#include "session/SphereSwitcher.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIRateWindow.h"
#include "ui/UISettings.h"
#include "ui/UITextSize.h"
#include "platform/engine/tween/PanelTween.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

struct Size {
    int width, height;
};
const Size Sizes[] = {{360, 640}, {432, 960}, {720, 1280}, {1280, 720}, {1920, 1080}};

// Checks everything that shows under the canvas; returns how many elements were checked.
int checkScreen(GameHarness& h, const std::string& screen, Size size) {
    int checked = 0;
    std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
        engine::GameObject& o = t.gameObject();
        if (!o.activeInHierarchy()) return;
        auto* rt = o.GetComponent<engine::RectTransform>();
        auto* text = o.GetComponent<engine::Text>();
        const bool control = o.GetComponent<engine::Button>() || o.GetComponent<engine::Toggle>();
        if (rt && (control || (text && !text->text.empty())) && engine::CanvasGroup::EffectiveAlpha(o) > 0.01f) {
            auto c = rt->ScreenCorners();
            // The statistics screen hides a part by moving it far to the left.
            if (c[2].x < -1000.0f) {
                for (int i = 0; i < t.childCount(); ++i) walk(*t.GetChild(i));
                return;
            }
            const std::string where = screen + " at " + std::to_string(size.width) + "x" + std::to_string(size.height) + ": " + o.name();
            for (auto p : c) {
                EXPECT_GE(p.x, -0.5f) << where;
                EXPECT_GE(p.y, -0.5f) << where;
                EXPECT_LE(p.x, size.width + 0.5f) << where;
                EXPECT_LE(p.y, size.height + 0.5f) << where;
            }
            if (text && !text->text.empty()) {
                // Pixels per layout unit, from the rectangle as drawn.
                const float unitsHigh = rt->rect().height;
                const float pixelsHigh = c[3].y - c[0].y;
                EXPECT_GE(text->fontSize * pixelsHigh / unitsHigh, 14.0f - 1e-3f) << where << " \"" << text->text << "\"";
                // Every text shown takes the text size, those made after the switch too.
                EXPECT_EQ(text->fontSize, std::lround(h.game.textSize->LaidOutSize(*text) * h.game.textSize->Scale()))
                    << where << " \"" << text->text << "\"";
            }
            ++checked;
        }
        for (int i = 0; i < t.childCount(); ++i) walk(*t.GetChild(i));
    };
    walk(h.eng->scene().Find("Canvas")->transform());
    return checked;
}

// The wins below come from F12, the developer key.
content::GameSceneOptions developer() {
    content::GameSceneOptions o;
    o.developerKeys = true;
    return o;
}

struct Window {
    Size size;
    bool largeText;
};
std::vector<Window> windows() {
    std::vector<Window> out;
    for (bool large : {false, true})
        for (Size s : Sizes) out.push_back({s, large});
    return out;
}

class Layout : public ::testing::TestWithParam<Window> {};

TEST_P(Layout, EveryScreenFitsTheWindowWithLegibleText) {
    const Size size = GetParam().size;
    ScopedPreferences prefs;
    GamePrefs::SetLargeTextOn(GetParam().largeText);
    {
        // A first run: the menu with its welcome, then the first level, its pause menu and
        // the restart question, and the win with the unlock news.
        GameHarness h(developer(), size.width, size.height);
        h.Frames(2);
        EXPECT_GT(checkScreen(h, "first-run menu", size), 8);
        ASSERT_TRUE(h.Run("press \"Start Button\"\n"));
        ASSERT_TRUE(h.UntilPlayable());
        // Pause, help and timer once their panels have opened; undo shows only once there
        // is a turn to undo.
        ASSERT_TRUE(h.Run("wait 0.5 realtime\n"));
        EXPECT_GE(checkScreen(h, "play display", size), 2);
        ASSERT_TRUE(h.Run("press \"Help Button\"\nwait 1 realtime\n"));
        EXPECT_GE(checkScreen(h, "help overlay", size), 3);
        ASSERT_TRUE(h.Run("press \"Help Close Button\"\nwait 1 realtime\n"));
        {
            // Every hint of both tutorials at once, opened (they do not show together in play).
            std::vector<engine::GameObject*> shown;
            engine::Transform& hints = h.eng->scene().Find("Tutorial Hints", true)->transform();
            for (int l = 0; l < hints.childCount(); ++l) {
                engine::Transform& layer = *hints.GetChild(l);
                for (int i = 0; i < layer.childCount(); ++i) {
                    engine::GameObject& o = layer.GetChild(i)->gameObject();
                    if (o.activeSelf()) continue;
                    shown.push_back(&o);
                    o.SetActive(true);
                    if (auto* tween = o.GetComponent<engine::PanelTween>(); tween && !tween->isOpen()) tween->toggle();
                }
            }
            ASSERT_TRUE(h.Run("wait 1 seconds\n"));
            EXPECT_GE(checkScreen(h, "tutorial hints", size), 10);
            for (engine::GameObject* o : shown) {
                if (auto* tween = o->GetComponent<engine::PanelTween>()) tween->setOpenState(false);
                o->SetActive(false);
            }
        }
        ASSERT_TRUE(h.Run("press \"Pause Button\"\nwait 0.5 realtime\n"));
        EXPECT_GT(checkScreen(h, "pause menu", size), 8);
        for (const char* popUp : {"Skip PopUp", "Restart PopUp", "Switch PopUp"}) {
            auto* p = h.eng->scene().Find(popUp, true)->GetComponent<UISettings>();
            p->Open();
            ASSERT_TRUE(h.Run("wait 0.5 realtime\n"));
            EXPECT_GE(checkScreen(h, popUp, size), 3);
            p->Close();
            ASSERT_TRUE(h.Run("wait 0.5 realtime\n"));
        }
        ASSERT_TRUE(h.Run("press \"Resume Button\"\nwait 1 realtime\nkey F12\nwait 4 seconds\n"));
        EXPECT_GE(checkScreen(h, "win display", size), 5);
        ASSERT_TRUE(h.Run("press \"Continue Button\"\nwait 2 frames\n"));
    }
    // Coming back with every level open and pro mode on: the menu with play, the moves
    // line, and the retry of the eight-colour sphere.
    GamePrefs::SetLastAssembledType(3);
    GamePrefs::SetProModeOn(false);
    GameHarness h(developer(), size.width, size.height);
    h.Frames(2);
    ASSERT_TRUE(h.Run("wait 0.5 realtime\n"));
    EXPECT_GT(checkScreen(h, "menu", size), 8);
    // The menu's pop-ups: settings, the statistics screen, the rate window.
    ASSERT_TRUE(h.Run("press \"Menu Settings Button\"\nwait 1 realtime\n"));
    EXPECT_GE(checkScreen(h, "settings", size), 8);
    // With the line that reports a backup's outcome.
    ASSERT_TRUE(h.Run("press \"Backup Button\"\nwait 1 frames\n"));
    EXPECT_GE(checkScreen(h, "settings after a backup", size), 9);
    ASSERT_TRUE(h.Run("press \"Access Button\"\nwait 1 realtime\n"));
    EXPECT_GE(checkScreen(h, "accessibility", size), 10);
    ASSERT_TRUE(h.Run("press \"Access Done\"\nwait 1 realtime\n"));
    h.game.settingsPanel.popUp->Close();
    ASSERT_TRUE(h.Run("wait 1 realtime\npress \"Menu Statistics Button\"\nwait 1 realtime\n"));
    EXPECT_GE(checkScreen(h, "statistics screen", size), 5);
    h.game.stats.Screen.Panel->toggle();
    ASSERT_TRUE(h.Run("wait 1 realtime\n"));
    h.game.rate.rateWindow->Show();
    ASSERT_TRUE(h.Run("wait 1 realtime\n"));
    EXPECT_GE(checkScreen(h, "rate window", size), 3);
    h.game.rate.popUp->Close();
    ASSERT_TRUE(h.Run("wait 1 realtime\n"));
    ASSERT_TRUE(h.Run("press \"Level 3 Button\"\npress \"Play Button\"\n"));
    ASSERT_TRUE(h.UntilPlayable());
    ASSERT_TRUE(h.Run("key F12\nwait 4 seconds\n"));
    EXPECT_TRUE(h.eng->scene().Find("Retry Button", true)->activeInHierarchy());
    EXPECT_GE(checkScreen(h, "win display with retry", size), 4);
    GamePrefs::SetProModeOn(true);
    ASSERT_TRUE(h.Run("press \"Retry Button\"\n"));
    ASSERT_TRUE(h.UntilPlayable());
    EXPECT_TRUE(h.eng->scene().Find("ProMovesText", true)->activeInHierarchy());
    EXPECT_GE(checkScreen(h, "play display in pro mode", size), 3);
}

INSTANTIATE_TEST_SUITE_P(Windows, Layout, ::testing::ValuesIn(windows()), [](const auto& info) {
    const Size s = info.param.size;
    return std::to_string(s.width) + "x" + std::to_string(s.height) + (info.param.largeText ? "LargeText" : "");
});

} // namespace

namespace {

struct HintPlacement {
    engine::Vector2 chevron;  // the first chevron of the first step's arrow, from the sphere's centre in sphere radii
    float plateGap = 0.0f;    // pixels from the sphere's top edge up to the text plate's bottom edge
};

HintPlacement firstStepHints(Size size) {
    ScopedPreferences prefs;
    GameHarness h({}, size.width, size.height);
    h.Frames(2);
    EXPECT_TRUE(h.Run("press \"Start Button\"\nwait 2 seconds\n"));
    engine::Camera* camera = h.game.rig.camera;
    const float radius = camera->gameObject().GetComponent<content::CameraFraming>()->Radius;
    const engine::Vector3 centre = h.game.spheres.Sphere2Colors.object->transform().position();
    const engine::Vector3 c = camera->WorldToScreenPoint(centre);
    const engine::Vector3 top = camera->WorldToScreenPoint(centre + camera->transform().up() * radius);
    // The silhouette is a little wider than the projected radius: the camera sees past it.
    const float d = engine::Vector3::Distance(camera->transform().position(), centre);
    const float onScreen = (top.y - c.y) * d / std::sqrt(d * d - radius * radius);
    auto* chevron = h.eng->scene().Find("Tutorial2 Step1 Arrow 1", true);
    auto* plate = h.eng->scene().Find("Tutorial2 Step1 Text", true);
    EXPECT_TRUE(chevron && chevron->activeInHierarchy() && plate && plate->activeInHierarchy());
    HintPlacement p;
    if (!chevron || !plate) return p;
    const engine::Vector2 at = chevron->GetComponent<engine::RectTransform>()->ScreenCenter();
    p.chevron = {(at.x - c.x) / onScreen, (at.y - c.y) / onScreen};
    p.plateGap = plate->GetComponent<engine::RectTransform>()->ScreenCorners()[0].y - (c.y + onScreen);
    return p;
}

} // namespace

// The arrows are laid out on the portrait screen, and the sphere is framed by the narrower
// side: on a wide or squat screen they must scale with the sphere to stay on the piece they
// point at, and the text plate must stay clear of the sphere.
TEST(TutorialHints, StayOnTheirPieceAndThePlateClearOfTheSphereAtEveryShape) {
    const HintPlacement portrait = firstStepHints({720, 1280});
    EXPECT_GT(portrait.plateGap, 0.0f);
    for (Size size : {Size{360, 640}, Size{432, 960}, Size{720, 1000}, Size{1280, 720}, Size{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const HintPlacement p = firstStepHints(size);
        EXPECT_NEAR(p.chevron.x, portrait.chevron.x, 0.02f);
        EXPECT_NEAR(p.chevron.y, portrait.chevron.y, 0.02f);
        EXPECT_GT(p.plateGap, 0.0f) << "the plate covers the sphere";
    }
}

TEST(MenuEntries, AWonLevelsStarStandsClearOfItsName) {
    for (Size size : {Size{432, 960}, Size{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ScopedPreferences prefs;
        for (int level = 0; level < 3; ++level) GamePrefs::SetRegular(level, true);
        GamePrefs::SetLastAssembledType(3);
        GameHarness h({}, size.width, size.height);
        h.Frames(2);
        auto named = [&](const std::string& name) {
            engine::GameObject* found = nullptr;
            h.eng->scene().ForEachObject([&](engine::GameObject& o) {
                if (o.name() == name) found = &o;
            });
            return found;
        };
        for (int i = 1; i <= 3; ++i) {
            const std::string n = "Level " + std::to_string(i);
            engine::GameObject* star = named(n + " Won");
            engine::GameObject* name = named(n + " Name");
            ASSERT_TRUE(star && name) << n;
            ASSERT_TRUE(star->activeInHierarchy()) << n;
            const auto s = star->GetComponent<engine::RectTransform>()->ScreenCorners();
            const auto t = name->GetComponent<engine::RectTransform>()->ScreenCorners();
            EXPECT_LT(t[2].x, s[0].x) << n << ": the name's box runs under the star";
        }
    }
}
