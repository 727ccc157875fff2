// A game that leaves the help's model spheres and the tutorials' steps to be made on first
// need: once they are made the scene is the fully built one, object for object, whichever
// model comes first; and a first-time player meets the tutorial, the help's model and the
// looks chosen before either was made.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "content/SideLook.h"
#include "core/Sphere.h"
#include "core/SphereState.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/PlayerPrefs.h"
#include "session/SphereSwitcher.h"
#include "session/Tutorial.h"
#include "tests/support/GameHarness.h"
#include "ui/UIBackupButtons.h"
#include "ui/UIMainMenu.h"
#include "ui/UIMenuSphere.h"
#include "ui/GamePrefs.h"
#include "ui/UIHelpButton.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

// With these options the help models, tutorial steps and later levels' spheres are left unmade at
// first. A harness built without options stands for the fully built game in the comparisons below.
content::GameSceneOptions onFirstNeed() {
    content::GameSceneOptions o;
    o.contentOnFirstNeed = true;
    return o;
}

// Climbs from the object to its root, putting each parent's name in front, so an object "B" under
// a root "A" gives "A/B". Siblings of the same name share one path.
std::string path(const engine::GameObject& o) {
    std::string p = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

// Every object in the scene's order: where it stands, whether it is on, its components, and
// what its texts and meshes show.
std::string describe(const engine::Scene& scene) {
    std::ostringstream out;
    // The visiting order becomes the line order, so an object made late must also take the place
    // among the others that it has in the full scene, or the texts differ.
    scene.ForEachObject([&](engine::GameObject& o) {
        const engine::Vector3 p = o.transform().localPosition();
        // snprintf cuts the text to fit the buffer. Four decimals keep tiny float differences from
        // counting as a different place.
        char place[96];
        std::snprintf(place, sizeof place, " (%.4f %.4f %.4f)", p.x, p.y, p.z);
        out << path(o) << place << (o.activeSelf() ? " on" : " off");
        for (engine::Component* c : o.GetComponents<engine::Component>()) {
            // The name text of a type depends on the compiler, which does no harm here: both
            // descriptions being compared come from the same program.
            out << ' ' << typeid(*c).name() << (c->enabled() ? "" : "(off)");
            if (auto* t = dynamic_cast<engine::Text*>(c)) out << " \"" << t->text << "\" " << t->fontSize;
            if (auto* r = dynamic_cast<engine::MeshRenderer*>(c)) {
                // Only the number of vertices is written, and a renderer without a mesh counts as
                // 0.
                out << ' ' << (r->mesh ? r->mesh->vertices.size() : 0);
                if (r->material) {
                    const engine::Color k = r->material->color();
                    out << ' ' << k.r << ',' << k.g << ',' << k.b << ',' << k.a;
                }
            }
        }
        // One line for each object; has() below relies on the line break to find where a path
        // begins.
        out << '\n';
    });
    return out.str();
}

// Only the text outlives this call: the full game is gone before a deferred one is built. No frame
// is run, so this is the scene just as it was constructed.
std::string fullyBuilt() {
    GameHarness h;
    return describe(h.eng->scene());
}

TEST(ContentOnFirstNeed, OnceMadeTheSceneIsTheFullyBuiltOneWhicheverModelComesFirst) {
    ScopedPreferences prefs;
    const std::string full = fullyBuilt();
    // Three rotations of the levels, so that each model is the first to be made once.
    const std::vector<std::vector<int>> orders{{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::Message() << "models made " << order[0] << order[1] << order[2]);
        GameHarness h(onFirstNeed());
        const std::string left = describe(h.eng->scene());
        // The slash makes this match only children of "Help Spheres"; the parent itself may
        // already stand in the scene.
        EXPECT_EQ(left.find("Help Spheres/Help "), std::string::npos) << "no model made ahead";
        EXPECT_EQ(left.find("Tutorial Hints"), std::string::npos) << "no tutorial step made ahead";
        for (int level : order) ASSERT_NE(h.game.help.controller->HelpSphere(level), nullptr);
        // Nothing here has asked for the tutorial steps, so this call has to bring them in. The
        // models made above must not be made again, or the description would hold extra lines.
        h.game.makeDeferred();
        EXPECT_EQ(describe(h.eng->scene()), full);
    }
}

TEST(ContentOnFirstNeed, AFirstTimePlayerMeetsTheTutorialAndTheHelpModelWithTheChosenLooks) {
    ScopedPreferences prefs;
    // Chosen before this run: the models and tutorial texts made later must take them.
    GamePrefs::SetLargeTextOn(1);
    engine::PlayerPrefs::SetInt("MarkingsOn", 1);
    GameHarness h(onFirstNeed());
    h.Frames(2);
    ASSERT_TRUE(h.Run("press \"Start Button\"\nwait 2 frames\n"));
    ASSERT_EQ(h.game.switcher->CurrentSphereType, SphereSwitcher::SphereType::TwoColors);
    ASSERT_TRUE(h.UntilPlayable());
    EXPECT_EQ(Tutorial::CurrentTutorial.get(), h.game.tutorial2Colors);
    engine::GameObject* hint = h.eng->scene().Find("Tutorial2 Step1 Text", true);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeInHierarchy()) << "the first step's hint";
    engine::Text* hintText = hint->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(hintText, nullptr);
    // Needed beside the next check: with a layoutFontSize of 0, any positive font size would pass
    // as enlarged.
    EXPECT_GT(hintText->layoutFontSize, 0) << "the large text chosen";
    EXPECT_GT(hintText->fontSize, hintText->layoutFontSize);
    EXPECT_NE(h.game.spheres.Sphere2Colors.sphere->TutorialState, "") << "the tutorial's arrangement";

    // The first step's turn counts, as in the fully built game.
    ASSERT_TRUE(h.Run("drag 500 560 500 820 120\nwait 1 seconds\n"));
    // Exactly one turn: the drag must neither be lost nor counted twice.
    EXPECT_EQ(h.game.switcher->CurrentSphere->Rotations, 1);

    // The wait is in real time because the open help holds the time scale at 0, so game time would
    // not move on.
    ASSERT_TRUE(h.Run("press \"Help Button\"\nwait 1 realtime\n"));
    // Reads the stored pointer and not HelpSphere(0), which would make the model itself and so
    // hide whether opening the help had made it.
    engine::GameObject* model = h.game.help.controller->HelpSpheres[0];
    ASSERT_NE(model, nullptr) << "made as the help opened";
    EXPECT_TRUE(model->activeSelf()) << "come down into the sphere's place";
    EXPECT_FALSE(h.game.switcher->CurrentSphere->gameObject().activeSelf());
    auto* look = model->GetComponent<content::SideLook>();
    ASSERT_NE(look, nullptr);
    // Without this check a look with no marks would pass the loop below unnoticed.
    ASSERT_FALSE(look->Marks().empty());
    for (engine::GameObject* mark : look->Marks()) EXPECT_TRUE(mark->activeSelf()) << "the markings chosen";
    EXPECT_EQ(h.game.help.controller->HelpSpheres[1], nullptr) << "the other levels' models wait for their own";
}

