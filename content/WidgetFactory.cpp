/*
 * Composes the screens' widgets out of scene objects and engine components. Object and FullScreen
 * create laid-out rectangles, Fill, Picture and TextOn dress them, and the larger widgets are put
 * together from these. RoundButton and TextButton send their callbacks through bind, which plays
 * the click first, while CardButton, PanelButton and Switch leave the wiring to the caller. Card,
 * Reveal and Opening attach a tween and its activator, and PopUp joins a shade, a raised box, two
 * buttons and an opening into one question. The factory keeps just the scene and the click source;
 * a widget's state lives in its components.
 */
#include "content/WidgetFactory.h"

#include <cmath>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/tween/PanelTweenActivator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "ui/UIBackButton.h"
#include "ui/UILoading.h"
#include "ui/UISettings.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace content {

// Adds a new RectTransform rather than changing an existing one, so it is meant for objects that
// have none yet, not for moving what Object or FullScreen has already laid out.
engine::RectTransform* WidgetFactory::Place(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                                            Vector2 position, Vector2 size) {
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->setAnchoredPosition(position);
    return r;
}

GameObject* WidgetFactory::Object(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                                  Vector2 size) {
    GameObject* o = scene_.CreateObject(name, parent);
    // One point serves as both anchors, so the size is exact whatever the parent measures, and the
    // position is that of the widget's centre relative to that point.
    Place(o, anchor, anchor, {0.5f, 0.5f}, position, size);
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
    // On a stretched rectangle this is added to the parent's size, half on either side: 400 units
    // past each edge. Over a 720 x 1280 parent the shade measures 1520 x 2080.
    o->GetComponent<engine::RectTransform>()->sizeDelta = {800, 800};
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    return img;
}

engine::Image* WidgetFactory::Backdrop(GameObject* parent, float alpha) {
    return Fill(FullScreen("Backdrop", parent), Color(0.0f, 0.0f, 0.0f, alpha));
}

// The layers become the card's first children, so this may be called before or after the card is
// filled: the contents stay on top either way. It adds new layers at each call, so call it once
// per card.
void WidgetFactory::Raise(GameObject* card, Color face, bool shadow) {
    // Alpha zero hides the image but leaves the component in place to receive taps, which the
    // layers below let through. A card without an image is accepted too.
    if (auto* own = card->GetComponent<engine::Image>()) own->color.a = 0.0f;
    engine::Scene& scene = card->scene();
    auto layer = [&](const char* name, engine::Icon icon, Color color, Vector2 grow, Vector2 offset, int index) {
        GameObject* o = scene.CreateObject(card->name() + name, card);
        // The layer is stretched over the card, so it follows later changes of the card's size,
        // and `grow` is what it has beyond that size.
        Place(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, offset, grow);
        engine::Image* img = Fill(o, color);
        img->icon = icon;
        img->raycastTarget = false;
        o->transform().SetSiblingIndex(index);
    };
    // Sibling order is drawing order: the shadow takes 0 and the face 1, or the face takes 0 when
    // there is no shadow.
    int index = 0;
    if (shadow) {
        const float m = CardValues::ShadowMargin;
        // The margin counts on both sides, so a 640 x 400 card gets a 704 x 464 shadow. Dropped by
        // 12, it reaches 20 units past the top edge and 44 past the bottom one.
        layer(" Shadow", engine::Icon::Shadow, Color(0, 0, 0, CardValues::ShadowAlpha), {2 * m, 2 * m},
              {0, -CardValues::ShadowDrop}, index++);
    }
    face.a = 1.0f;  // nothing that moves behind a card may show through it
    layer(" Face", engine::Icon::Card, face, {0, 0}, {0, 0}, index);
}

