/*
 * Builds the closed statistics screen in one pass: an opaque, tweened root, and on it a content
 * object whose UIStatitsicsScreen component receives pointers to the parts made here. Control
 * enters through the listeners: a sphere button asks the component for that sphere's statistics,
 * Share calls its ShareScore, and Back closes the root's panel tween. The returned struct repeats
 * the pointers that callers need. The component's fields are filled before its Reset, and the root
 * is switched off last.
 */
#include "content/StatisticsScreen.h"

#include "content/WidgetFactory.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "stats/UIStatitsicsScreen.h"
#include "stats/UIStatsLoadingText.h"
#include "ui/UIBackButton.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace content {

namespace {

const Vector2 Centre{0.5f, 0.5f};
const Color Figure = Color(1.0f, 1.0f, 1.0f, 0.95f);
const Color Dim = Color(0.78f, 0.82f, 0.9f, 0.8f);
const Color Heading = Color::FromRgb(0xFFE08A);

} // namespace

StatisticsScreen BuildStatisticsScreen(GameObject& canvas, Share* share, const StatisticsEditorValues& v) {
    StatisticsScreen s;
    // No click sound: the statistics buttons only do what their listeners do.
    WidgetFactory widgets(canvas.scene(), nullptr);
    s.Root = widgets.FullScreen("Statistics Screen", &canvas);
    // Past the screen's edges, so that while it grows in from its closed scale it still
    // covers a wide screen's corners: no tap reaches the menu's buttons through the gap.
    s.Root->GetComponent<engine::RectTransform>()->sizeDelta = {800.0f, 800.0f};
    // Opaque, once open: the menu behind it must not read through the figures. It also
    // takes the taps meant for the menu.
    WidgetFactory::Fill(s.Root, Color(0.05f, 0.06f, 0.09f, 1.0f));
    s.Panel = s.Root->AddComponent<engine::PanelTween>();
    // One duration serves both the fade and the growth, so the two end together.
    s.Panel->animationDuration = v.BackdropFadeSeconds;
    s.Panel->fade.enabled = true;
    s.Panel->scale.enabled = true;
    // The root is 800 units larger than the canvas both ways, so at this scale it spans 0.92 * (w
    // + 800), which still covers a canvas up to 9200 units wide. A smaller closed scale needs a
    // larger root to keep the corners covered.
    s.Panel->scale.closed = {0.92f, 0.92f, 1.0f};
    s.Panel->scale.ease = engine::Ease::OutCubic;
    // Closed, the screen is gone, so its loading dots stop and it takes no taps.
    s.Panel->deactivateWhenClosed = true;

    // Every part is placed at local X 0: the screen hides a part by moving it to X -5000.
    GameObject* content = widgets.Object("Statistics Content", s.Root, Centre, {0.0f, 0.0f}, {v.PanelWidth, 1200.0f});
    auto* screen = content->AddComponent<UIStatitsicsScreen>();
    s.Screen = screen;
    // May be null; it is passed on as it is, and the Share button below is built either way.
    screen->Share = share;

    screen->TitleText = widgets.Label("TitleText", content, Centre, {0.0f, 520.0f}, {v.PanelWidth, 80.0f}, 48, Heading,
                                      true, "Statistics");

    constexpr float buttons = static_cast<float>(Levels::Count);
    // The buttons share the panel's width with gaps of 20 between them. Four of them, for example,
    // would be (660 - 60) / 4 = 150 wide and stand at x -255, -85, 85 and 255, so the outer edges
    // fall on the panel's edges at -330 and 330.
    const float buttonWidth = (v.PanelWidth - 20.0f * (buttons - 1.0f)) / buttons;
    GameObject* row = widgets.Object("Sphere Buttons", content, Centre, {0.0f, 410.0f}, {v.PanelWidth, 90.0f});
    for (int i = 0; i < Levels::Count; ++i) {
        const float x = (static_cast<float>(i) - (buttons - 1.0f) * 0.5f) * (buttonWidth + 20.0f);
        // A gold bar under the button of the sphere shown, the menu's colour for the chosen one.
        engine::Image* mark = widgets.Picture(std::string("Sphere Chosen ") + std::to_string(i), row, {0.5f, 0.5f},
                                              {x, -54.0f}, {buttonWidth * 0.6f, 8.0f}, engine::Icon::None, Palette::Gold());
        // The bar is decoration, so it must not catch a tap; it starts hidden, as no sphere has
        // been chosen yet.
        mark->raycastTarget = false;
        mark->gameObject().SetActive(false);
        screen->ChosenMarks[static_cast<std::size_t>(i)] = &mark->gameObject();
        engine::Button* b = widgets.PanelButton(std::string("Sphere Statistics ") + std::to_string(i), row, {x, 0.0f},
                                                {buttonWidth, 84.0f}, Levels::At(i).Label);
        // The index is captured by value, because the loop variable is gone by the time a button
        // is clicked.
        b->onClick.AddListener([screen, i] { screen->GetStatistics(i); });
        s.SphereButtons[static_cast<std::size_t>(i)] = b;
    }

    s.LoadingLabel = widgets.Label("LoadingText", content, Centre, {0.0f, 100.0f}, {v.PanelWidth, 70.0f},
                                   v.FigureFontSize, Figure, false, "Loading statistics");
    s.LoadingLabel->gameObject().AddComponent<UIStatsLoadingText>()->Delay = v.LoadingDotDelay;
    // The component gets the label's object rather than its text, as the dots have their own
    // component on that object.
    screen->LoadingText = &s.LoadingLabel->gameObject();
    s.LoadingSpinner =
        widgets.Spinner("LoadingSpinner", content, Centre, {v.LoadingSpinnerX, 100.0f}, v.LoadingSpinnerSize, Figure);
    screen->LoadingSpinner = s.LoadingSpinner;

    const float h = v.LineHeight;
    // Text boxes are 40 units narrower than the card, which leaves 20 free on either side.
    const Vector2 line{v.PanelWidth - 40.0f, h};
    const Vector2 note{v.PanelWidth - 40.0f, h * 0.6f};
    GameObject* stats = widgets.Object("Stats", content, Centre, {0.0f, v.ScreenStatsNoProY}, {v.PanelWidth, 8.0f * h});
    screen->Stats = stats;
    WidgetFactory::Raise(stats, Palette::CardFace());
    // Rows are placed in line heights from the card's middle. The card is 8 lines high, so its
    // edge is 4 lines up; this heading, centred at 3.4 and one line high, ends at 3.9, just
    // inside. A change of LineHeight moves the rows and the card together, but the font sizes
    // stay.
    screen->SphereNameText =
        widgets.Label("SphereNameText", stats, Centre, {0.0f, 3.4f * h}, line, v.HeadingFontSize, Heading, true);
    screen->NumberOfPlayersText =
        widgets.Label("NumberOfPlayersText", stats, Centre, {0.0f, 2.3f * h}, line, v.FigureFontSize, Figure, false);
    // The wording is fixed, so the component is given the object, not the text. It hangs 0.6 of a
    // line under the player count, where neighbouring figures stand at least 1.1 apart, so it
    // reads as part of that count.
    screen->IncludingYou =
        &widgets.Label("IncludingYou", stats, Centre, {0.0f, 1.7f * h}, note, 28, Dim, false, "including you")
             ->gameObject();
    screen->SuccessfulPlayersText =
        widgets.Label("SuccessfulPlayersText", stats, Centre, {0.0f, 0.9f * h}, line, v.FigureFontSize, Figure, false);
    screen->YourBestTimeText =
        widgets.Label("YourBestTimeText", stats, Centre, {0.0f, -0.2f * h}, line, v.FigureFontSize, Figure, true);
    screen->WorldBestTimeText =
        widgets.Label("WorldBestTimeText", stats, Centre, {0.0f, -1.3f * h}, line, v.FigureFontSize, Figure, false);
    screen->QuickerThanText =
        widgets.Label("QuickerThanText", stats, Centre, {0.0f, -2.4f * h}, line, v.FigureFontSize, Figure, false);
    screen->PlayersWhoSolved = &widgets
                                    .Label("PlayersWhoSolved", stats, Centre, {0.0f, -3.0f * h}, note, 28, Dim, false,
                                           "of the players who solved it")
                                    ->gameObject();

    // With the pro block shown, the figures' card is centred at 20 and is 512 high, so it ends at
    // -236. This card is 140.8 high around -318, from -247.6 to -388.4, and Share starts at -395.
    // The gaps are about 12 and 7 units, so a larger LineHeight needs new Y values.
    GameObject* pro = widgets.Object("ProStats", content, Centre, {0.0f, v.ScreenProStatsY}, {v.PanelWidth, 2.2f * h});
    screen->ProStats = pro;
    WidgetFactory::Raise(pro, Palette::CardFace());
    screen->BestMovesText =
        widgets.Label("BestMovesText", pro, Centre, {0.0f, 0.5f * h}, line, v.FigureFontSize, Figure, true);
    screen->MovesPlaceText =
        widgets.Label("MovesPlaceText", pro, Centre, {0.0f, -0.5f * h}, line, v.FigureFontSize, Figure, false);

    // Stats was laid out at the first of these heights; the component needs both, since the card's
    // place depends on whether the pro block is under it.
    screen->StatisticsRegularNoProY = v.ScreenStatsNoProY;
    screen->StatisticsRegularWithProY = v.ScreenStatsWithProY;

    s.ShareButton = widgets.PanelButton("ShareButton", content, {0.0f, -440.0f}, {300.0f, 90.0f}, "Share");
    s.ShareButton->onClick.AddListener([screen] { screen->ShareScore(); });
    screen->ShareButton = &s.ShareButton->gameObject();

    s.CloseButton = widgets.PanelButton("Close Statistics", content, {0.0f, -545.0f}, {300.0f, 84.0f}, "Back");
    // The pointer is copied to a local for the lambda to capture, because the listener outlives s,
    // which is local to this function; a reference to s would dangle.
    engine::PanelTween* panel = s.Panel;
    s.CloseButton->onClick.AddListener([panel] { panel->close(); });
    s.CloseButton->gameObject().AddComponent<UIBackButton>();

    // Comes after the last part has been handed over, so a part added to the component later
    // belongs above this line.
    screen->Reset();
    s.Root->SetActive(false);
    return s;
}

} // namespace content
