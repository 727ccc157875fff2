#pragma once
// The editor values of the win statistics panel and the statistics screen, in one place.
// Layout is in canvas units of a canvas 1280 units high (the game's reference height), so
// a panel 660 wide fits a 9:16 portrait screen (720 wide) with a margin and stands centred
// with room to spare in landscape.
namespace content {

struct StatisticsEditorValues {
    float CanvasReferenceHeight = 1280.0f;
    float PanelWidth = 660.0f;

    // Win panel. A group every 0.45 s lets each line be read as it arrives, and the seven
    // groups are all up in about three seconds, before a player who wants to go on is bored.
    float StatisticSegmentsDelay = 0.45f;
    // Between the congratulation (its foot 345 above the middle on a screen 1280 units
    // high: a 9:16 phone, or any landscape one) and the button below (its top 382 under the
    // middle) stand the note that a result stayed here, the figures and the pro figures,
    // none over another. The regular figures sit in the middle alone; with the pro figures
    // the pair fills the room between the note's place and the button.
    float StatisticsRegularNoProY = 30.0f;
    float StatisticsRegularWithProY = 38.0f;
    float ProPanelY = -267.0f;
    // Heights in lines: the figures' six and the pro figures' two, with a little room round.
    float RegularCardLines = 6.5f;
    float ProCardLines = 2.6f;
    // The note: two lines, its foot clear of the figures' card, its top of the congratulation.
    float NotSentY = 296.0f;
    float NotSentLines = 1.25f;
    // A part fades and rises 24 units in a quarter second: quick enough that a tap's
    // immediate reveal and the timed one look alike.
    float PartOpenSeconds = 0.25f;
    float PartRise = 24.0f;
    // The backdrop darkens the solved sphere enough for white text, but keeps it in view.
    float BackdropAlpha = 0.62f;
    float BackdropFadeSeconds = 0.35f;
    float LoadingPopSeconds = 0.3f;

    // Lines: the figures large enough to read at arm's length on a phone (about 3 mm); the
    // heading a little smaller than it would like, so the longest sphere line fits one line.
    int FigureFontSize = 36;
    int HeadingFontSize = 32;
    float LineHeight = 64.0f;

    // Loading dots: one step per 0.4 s reads as waiting, not as a glitch.
    float LoadingDotDelay = 0.4f;
    // The spinner left of the loading label, clear of its text and dots.
    float LoadingSpinnerX = -250.0f;
    float LoadingSpinnerSize = 44.0f;

    // Statistics screen: the figures' block with and without the pro block under it; the
    // pro block clear of the figures above and of Share below (its top 395 under the middle).
    float ScreenStatsNoProY = -60.0f;
    float ScreenStatsWithProY = 20.0f;
    float ScreenProStatsY = -318.0f;
    // The copied-to-clipboard note stays long enough to be read once.
    float CopiedNoteSeconds = 2.0f;
};

inline constexpr StatisticsEditorValues StatisticsValues{};

} // namespace content