// Whether an object of that path stands in a scene described as above.
bool has(const std::string& scene, const std::string& path) {
    // The first line has no line break before it, hence the separate test at position 0. The " ("
    // closes the path, so "Menu Sphere 1" does not match "Menu Sphere 10", and a bare name matches
    // only an object with no parent.
    return scene.rfind(path + " (", 0) == 0 || scene.find("\n" + path + " (") != std::string::npos;
}

TEST(ContentOnFirstNeed, OnlyTheMenusLevelSphereIsMadeForTheFirstFrameAndTheSceneEndsTheFullyBuiltOne) {
    ScopedPreferences prefs;
    std::string full;
    {
        GameHarness h;
        // Frames may change the scene, so both games run the same two before they are described.
        h.Frames(2);
        full = describe(h.eng->scene());
    }
    // Level 0 is the menu's level and already made, which leaves two levels and these two orders.
    const std::vector<std::vector<int>> orders{{1, 2}, {2, 1}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::Message() << "spheres made " << order[0] << order[1]);
        GameHarness h(onFirstNeed());
        h.Frames(2);
        const std::string first = describe(h.eng->scene());
        EXPECT_TRUE(has(first, "Sphere2Colors")) << "the menu's level";
        EXPECT_TRUE(has(first, "Menu Sphere 1"));
        EXPECT_EQ(h.game.menuSphere->ShownLevel(), 0);
        for (const char* other : {"Sphere4Colors", "Sphere8Colors", "Menu Sphere 2", "Menu Sphere 3"})
            EXPECT_FALSE(has(first, other)) << other << " made ahead";
        for (int level : order) ASSERT_NE(h.game.levelSphere(level).sphere, nullptr);
        h.game.makeDeferred();
        // No frame runs after the late making, so the new objects must come out as the full game's
        // stand after their two frames.
        EXPECT_EQ(describe(h.eng->scene()), full);
    }
}

