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
    // The regular figures sit in the middle alone; with the pro figures below them the pair
    // is centred together, so the regular block moves up by half the pro block's height.
    float StatisticsRegularNoProY = 40.0f;
    float StatisticsRegularWithProY = 150.0f;
    float ProPanelY = -250.0f;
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

    // Statistics screen: the figures' block with and without the pro block under it.
    float ScreenStatsNoProY = -60.0f;
    float ScreenStatsWithProY = 20.0f;
    float ScreenProStatsY = -330.0f;
    // The copied-to-clipboard note stays long enough to be read once.
    float CopiedNoteSeconds = 2.0f;
};

inline constexpr StatisticsEditorValues StatisticsValues{};

} // namespace content
