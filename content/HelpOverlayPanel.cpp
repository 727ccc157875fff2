#include "content/HelpOverlayPanel.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/SphereBuilder.h"
#include "content/SphereDesign.h"
#include "content/SphereMesher.h"
#include "content/SphereModel.h"
#include "content/SideLook.h"
#include "content/SpherePalette.h"
#include "content/WidgetFactory.h"
#include "platform/engine/physics/Material.h"
#include "platform/engine/physics/MeshRenderer.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/tween/PanelTweenActivator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "session/HelpSphere.h"
#include "ui/UIBackButton.h"
#include "ui/UIHelpButton.h"
#include "ui/UIHelpDragDemo.h"
#include "ui/UIHelpPages.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace content {
namespace {

struct Page {
    const char* title;
    const char* body;
};

// Written for the player, one page per level.
const std::array<Page, Levels::Size> Pages{{
    {"The two-colour sphere",
     "Drag on the sphere: the ring under your finger turns with it and settles on a quarter "
     "turn when you let go.\n\n"
     "Make each colour whole again. Drag beside the sphere to look round it; undo takes a "
     "turn back."},
    {"The four-colour sphere",
     "Four colours, and rings that cross. The way you drag picks which ring moves.\n\n"
     "Look round the sphere before you turn; undo takes turns back one by one."},
    {"Zorvek's Sphere",
     "Eight colours, and every ring touches several. A turn that mends one colour often "
     "splits another: think a few turns ahead.\n\n"
     "The clock stands still while this help is open."},
#ifdef ZS_FOURTH_LEVEL
    {"The trial sphere", "One ring turns: the right half. Turn it until white is on top again."},
#endif
}};

// A panel that slides in from `from` (relative to where it rests) each time the overlay
// opens, on real time: the overlay stops game time.
engine::PanelTween* slidingPanel(GameObject* panel, Vector2 from) {
    auto* tween = panel->AddComponent<engine::PanelTween>();
    tween->animationDuration = HelpOverlayValues::PanelSeconds;
    tween->timeBase = engine::TimeBase::Real;
    tween->movement.enabled = true;
    tween->movement.relative = true;
    tween->movement.closed = from;
    tween->movement.open = {0, 0};
    tween->fade.enabled = true;
    auto* activator = panel->AddComponent<engine::PanelTweenActivator>();
    activator->panel = tween;
    activator->alwaysOpen = true;
    return tween;
}

// The ring the demonstration turns: the sphere's own ring about y nearest the equator.
std::vector<bool> demoRing(const SphereDesign& d) {
    std::vector<bool> in(d.pieces.size(), false);
    const GroupDesign* best = nullptr;
    for (const GroupDesign& g : d.groups)
        if (std::fabs(g.axis.y) > 0.5f && (!best || std::fabs(g.lo + g.hi) < std::fabs(best->lo + best->hi))) best = &g;
    if (best)
        for (int i : best->pieces) in[static_cast<size_t>(i)] = true;
    return in;
}

// A look-alike of a level's sphere: its pieces and colours only, nothing that plays.
GameObject* modelSphere(engine::Scene& scene, LevelType kind, engine::Transform* parent, engine::Transform*& ring) {
    const SphereDesign& d = Design(kind);
    GameObject* root = scene.CreateObject(std::string("Help ") + d.name, parent);
    // Shown by the help button's descent; inactive from the start, so that one made while
    // the game runs wakes no more of itself than one made with the scene.
    root->SetActive(false);
    GameObject* ringObj = scene.CreateObject("Demo Ring", root);
    ring = &ringObj->transform();
    auto add = [](GameObject* o, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> m) {
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = std::move(mesh);
        r->material = std::move(m);
    };
    add(scene.CreateObject("Inner Body", root), MeshSphere(InnerBodyRadius, 16, 32),
        std::make_shared<engine::Material>(InnerBodyColor));
    auto* look = root->AddComponent<SideLook>();
    auto base = look->Base();
    const std::vector<bool> inRing = demoRing(d);
    for (size_t k = 0; k < d.pieces.size(); ++k) {
        const PieceDesign& p = d.pieces[k];
        GameObject* o = scene.CreateObject(p.name, inRing[k] ? ringObj : root);
        add(o, MeshRegion(p.outline, PieceBaseRadius), base);
        for (const PatchDesign& patch : p.patches) {
            const Vector3 marker = PatchMarker(patch);
            GameObject* po = scene.CreateObject("Patch", o);
            po->transform().setLocalPosition(marker);
            const SideColor color = d.sides[static_cast<size_t>(patch.side)].color;
            add(po, MeshRegion(patch.region, 1.0f, marker), look->Tint(color));
            look->AddMark(scene, *po, patch.region, marker, color);
        }
    }
    auto* spin = root->AddComponent<HelpSphere>();
    spin->Rotation = HelpOverlayValues::HelpSphereSpin;
    return root;
}

} // namespace