// Every way a player reaches a level whose sphere is not made yet makes it, with the
// markings chosen before, and the game goes on as the fully built one.
TEST(ContentOnFirstNeed, EveryWayToALevelMakesItsSphereWithTheChosenLooks) {
    std::string savedEightColors;
    {
        // The saved game comes from a full game with its own preferences and scope; only the JSON
        // text is carried on to the cases below.
        ScopedPreferences prefs;
        GameHarness h;
        savedEightColors = h.game.spheres.Sphere8Colors.sphere->Save().ToJson();
    }
    struct Way {
        const char* name;
        // Counted from 0, as in the switcher's Spheres: 2 is the eight-colour level.
        int level;
        // A failed ASSERT inside one of these functions leaves only that function, so the checks
        // after the call still run.
        std::function<void(GameHarness&)> reach;
    };
    const std::vector<Way> ways{
        {"chosen in the menu", 2,
         [](GameHarness& h) {
             h.game.menu.menu->UnlockLevel(2);
             h.Frames(2);
             EXPECT_EQ(h.game.menuSphere->ShownLevel(), 2);
             ASSERT_NE(h.game.menuSphere->Spheres[2], nullptr);
             EXPECT_TRUE(h.game.menuSphere->Spheres[2]->activeSelf());
             EXPECT_FALSE(h.game.levelSphere(2).object->activeSelf()) << "hidden until played";
         }},
        {"played from the menu", 1,
         [](GameHarness& h) {
             h.game.menu.menu->UnlockLevel(1);
             h.game.menu.menu->SelectAndPlay();
             // The type is already set when the call returns; the sphere itself is looked at only
             // once the level is playable.
             EXPECT_EQ(h.game.switcher->CurrentSphereType, SphereSwitcher::SphereType::FourColors);
             ASSERT_TRUE(h.UntilPlayable());
             ASSERT_NE(h.game.switcher->CurrentSphere, nullptr);
             EXPECT_TRUE(h.game.switcher->CurrentSphere->gameObject().activeSelf());
         }},
        {"switched to from a level, as the pause menu does", 2,
         [](GameHarness& h) {
             ASSERT_TRUE(h.Run("press \"Start Button\"\nwait 2 frames\n"));
             ASSERT_TRUE(h.UntilPlayable());
             h.game.menu.menu->UnlockLevel(2);
             h.game.switcher->SwitchTo8Colors();
             EXPECT_EQ(h.game.switcher->CurrentSphereType, SphereSwitcher::SphereType::EightColors);
             ASSERT_TRUE(h.UntilPlayable());
             // The very sphere the game holds for that level, not a second one like it.
             EXPECT_EQ(h.game.switcher->CurrentSphere, h.game.levelSphere(2).sphere);
             EXPECT_FALSE(h.game.levelSphere(0).object->activeSelf());
         }},
        {"a restored saved game checked against it", 2,
         [&savedEightColors](GameHarness& h) {
             // The text is captured by reference, which holds because it is declared before the
             // list of ways and outlives it.
             SphereState state;
             ASSERT_TRUE(SphereState::FromJson(savedEightColors, state, nullptr));
             std::string why;
             // This call counts levels from 1: 3 is the eight-colour level that the case lists as
             // 2, and the 2 on the next line is the four-colour one.
             EXPECT_TRUE(h.game.settingsPanel.backup->SavedGameFits(3, state, why)) << why;
             EXPECT_FALSE(h.game.settingsPanel.backup->SavedGameFits(2, state, why)) << "another level's";
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ScopedPreferences prefs;  // each a first-time player
        // Stored before the harness exists, so a sphere made much later still has to take it up.
        engine::PlayerPrefs::SetInt("MarkingsOn", 1);
        GameHarness h(onFirstNeed());
        h.Frames(2);
        ASSERT_EQ(h.game.switcher->Spheres[static_cast<size_t>(way.level)], nullptr) << "not made ahead";
        way.reach(h);
        const content::BuiltSphere& made = h.game.levelSphere(way.level);
        // The switcher and the game must share one sphere for the level.
        EXPECT_EQ(h.game.switcher->Spheres[static_cast<size_t>(way.level)], made.sphere);
        ASSERT_NE(made.look, nullptr);
        ASSERT_FALSE(made.look->Marks().empty());
        for (engine::GameObject* mark : made.look->Marks()) EXPECT_TRUE(mark->activeSelf()) << "the markings chosen";
    }
}

} // namespace
