/*
 * Assembles the widgets for the statistics shown after a win and hands them to the statistics
 * controller, which drives them from then on. The work runs once, top to bottom: backdrop, loading
 * card, regular figures, the not-sent notice, pro figures, then the share button. The controller's
 * text pointers are filled as each card is built, and the tweens are made from those pointers
 * afterwards, so that order matters. The returned struct repeats the main objects for the caller,
 * while the single figures are reachable only through the controller.
 */
#include "content/WinStatisticsPanel.h"

#include "content/WidgetFactory.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/tween/PanelTweenActivator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "stats/Share.h"
#include "stats/StatisticsController.h"
#include "stats/UIStatsLoadingText.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace content {

namespace {

const Vector2 Centre{0.5f, 0.5f};
const Color Figure = Color(1.0f, 1.0f, 1.0f, 0.95f);
const Color Heading = Color::FromRgb(0xFFE08A);
// Opaque: the sphere spins behind the figures while they count up.
const Color Card = Palette::CardFace();

} // namespace

// Writes into the controller as well as returning the panel, so a second call would point the
// controller at the new widgets. The tuning values are read during the build only; changing them
// later does not move a panel that already exists.
WinStatisticsPanel BuildWinStatisticsPanel(GameObject& canvas, StatisticsController& controller, Share* share,
                                           const StatisticsEditorValues& v) {
    WinStatisticsPanel p;
    // No click sound: the statistics buttons only do what their listeners do.
    WidgetFactory widgets(canvas.scene(), nullptr);
    p.Root = widgets.FullScreen("Win Statistics", &canvas);

    // The backdrop covers the screen in either orientation. It lets taps through: the win
    // sequence's continue and retry buttons stay usable under it, and the tap that brings
    // the next group is read from the pointer, not from the panel.
    GameObject* grey = widgets.FullScreen("Statistics Grey", p.Root);
    WidgetFactory::Fill(grey, Color(0.0f, 0.0f, 0.0f, v.BackdropAlpha))->raycastTarget = false;
    p.Grey = grey->AddComponent<engine::PanelTween>();
    p.Grey->animationDuration = v.BackdropFadeSeconds;
    p.Grey->fade.enabled = true;
    auto* greyActivator = grey->AddComponent<engine::PanelTweenActivator>();
    greyActivator->alwaysOpen = true;

    GameObject* loading = widgets.Object("Statistics Loading", p.Root, Centre, {0.0f, 0.0f}, {v.PanelWidth, 140.0f});
    WidgetFactory::Raise(loading, Card);
    p.LoadingLabel = widgets.Label("Statistics Loading Text", loading, Centre, {0.0f, 0.0f}, {v.PanelWidth, 80.0f},
                                   v.FigureFontSize, Figure, false, "Loading statistics");
    p.LoadingLabel->alignment = engine::TextAnchor::MiddleCenter;
    p.LoadingLabel->gameObject().AddComponent<UIStatsLoadingText>()->Delay = v.LoadingDotDelay;
    p.LoadingSpinner = widgets.Spinner("Statistics Loading Spinner", loading, Centre, {v.LoadingSpinnerX, 0.0f},
                                       v.LoadingSpinnerSize, Figure);
    p.Loading = loading->AddComponent<engine::PanelTween>();
    p.Loading->animationDuration = v.LoadingPopSeconds;
    p.Loading->fade.enabled = true;
    p.Loading->scale.enabled = true;
    // The closed end of the pop: the 140 high card measures 119 there and grows to full size as it
    // fades in. Depth stays at 1 because the card is flat.
    p.Loading->scale.closed = {0.85f, 0.85f, 1.0f};
    auto* loadingActivator = loading->AddComponent<engine::PanelTweenActivator>();
    // Not always-open: the controller closes it with a toggle when the figures come.
    loadingActivator->alwaysOpen = false;

    const float h = v.LineHeight;
    // Texts are 40 narrower than the card, which leaves a margin of 20 on each side when centred.
    const Vector2 line{v.PanelWidth - 40.0f, h};
    p.Regular = widgets.Object("Statistics Regular", p.Root, Centre, {0.0f, v.StatisticsRegularNoProY},
                               {v.PanelWidth, v.RegularCardLines * h});
    WidgetFactory::Raise(p.Regular, Card);
    // Each figure is switched off by itself, not just through its card, so activating the card
    // shows an empty plate until the figures are activated one by one.
    auto figure = [&](GameObject* parent, const char* name, float y, int size, Color color, bool bold) {
        engine::Text* t = widgets.Label(name, parent, Centre, {0.0f, y}, line, size, color, bold);
        t->gameObject().SetActive(false);
        return t;
    };
    // Six rows spaced one line apart and centred on the card: with a line height of 60 they sit at
    // 150, 90, 30, -30, -90 and -150. Together they span six lines, so a RegularCardLines below 6
    // lets the outer rows reach past the card's edge. A new row means shifting all of these
    // factors by half a line.
    controller.SphereNameText = figure(p.Regular, "SphereNameText", 2.5f * h, v.HeadingFontSize, Heading, true);
    controller.NumberOfPlayersText = figure(p.Regular, "NumberOfPlayersText", 1.5f * h, v.FigureFontSize, Figure, false);
    controller.SuccessfulPlayersText =
        figure(p.Regular, "SuccessfulPlayersText", 0.5f * h, v.FigureFontSize, Figure, false);
    controller.YourBestTimeText = figure(p.Regular, "YourBestTimeText", -0.5f * h, v.FigureFontSize, Figure, true);
    controller.WorldBestTimeText = figure(p.Regular, "WorldBestTimeText", -1.5f * h, v.FigureFontSize, Figure, false);
    controller.QuickerThanText = figure(p.Regular, "QuickerThanText", -2.5f * h, v.FigureFontSize, Figure, false);

    // Above the card, so it is read first: a result that stayed on this device says so.
    GameObject* notSent = widgets.Object("Result Not Sent", p.Root, Centre, {0.0f, v.NotSentY},
                                         {v.PanelWidth, v.NotSentLines * h});
    WidgetFactory::Fill(notSent, Card)->raycastTarget = false;
    // Five sixths of the figure size, so 36 becomes 30. The multiplication comes first on purpose:
    // 5 / 6 on its own is 0 in integer arithmetic.
    engine::Text* notSentText = widgets.Label("Result Not Sent Text", notSent, Centre, {0.0f, 0.0f},
                                              {v.PanelWidth - 40.0f, v.NotSentLines * h},
                                              v.FigureFontSize * 5 / 6, Figure, false, StatisticsController::ResultNotSentWording);
    notSentText->alignment = engine::TextAnchor::MiddleCenter;
    notSent->SetActive(false);
    controller.ResultNotSentText = notSentText;

    p.Pro = widgets.Object("Statistics Pro", p.Root, Centre, {0.0f, v.ProPanelY}, {v.PanelWidth, v.ProCardLines * h});
    WidgetFactory::Raise(p.Pro, Card);
    controller.BestMovesText = figure(p.Pro, "BestMovesText", 0.5f * h, v.FigureFontSize, Figure, true);
    controller.MovesPlaceText = figure(p.Pro, "MovesPlaceText", -0.5f * h, v.FigureFontSize, Figure, false);

    // One line per group, in reading order; the sphere line comes with the first figure.
    auto reveal = [&](engine::Text* t) {
        return WidgetFactory::Reveal(&t->gameObject(), v.PartOpenSeconds, v.PartRise);
    };
    // The position in this list is the group's number, so reordering rows changes which figure
    // belongs to which step. The first group holds two texts, the other six hold one each; the
    // last two belong to the pro card.
    controller.StatisticTweens = {
        {{reveal(controller.SphereNameText), reveal(controller.NumberOfPlayersText)}},
        {{reveal(controller.SuccessfulPlayersText)}},
        {{reveal(controller.YourBestTimeText)}},
        {{reveal(controller.WorldBestTimeText)}},
        {{reveal(controller.QuickerThanText)}},
        {{reveal(controller.BestMovesText)}},
        {{reveal(controller.MovesPlaceText)}},
    };

    p.ShareButton = widgets.PanelButton("Share Button", p.Root, {0.0f, -520.0f}, {300.0f, 90.0f}, "Share");
    p.ShareButton->gameObject().SetActive(false);
    // The listener keeps the bare pointer, so the Share object has to outlive the button. With
    // null no listener is added and a click has nothing to call.
    if (share) p.ShareButton->onClick.AddListener([share] { share->ShareScore(); });

    controller.StatisticsGrey = p.Grey;
    controller.StatisticsLoading = p.Loading;
    controller.StatisticsRegular = p.Regular;
    controller.StatisticsPro = p.Pro;
    controller.StatisticSegmentsDelay = v.StatisticSegmentsDelay;
    // The regular card was placed at the first of these two heights; the controller needs both to
    // move it between them.
    controller.StatisticsRegularNoProY = v.StatisticsRegularNoProY;
    controller.StatisticsRegularWithProY = v.StatisticsRegularWithProY;

    // Hidden last, once every child and component is in place. Root itself stays active, so each
    // part can be shown without touching the others.
    grey->SetActive(false);
    loading->SetActive(false);
    p.Regular->SetActive(false);
    p.Pro->SetActive(false);
    return p;
}

} // namespace content