engine::Image* WidgetFactory::Fill(GameObject* o, Color color) {
    auto* image = o->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

engine::Image* WidgetFactory::Picture(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                                      Vector2 size, engine::Icon icon, Color color) {
    auto* img = Object(name, parent, anchor, position, size)->AddComponent<engine::Image>();
    img->icon = icon;
    img->color = color;
    // A picture is decoration on something else, so a tap on a button's icon must reach the
    // button's own plate.
    img->raycastTarget = false;
    return img;
}

GameObject* WidgetFactory::Spinner(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                                   float size, Color color) {
    GameObject* spinner = Object(name, parent, anchor, position, {size, size});
    // The dots' outer edges touch the circle of `size`: for 100 a dot is 26 wide and its centre 37
    // from the middle, and 37 + 13 = 50.
    const float dot = size * 0.26f, radius = (size - dot) * 0.5f;
    // Each dot an eighth of a turn behind the one before, a little fainter: the turn reads.
    for (int i = 0; i < 3; ++i) {
        // The angle is in radians, an eighth of a turn per dot. Sine for x and cosine for y put
        // the first dot at the top and the next ones clockwise from it.
        const float a = static_cast<float>(i) * 0.785398f;
        Color c = color;
        // Scales the caller's own alpha, so the dots have 1, 0.7 and 0.4 of it.
        c.a *= 1.0f - 0.3f * static_cast<float>(i);
        Picture(name + " Dot " + std::to_string(i), spinner, {0.5f, 0.5f}, {radius * std::sin(a), radius * std::cos(a)},
                {dot, dot}, engine::Icon::Circle, c);
    }
    // Sits on the parent of the dots, whose pivot is its centre, so turning that one object
    // carries all three round the circle.
    spinner->AddComponent<UILoading>();
    return spinner;
}

engine::Text* WidgetFactory::TextOn(GameObject* o, int fontSize, Color color, bool bold, const std::string& text) {
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

engine::Text* WidgetFactory::Label(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                                   Vector2 size, int fontSize, Color color, bool bold, const std::string& text) {
    return TextOn(Object(name, parent, anchor, position, size), fontSize, color, bold, text);
}

engine::Text* WidgetFactory::PlatedLabel(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                                         Vector2 size, int fontSize, Color color, const std::string& text) {
    GameObject* o = Object(name, parent, anchor, position, size);
    auto* plate = o->AddComponent<engine::Image>();  // drawn first: under the text
    // Opaque and lit like a card: the sphere turns behind these labels.
    plate->icon = engine::Icon::Card;
    plate->color = Palette::LabelPlate();
    plate->raycastTarget = false;
    engine::Text* t = TextOn(o, fontSize, color, true, text);
    t->padding = WidgetValues::PlatePadding;
    return t;
}

void WidgetFactory::bind(engine::Button* b, std::function<void()> onClick) {
    // The listener gets a copy of the pointer instead of `this`, so it does not depend on the
    // factory living as long as the button. The audio source itself must still be there when the
    // button is tapped.
    engine::AudioSource* click = click_;
    b->onClick.AddListener([click, onClick = std::move(onClick)] {
        // Checked at tap time, so a clip set after the button was built still plays. The sound
        // comes before the callback, which may itself switch off the object that holds the source.
        if (click && click->clip && click->gameObject().activeInHierarchy()) click->PlayOneShot(click->clip);
        if (onClick) onClick();
    });
}

engine::Button* WidgetFactory::RoundButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                                           engine::Icon icon, std::function<void()> onClick) {
    const float s = WidgetValues::RoundButtonSize;
    GameObject* o = Object(name, parent, anchor, position, {s, s});
    // The disc is the part that takes the tap; the button component goes on the same object, and
    // the icon lies above it without catching anything.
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
    // The caption gives up half the button's height on the left to the icon and moves right by
    // half of that. At width 270 and height 96 the inset is 48, so the caption is 198 wide,
    // centred 24 right of the middle, and ends 12 short of the right edge. Without an icon it is
    // 246 wide and centred.
    const float inset = withIcon ? h * 0.5f : 0.0f;
    Label(name + " Caption", o, {0.5f, 0.5f}, {inset * 0.5f, 0}, {width - inset - 24.0f, h - 16.0f},
          WidgetValues::ButtonFont, Palette::Text(), true, caption);
    auto* b = o->AddComponent<engine::Button>();
    bind(b, std::move(onClick));
    return b;
}

engine::Button* WidgetFactory::CardButton(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                                          const std::string& caption, bool primary, int fontSize) {
    GameObject* o = Object(name, parent, {0.5f, 0.5f}, position, size);
    // The accent is a light, opaque colour, so a primary button takes a dark caption; the pale,
    // mostly transparent face takes the light card text.
    Fill(o, primary ? Palette::CardAccent() : Color(1, 1, 1, 0.14f));
    Label(name + " Label", o, {0.5f, 0.5f}, {0, 0}, size, fontSize, primary ? Color::FromRgb(0x1C2230) : Palette::CardText(),
          true, caption);
    return o->AddComponent<engine::Button>();
}

SwitchRow WidgetFactory::Switch(const std::string& name, GameObject* parent, float y, float width,
                                const std::string& label, const std::string& hint) {
    SwitchRow row;
    GameObject* o = Object(name, parent, {0.5f, 0.5f}, {0, y}, {width, 104});
    // The row's plate is the one image here that takes taps. The box, its fill, the check and the
    // texts let them through, so a tap anywhere on the row reaches the toggle on this object.
    Fill(o, Color(1, 1, 1, 0.06f));

    // Anchored to the row's right edge, so it stays there at any width: the box covers the stretch
    // from 26 to 90 units inside that edge.
    GameObject* boxObj = Object(name + " Box", o, {1.0f, 0.5f}, {-58, 0}, {64, 64});
    row.box = Fill(boxObj, Color::white());
    row.box->raycastTarget = false;
    // 52 inside 64 leaves a white frame 6 units wide. The check is created after this fill, so it
    // is drawn over it.
    Fill(Object(name + " Fill", boxObj, {0.5f, 0.5f}, {0, 0}, {52, 52}), Palette::CardFace())->raycastTarget = false;
    auto* checkImage =
        Picture(name + " Check", boxObj, {0.5f, 0.5f}, {0, 0}, {48, 48}, engine::Icon::Check, Palette::CardAccent());

    const float textWidth = width - 150;
    // The text starts 24 units inside the row's left edge and ends 36 before the box, whatever the
    // width. For 600 it is 450 wide and centred at -51, so it runs from -276 to 174, and the box
    // begins at 210.
    const float textX = -width / 2 + 24 + textWidth / 2;
    // With a hint the label moves up by 16 and covers -8 to 40, just clear of the hint's -43 to
    // -9. Alone it sits on the row's middle line.
    row.label = Label(name + " Label", o, {0.5f, 0.5f}, {textX, hint.empty() ? 0.0f : 16.0f}, {textWidth, 48}, 38,
                      Palette::CardText(), true, label);
    row.label->alignment = engine::TextAnchor::MiddleLeft;
    if (!hint.empty()) {
        Label(name + " Hint", o, {0.5f, 0.5f}, {textX, -26}, {textWidth, 34}, 28, Palette::CardDimText(), false, hint)
            ->alignment = engine::TextAnchor::MiddleLeft;
    }

    row.toggle = o->AddComponent<engine::Toggle>();
    // Just the check is handed to the toggle, so the frame and fill are not part of what it
    // switches.
    row.toggle->graphic = checkImage;
    return row;
}

engine::Button* WidgetFactory::PanelButton(const std::string& name, GameObject* parent, Vector2 position, Vector2 size,
                                           const std::string& caption, engine::Icon icon) {
    GameObject* o = Object(name, parent, {0.5f, 0.5f}, position, size);
    Fill(o, Color(1.0f, 1.0f, 1.0f, 0.16f));
    auto* button = o->AddComponent<engine::Button>();
    if (!caption.empty()) {
        Label(name + " Caption", o, {0.5f, 0.5f}, {0.0f, 0.0f}, size, 30, Color(1.0f, 1.0f, 1.0f, 0.95f), true,
              caption);
    } else {
        // The square follows the button's height, not its width, so a wide button does not stretch
        // its icon.
        Picture(name + " Icon", o, {0.5f, 0.5f}, {0.0f, 0.0f}, {size.y * 0.55f, size.y * 0.55f}, icon,
                Color(1.0f, 1.0f, 1.0f, 0.92f));
    }
    return button;
}

engine::PanelTween* WidgetFactory::Card(GameObject* card, Vector2 size) {
    // Gives the card its rectangle, so `card` must come without one.
    Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    // Must come before Raise, which turns this image transparent and leaves it to catch the taps
    // on the card; the face and shadow that Raise adds do not catch any.
    Fill(card, Palette::CardFace());
    Raise(card, Palette::CardFace());
    auto* tween = card->AddComponent<engine::PanelTween>();
    tween->animationDuration = 0.3f;
    tween->timeBase = engine::TimeBase::Real;  // opens and closes over a paused game too
    tween->scale.enabled = true;
    tween->scale.closed = {0.8f, 0.8f, 1.0f};
    tween->fade.enabled = true;
    card->AddComponent<engine::PanelTweenActivator>()->panel = tween;
    return tween;
}

engine::PanelTween* WidgetFactory::Reveal(GameObject* o, float seconds, float rise) {
    auto* tween = o->AddComponent<engine::PanelTween>();
    tween->animationDuration = seconds;
    tween->fade.enabled = true;
    tween->movement.enabled = true;
    tween->movement.relative = true;
    // Measured from the object's own place, so a reveal ends exactly where the object was laid
    // out, and a negative `rise` would make it come down instead.
    tween->movement.closed = {0.0f, -rise};
    tween->movement.open = {0.0f, 0.0f};
    auto* activator = o->AddComponent<engine::PanelTweenActivator>();
    activator->panel = tween;
    activator->alwaysOpen = true;
    return tween;
}

// Expects a panel that is already laid out, unlike Card, which also places and paints its object.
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
    // PanelRise is 12 grid steps of 8, so the panel starts 96 units below its place. With the
    // scale above, a 640 x 400 box starts at 544 x 340.
    t->movement.closed = {0, -WidgetValues::PanelRise};
    t->movement.open = {0, 0};
    panel->AddComponent<engine::PanelTweenActivator>()->alwaysOpen = everyActivation;
    return t;
}