HelpOverlay BuildHelpOverlay(engine::Scene& scene, GameObject& canvas, const HelpFlow& flow,
                             engine::Transform* sphereAnchor, bool modelsOnFirstNeed) {
    HelpOverlay h;
    WidgetFactory widgets(scene, nullptr);  // no click sound: the help buttons wire their own taps
    const Vector2 centre{0.5f, 0.5f};
    const Color panelBack(0.07f, 0.09f, 0.13f, 0.95f), soft(1, 1, 1, 0.94f), dim(0.80f, 0.85f, 0.92f, 0.9f);
    const Color gold = Color::FromRgb(0xFFE08A);

    // The button: a disc with a question mark, top right, that hides during the start and
    // win animations.
    GameObject* buttonObj = widgets.Object("Help Button", &canvas, {1, 1}, {-84, -84}, {104, 104});
    WidgetFactory::Fill(buttonObj, Color(1, 1, 1, 0.14f))->icon = engine::Icon::Circle;
    widgets.Label("Help Button Mark", buttonObj, centre, {0, 2}, {104, 104}, 54, Color(1, 1, 1, 0.92f), true,
                  "?");
    h.helpButton = buttonObj->AddComponent<engine::Button>();
    h.helpButtonTween = buttonObj->AddComponent<engine::PanelTween>();
    h.helpButtonTween->animationDuration = 0.3f;
    h.helpButtonTween->timeBase = engine::TimeBase::Real;
    h.helpButtonTween->scale.enabled = true;
    h.helpButtonTween->fade.enabled = true;

    // The overlay: a title panel from above, the explanation and the close button from below,
    // with the middle left clear for the model sphere and the finger.
    h.help = widgets.FullScreen("Help", &canvas);
    // The overlay owns the screen: a tap beside its panels reaches nothing under it.
    WidgetFactory::Fill(widgets.FullScreen("Help Shield", h.help), Color(0, 0, 0, 0));
    h.pages = h.help->AddComponent<UIHelpPages>();
    h.pages->CurrentSphereType = flow.currentSphereType;

    auto* top = scene.CreateObject("Help Title Panel", h.help);
    h.titlePanel = top;
    WidgetFactory::Place(top, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {660, 190});
    WidgetFactory::Fill(top, panelBack);
    WidgetFactory::Raise(top, panelBack);
    slidingPanel(top, {0, 260});
    widgets.Label("Help Heading", top, centre, {0, 52}, {620, 40}, 28, dim, false, "HOW TO PLAY");

    auto* bottom = scene.CreateObject("Help Text Panel", h.help);
    h.textPanel = bottom;
    WidgetFactory::Place(bottom, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, HelpOverlayValues::TextPanelBottom}, {660, 360});
    WidgetFactory::Fill(bottom, panelBack);
    WidgetFactory::Raise(bottom, panelBack);
    slidingPanel(bottom, {0, -480});

    for (size_t i = 0; i < Levels::Size; ++i) {
        // A page is a title in the top panel and a text in the bottom one, shown together.
        GameObject* titleHolder =
            widgets.Object("Help Title " + std::to_string(i + 1), top, centre, {0, 0}, {660, 190});
        h.titles[i] = widgets.Label("Help Title", titleHolder, centre, {0, -14}, {620, 70}, 46, gold, true,
                                    Pages[i].title);
        GameObject* bodyHolder =
            widgets.Object("Help Text " + std::to_string(i + 1), bottom, centre, {0, 0}, {660, 360});
        h.bodies[i] = widgets.Label("Help Text", bodyHolder, centre, {0, 45}, {620, 250}, 28, soft, false,
                                    Pages[i].body);
        h.bodies[i]->alignment = engine::TextAnchor::UpperLeft;
        h.pages->Pages[i] = {titleHolder, bodyHolder};
    }

    auto* closeObj = scene.CreateObject("Help Close Button", bottom);
    WidgetFactory::Place(closeObj, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 26}, {280, 76});
    WidgetFactory::Fill(closeObj, Color::FromRgb(0x3D7BD9));
    widgets.Label("Help Close Label", closeObj, centre, {0, 0}, {280, 76}, 32, Color(1, 1, 1, 1), true, "Got it");
    h.closeButton = closeObj->AddComponent<engine::Button>();
    closeObj->AddComponent<UIBackButton>();

    // The finger mark of the demonstration, over the middle of the sphere.
    engine::Image* fingerImg = widgets.Picture("Help Finger", h.help, centre, {-150, 40}, {76, 76},
                                               engine::Icon::Circle, Color(1, 1, 1, 0.55f));
    GameObject* finger = &fingerImg->gameObject();
    auto* fingerRect = finger->GetComponent<engine::RectTransform>();
    widgets.Picture("Help Finger Ring", finger, centre, {0, 0}, {108, 108}, engine::Icon::Ring, Color(1, 1, 1, 0.8f));
    auto* fingerFade = finger->AddComponent<engine::CanvasGroup>();
    fingerFade->blocksRaycasts = false;
    h.dragDemo = h.help->AddComponent<UIHelpDragDemo>();
    h.dragDemo->Finger = fingerRect;
    h.dragDemo->FingerFade = fingerFade;
    h.dragDemo->From = {-150, 40};
    h.dragDemo->To = {150, 40};
    h.dragDemo->Axis = {0, 1, 0};
    h.dragDemo->CurrentSphereType = flow.currentSphereType;

    // The model spheres stand where the real ones do, and start above it.
    auto* models = scene.CreateObject("Help Spheres", sphereAnchor);
    auto makeModel = [&scene, models, demo = h.dragDemo](int level) {
        engine::Transform* ring = nullptr;
        GameObject* model = modelSphere(scene, Levels::All[static_cast<size_t>(level)].Type, &models->transform(), ring);
        demo->Rings[static_cast<size_t>(level)] = ring;
        // In level order, whichever is made first.
        int before = 0;
        for (int i = 0; i < level; ++i)
            if (demo->Rings[static_cast<size_t>(i)]) ++before;
        model->transform().SetSiblingIndex(before);
        return model;
    };
    if (!modelsOnFirstNeed)
        for (int i = 0; i < Levels::Count; ++i) h.helpSpheres[static_cast<size_t>(i)] = makeModel(i);

    auto* holder = scene.CreateObject("Help Controller", &canvas);
    h.controller = holder->AddComponent<UIHelpButton>();
    h.controller->HelpButtonTween = h.helpButtonTween;
    h.controller->Help = h.help;
    h.controller->HelpSpheres = h.helpSpheres;
    if (modelsOnFirstNeed) h.controller->MakeHelpSphere = makeModel;
    h.controller->CurrentSphere = flow.currentSphere;
    h.controller->CurrentSphereType = flow.currentSphereType;
    h.controller->PauseCamera = flow.pauseCamera;
    UIHelpButton* c = h.controller;
    h.helpButton->onClick.AddListener([c] { c->ShowHelp(); });
    h.closeButton->onClick.AddListener([c] { c->HideHelp(); });
    h.help->SetActive(false);
    return h;
}

} // namespace content
