// A game that leaves the help's model spheres and the tutorials' steps to be made on first
// need: once they are made the scene is the fully built one, object for object, whichever
// model comes first; and a first-time player meets the tutorial, the help's model and the
// looks chosen before either was made.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "content/SideLook.h"
#include "core/Sphere.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/PlayerPrefs.h"
#include "session/SphereSwitcher.h"
#include "session/Tutorial.h"
#include "tests/support/GameHarness.h"
#include "ui/GamePrefs.h"
#include "ui/UIHelpButton.h"

using testing_support::GameHarness;
using testing_support::ScopedPreferences;

namespace {

content::GameSceneOptions onFirstNeed() {
    content::GameSceneOptions o;
    o.contentOnFirstNeed = true;
    return o;
}

std::string path(const engine::GameObject& o) {
    std::string p = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

// Every object in the scene's order: where it stands, whether it is on, its components, and
// what its texts and meshes show.
std::string describe(const engine::Scene& scene) {
    std::ostringstream out;
    scene.ForEachObject([&](engine::GameObject& o) {
        const engine::Vector3 p = o.transform().localPosition();
        char place[96];
        std::snprintf(place, sizeof place, " (%.4f %.4f %.4f)", p.x, p.y, p.z);
        out << path(o) << place << (o.activeSelf() ? " on" : " off");
        for (engine::Component* c : o.GetComponents<engine::Component>()) {
            out << ' ' << typeid(*c).name() << (c->enabled() ? "" : "(off)");
            if (auto* t = dynamic_cast<engine::Text*>(c)) out << " \"" << t->text << "\" " << t->fontSize;
            if (auto* r = dynamic_cast<engine::MeshRenderer*>(c)) {
                out << ' ' << (r->mesh ? r->mesh->vertices.size() : 0);
                if (r->material) {
                    const engine::Color k = r->material->color();
                    out << ' ' << k.r << ',' << k.g << ',' << k.b << ',' << k.a;
                }
            }
        }
        out << '\n';
    });
    return out.str();
}

std::string fullyBuilt() {
    GameHarness h;
    return describe(h.eng->scene());
}

TEST(ContentOnFirstNeed, OnceMadeTheSceneIsTheFullyBuiltOneWhicheverModelComesFirst) {
    ScopedPreferences prefs;
    const std::string full = fullyBuilt();
    const std::vector<std::vector<int>> orders{{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::Message() << "models made " << order[0] << order[1] << order[2]);
        GameHarness h(onFirstNeed());
        const std::string left = describe(h.eng->scene());
        EXPECT_EQ(left.find("Help Spheres/Help "), std::string::npos) << "no model made ahead";
        EXPECT_EQ(left.find("Tutorial Hints"), std::string::npos) << "no tutorial step made ahead";
        for (int level : order) ASSERT_NE(h.game.help.controller->HelpSphere(level), nullptr);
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
    EXPECT_GT(hintText->layoutFontSize, 0) << "the large text chosen";
    EXPECT_GT(hintText->fontSize, hintText->layoutFontSize);
    EXPECT_NE(h.game.spheres.Sphere2Colors.sphere->TutorialState, "") << "the tutorial's arrangement";

    // The first step's turn counts, as in the fully built game.
    ASSERT_TRUE(h.Run("drag 500 560 500 820 120\nwait 1 seconds\n"));
    EXPECT_EQ(h.game.switcher->CurrentSphere->Rotations, 1);

    ASSERT_TRUE(h.Run("press \"Help Button\"\nwait 1 realtime\n"));
    engine::GameObject* model = h.game.help.controller->HelpSpheres[0];
    ASSERT_NE(model, nullptr) << "made as the help opened";
    EXPECT_TRUE(model->activeSelf()) << "come down into the sphere's place";
    EXPECT_FALSE(h.game.switcher->CurrentSphere->gameObject().activeSelf());
    auto* look = model->GetComponent<content::SideLook>();
    ASSERT_NE(look, nullptr);
    ASSERT_FALSE(look->Marks().empty());
    for (engine::GameObject* mark : look->Marks()) EXPECT_TRUE(mark->activeSelf()) << "the markings chosen";
    EXPECT_EQ(h.game.help.controller->HelpSpheres[1], nullptr) << "the other levels' models wait for their own";
}

} // namespace