UISettings* WidgetFactory::PopUp(const std::string& name, GameObject* parent, const std::string& question,
                                 const std::string& yes, const std::string& no, std::function<void()> onYes,
                                 std::function<void()> onNo) {
    // A full-screen shade takes the taps meant for what lies under the question.
    GameObject* root = FullScreen(name, parent);
    // Created before the box, so it is drawn under it and does not cover the answers.
    Shade(name + " Shade", root, Color(0, 0, 0, 0.45f));
    // Has to exist before the buttons, because both answers capture this pointer.
    auto* popUp = root->AddComponent<UISettings>();
    // Two 270-wide answers centred 150 either side of the middle leave 30 between them and 35 to
    // the box's edges; a wider button needs a wider box.
    GameObject* box = Object(name + " Box", root, {0.5f, 0.5f}, {0, 0}, {640, 400});
    Raise(box, Palette::CardFace());
    Label(name + " Question", box, {0.5f, 0.5f}, {0, 80}, {580, 180}, WidgetValues::BodyFont, Palette::Text(), false, question);
    // An answer counts once: the question acts only while it is up and not on its way out.
    TextButton(name + " Yes", box, {0.5f, 0.5f}, {-150, -110}, 270, yes, engine::Icon::Check, Palette::Accent(),
               [popUp, onYes = std::move(onYes)] {
                   if (!popUp->IsOpen()) return;
                   // Closing first means the callback runs with this question already dismissed,
                   // and a second tap during the closing tween stops at the check above.
                   popUp->Close();
                   if (onYes) onYes();
               });
    engine::Button* noButton =
        TextButton(name + " No", box, {0.5f, 0.5f}, {150, -110}, 270, no, engine::Icon::Close, Palette::ButtonFace(),
                   [popUp, onNo = std::move(onNo)] {
                       if (!popUp->IsOpen()) return;
                       popUp->Close();
                       // `onNo` is empty by default, and calling an empty std::function throws, so
                       // it is tested first.
                       if (onNo) onNo();
                   });
    // Placed on the No button's object, so the back key goes through the same check and callback
    // as a tap.
    noButton->gameObject().AddComponent<UIBackButton>();
    // The tween is on the box and not on the root, so the shade neither scales nor rises with it.
    popUp->Tweens = {Opening(box)};
    // The question is built complete and then hidden, so it comes back closed and the caller opens
    // it through the returned component.
    root->SetActive(false);
    return popUp;
}

} // namespace content
