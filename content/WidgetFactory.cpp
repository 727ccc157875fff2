#include "content/WidgetFactory.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/tween/PanelTweenActivator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "ui/UISettings.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace content {

GameObject* WidgetFactory::Object(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                                  Vector2 size) {
    GameObject* o = scene_.CreateObject(name, parent);
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = {0.5f, 0.5f};
    r->sizeDelta = size;
    r->setAnchoredPosition(position);
    return o;
}

GameObject* WidgetFactory::FullScreen(const std::string& name, GameObject* parent) {
    GameObject* o = scene_.CreateObject(name, parent);
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    r->setAnchoredPosition({0, 0});
    return o;
}

engine::Image* WidgetFactory::Shade(const std::string& name, GameObject* parent, Color color) {
    GameObject* o = FullScreen(name, parent);
    o->GetComponent<engine::RectTransform>()->sizeDelta = {800, 800};
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    return img;
}

engine::Image* WidgetFactory::Picture(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                                      Vector2 size, engine::Icon icon, Color color) {
    auto* img = Object(name, parent, anchor, position, size)->AddComponent<engine::Image>();
    img->icon = icon;
    img->color = color;
    img->raycastTarget = false;
    return img;
}

engine::Text* WidgetFactory::Label(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                                   Vector2 size, int fontSize, Color color, bool bold, const std::string& text) {
    auto* t = Object(name, parent, anchor, position, size)->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

engine::Text* WidgetFactory::PlatedLabel(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                                         Vector2 size, int fontSize, Color color, const std::string& text) {
    GameObject* o = Object(name, parent, anchor, position, size);
    auto* plate = o->AddComponent<engine::Image>();  // drawn first: under the text
    plate->color = Color(0.07f, 0.09f, 0.13f, 0.72f);
    plate->raycastTarget = false;
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = true;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

void WidgetFactory::bind(engine::Button* b, std::function<void()> onClick) {
    engine::AudioSource* click = click_;
    b->onClick.AddListener([click, onClick = std::move(onClick)] {
        if (click && click->clip && click->gameObject().activeInHierarchy()) click->PlayOneShot(click->clip);
        if (onClick) onClick();
    });
}

engine::Button* WidgetFactory::RoundButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                                           engine::Icon icon, std::function<void()> onClick) {
    const float s = WidgetValues::RoundButtonSize;
    GameObject* o = Object(name, parent, anchor, position, {s, s});
    auto* disc = o->AddComponent<engine::Image>();
    disc->icon = engine::Icon::Circle;
    disc->color = Palette::ButtonFace();
    Picture(name + " Icon", o, {0.5f, 0.5f}, {0, 0}, {s * 0.5f, s * 0.5f}, icon, Color(1, 1, 1, 0.92f));
    auto* b = o->AddComponent<engine::Button>();
    bind(b, std::move(onClick));
    return b;
}

engine::Button* WidgetFactory::TextButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                                          float width, const std::string& caption, engine::Icon icon, Color face,
                                          std::function<void()> onClick) {
    const float h = WidgetValues::TextButtonHeight;
    GameObject* o = Object(name, parent, anchor, position, {width, h});
    auto* plate = o->AddComponent<engine::Image>();
    plate->color = face;
    const bool withIcon = icon != engine::Icon::None;
    if (withIcon) Picture(name + " Icon", o, {0, 0.5f}, {h * 0.55f, 0}, {h * 0.48f, h * 0.48f}, icon, Palette::Text());
    const float inset = withIcon ? h * 0.5f : 0.0f;
    Label(name + " Caption", o, {0.5f, 0.5f}, {inset * 0.5f, 0}, {width - inset - 24.0f, h - 16.0f},
          WidgetValues::ButtonFont, Palette::Text(), true, caption);
    auto* b = o->AddComponent<engine::Button>();
    bind(b, std::move(onClick));
    return b;
}

engine::PanelTween* WidgetFactory::Opening(GameObject* panel, bool everyActivation) {
    auto* t = panel->AddComponent<engine::PanelTween>();
    t->animationDuration = WidgetValues::PanelOpenSeconds;
    // Pop-ups and the pause panel open over a stopped game clock.
    t->timeBase = engine::TimeBase::Real;
    t->scale.enabled = true;
    t->scale.closed = {0.85f, 0.85f, 1.0f};
    t->fade.enabled = true;
    t->movement.enabled = true;
    t->movement.relative = true;
    t->movement.closed = {0, -60};
    t->movement.open = {0, 0};
    panel->AddComponent<engine::PanelTweenActivator>()->alwaysOpen = everyActivation;
    return t;
}

UISettings* WidgetFactory::PopUp(const std::string& name, GameObject* parent, const std::string& question,
                                 const std::string& yes, const std::string& no, std::function<void()> onYes,
                                 std::function<void()> onNo) {
    // A full-screen shade takes the taps meant for what lies under the question.
    GameObject* root = FullScreen(name, parent);
    Shade(name + " Shade", root, Color(0, 0, 0, 0.45f));
    auto* popUp = root->AddComponent<UISettings>();
    GameObject* box = Object(name + " Box", root, {0.5f, 0.5f}, {0, 0}, {640, 400});
    auto* plate = box->AddComponent<engine::Image>();
    plate->color = Palette::Plate();
    Label(name + " Question", box, {0.5f, 0.5f}, {0, 80}, {580, 180}, WidgetValues::BodyFont, Palette::Text(), false, question);
    TextButton(name + " Yes", box, {0.5f, 0.5f}, {-150, -110}, 270, yes, engine::Icon::Check, Palette::Accent(),
               [popUp, onYes = std::move(onYes)] {
                   popUp->Close();
                   if (onYes) onYes();
               });
    TextButton(name + " No", box, {0.5f, 0.5f}, {150, -110}, 270, no, engine::Icon::Close, Palette::ButtonFace(),
               [popUp, onNo = std::move(onNo)] {
                   popUp->Close();
                   if (onNo) onNo();
               });
    popUp->Tweens = {Opening(box)};
    root->SetActive(false);
    return popUp;
}

} // namespace content
