// The wording and arithmetic of the figures: times, ordinals, percents, the recorded time,
// and the share sentence.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/scene/Engine.h"
#include "platform/engine/system/ShareSheet.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferencesStore.h"
#include "stats/PlayedSphere.h"
#include "stats/Share.h"
#include "stats/StatisticsController.h"
#include "stats/StatisticsTexts.h"
#include "tests/support/LogCapture.h"
#include "ui/GamePrefs.h"

namespace {

TEST(StatisticsTexts, TimesShowMinutesSecondsAndInProModeMilliseconds) {
    struct Case {
        float time;
        const char* regular;
        const char* pro;
    };
    const Case cases[] = {
        {65.3f, "01:05", "01:05:300"},
        {90061.5f, "1501:01", "1501:01:500"},
        {0.0f, "00:00", "00:00:000"},
        {59.9996f, "01:00", "01:00:000"},
        {12.3125f, "00:12", "00:12:313"},
        // From a damaged store or answer: shown within the clock's range, never as garbage.
        {1e30f, "9999:00", "9999:00:000"},
        {-153.0f, "00:00", "00:00:000"},
        {std::nanf(""), "00:00", "00:00:000"},
        {-1e30f, "00:00", "00:00:000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(StatisticsTexts::TimeToString(c.time, false), c.regular);
        EXPECT_EQ(StatisticsTexts::TimeToString(c.time, true), c.pro);
    }
}

// The suffix is joined straight onto the number, as the panel does for the place in moves. It goes
// by the last digit alone, so 0 and 100 both take "th".
TEST(StatisticsTexts, PlacesTakeTheSuffixOfTheirLastDigit) {
    const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"}, {11, "11st"},
                                                 {12, "12nd"}, {13, "13rd"}, {21, "21st"}, {0, "0th"}, {100, "100th"}};
    for (auto [place, shown] : cases)
        EXPECT_EQ(std::to_string(place) + StatisticsTexts::GetNumberAddendum(place), shown);
    EXPECT_EQ(StatisticsTexts::GetNumberAddendum(-1), "th");  // the remainder keeps the sign
}

// SuccessfulPercent divides winners by players, multiplies by 100 and cuts toward zero: 2 of 3 is
// 66.67 and gives 66, 1 of 200 is 0.5 and gives 0.
TEST(StatisticsTexts, PercentsTruncateASinglePrecisionRatio) {
    EXPECT_EQ(StatisticsTexts::SuccessfulPercent(2, 3), 66);
    EXPECT_EQ(StatisticsTexts::SuccessfulPercent(1, 200), 0);
    EXPECT_EQ(StatisticsTexts::SuccessfulPercent(40, 40), 100);
    // SlowerPercent takes the number of winners and the player's place: (40 - 10) / 40 is 75%.
    EXPECT_EQ(StatisticsTexts::SlowerPercent(40, 10), 75);
    // First place is a case of its own: the formula would give 39 / 40, cut to 97. It is decided
    // before the winners are looked at, so (0, 1) still gives 100 while (0, 2) below gives 0.
    EXPECT_EQ(StatisticsTexts::SlowerPercent(40, 1), 100);
    EXPECT_EQ(StatisticsTexts::SlowerPercent(0, 1), 100);
    EXPECT_EQ(StatisticsTexts::SlowerPercent(3, 3), 0);
    // Counts the service can only give by mistake read 0, not an undefined conversion.
    EXPECT_EQ(StatisticsTexts::SuccessfulPercent(0, 0), 0);
    EXPECT_EQ(StatisticsTexts::SuccessfulPercent(5, 0), 0);
    EXPECT_EQ(StatisticsTexts::SlowerPercent(0, 2), 0);
    // Counts that contradict each other stay within 0 to 100.
    EXPECT_EQ(StatisticsTexts::SlowerPercent(2, 3), 0) << "placed behind every winner read -50%";
    // The difference of these two does not fit in an int, so a plain integer subtraction would
    // overflow before the result could be held to 100.
    EXPECT_EQ(StatisticsTexts::SlowerPercent(2147483647, -2147483647), 100);
    EXPECT_EQ(StatisticsTexts::SuccessfulPercent(2147483647, 1), 100);
    EXPECT_EQ(StatisticsTexts::SuccessfulPercent(-5, 10), 0);
}

TEST(StatisticsTexts, RecordedTimeHasOneDecimalWithHalvesToEven) {
    // 12.25 is exact in binary, so this is the row that decides the rule for halves: 122.5 goes to
    // the even 122. The nearest floats to 12.35 and 7.45 lie slightly above and below their
    // halves, and agree with the rule either way.
    EXPECT_EQ(StatisticsController::RoundedTime(12.25f), 12.2f);
    EXPECT_EQ(StatisticsController::RoundedTime(12.35f), 12.4f);
    EXPECT_EQ(StatisticsController::RoundedTime(7.45f), 7.4f);
    EXPECT_EQ(StatisticsController::RoundedTime(65.3f), 65.3f);
    // 9999 minutes, the top of the range that TimeToString shows. Rounding has to return it
    // unchanged.
    EXPECT_EQ(StatisticsController::RoundedTime(599940.0f), 599940.0f);
}

// The argument is the sphere's index, 0 to 2, the same one that GamePrefs and the share sentence
// use. The third line has an article that the other two lack, so the lines are not one pattern
// with a name put in.
TEST(StatisticsTexts, SphereLineNamesTheSphere) {
    EXPECT_EQ(StatisticsTexts::SphereLine(0), "Tried to solve Two Color Sphere");
    EXPECT_EQ(StatisticsTexts::SphereLine(1), "Tried to solve Four Color Sphere");
    EXPECT_EQ(StatisticsTexts::SphereLine(2), "Tried to solve the Zorvek's Sphere");
}

class ShareTest : public ::testing::Test {
protected:
    // The store is reached through a static pointer, so each test points it at its own member.
    void SetUp() override { engine::PlayerPrefs::SetStore(&prefs); }
    void TearDown() override {
        // Source and the store pointer are static and outlive the fixture. Left set, they would
        // carry one test's sphere into the next and point at a destroyed store.
        PlayedSphere::Source = nullptr;
        engine::PlayerPrefs::SetStore(nullptr);
    }
    testing_support::LogCapture log;
    engine::PreferencesStore prefs;
};

TEST_F(ShareTest, SentencesForTheStoredBests) {
    struct Case {
        const char* name;
        int sphere;
        // An empty optional means that the key is never written, which differs from storing a
        // zero.
        std::optional<float> bestTime;
        std::optional<int> bestMoves;
        bool proMode;
        // Empty when there is nothing to share; then no line may be logged either.
        std::optional<std::string> text;
    };
    // The long form needs both pro mode and stored moves; missing either gives the short one. A
    // unit is singular when its number ends in 1, so 671.001 s reads as 11 minute 11 second 1
    // millisecond, while 0 minutes stays plural.
    const Case cases[] = {
        {"short form", 0, 65.3f, std::nullopt, false,
         "I just solved 2 Color Sphere, a unique complicated puzzle, in 1 minute and 5 seconds!"},
        {"long form in pro mode", 0, 65.3f, 42, true,
         "I just solved 2 Color Sphere, a unique complicated puzzle, in 1 minute 5 seconds 300 milliseconds and 42 "
         "moves!"},
        {"moves stored, pro mode off", 0, 65.3f, 42, false,
         "I just solved 2 Color Sphere, a unique complicated puzzle, in 1 minute and 5 seconds!"},
        {"pro mode without stored moves", 1, 65.3f, std::nullopt, true,
         "I just solved 4 Color Sphere, a unique complicated puzzle, in 1 minute and 5 seconds!"},
        {"eight-colour sphere", 2, 130.0f, std::nullopt, false,
         "I just solved Zorvek's Sphere, a unique complicated puzzle, in 2 minutes and 10 seconds!"},
        {"a last digit 1 is singular", 0, 21.0f, std::nullopt, false,
         "I just solved 2 Color Sphere, a unique complicated puzzle, in 0 minutes and 21 second!"},
        {"eleven minutes one millisecond one move", 2, 671.001f, 21, true,
         "I just solved Zorvek's Sphere, a unique complicated puzzle, in 11 minute 11 second 1 millisecond and 21 "
         "move!"},
        {"no best time", 1, std::nullopt, 30, true, std::nullopt},
        // What only a damaged store holds reads as no best at all.
        {"a NaN best time", 0, std::nanf(""), std::nullopt, false, std::nullopt},
        {"a negative best time", 0, -3.0f, std::nullopt, false, std::nullopt},
        {"a best time of 1e30 seconds", 0, 1e30f, std::nullopt, false, std::nullopt},
        {"negative best moves", 0, 65.3f, -7, true,
         "I just solved 2 Color Sphere, a unique complicated puzzle, in 1 minute and 5 seconds!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each row, so a best written by one row cannot show up in a later row
        // that stores none.
        engine::PreferencesStore caseStore;
        engine::PlayerPrefs::SetStore(&caseStore);
        log.Clear();
        if (c.bestTime) GamePrefs::SetBestTime(c.sphere, *c.bestTime);
        if (c.bestMoves) GamePrefs::SetBestMoves(c.sphere, *c.bestMoves);
        GamePrefs::SetProModeOn(c.proMode);
        Share share;
        EXPECT_EQ(share.UIShareScore(c.sphere), c.text);
        const auto lines = log.Lines();
        // The row's log was cleared before the share, so this counts its lines alone: one for a
        // sentence, none for a refusal. It has to be fatal because lines[0] is read next.
        ASSERT_EQ(lines.size(), c.text ? 1u : 0u);
        if (c.text) {
            EXPECT_EQ(lines[0].text, "Share: '" + *c.text + "'");
        }
        // caseStore ends with this pass of the loop, so the static pointer goes back to the
        // fixture's store first.
        engine::PlayerPrefs::SetStore(&prefs);
    }
}

// Having a best depends on the type of the stored value, not just on the key being there. The
// reader then gives NoBestTime, and the share text is empty instead of being built from a default
// number.
TEST_F(ShareTest, ABestTimeStoredAsAnotherTypeReadsAsNone) {
    prefs.SetString(GamePrefs::BestTimeKey(0), "fast");
    prefs.SetString(GamePrefs::BestMovesKey(0), "few");
    EXPECT_FALSE(GamePrefs::HasBestTime(0));
    EXPECT_FALSE(GamePrefs::HasBestMoves(0));
    EXPECT_EQ(GamePrefs::BestTime(0), GamePrefs::NoBestTime);
    EXPECT_FALSE(Share::ShareText(0));
}

TEST_F(ShareTest, TheSphereBeingPlayedIsSharedAndCopied) {
    engine::HeadlessBackend backend;
    engine::Engine game(backend);
    GamePrefs::SetBestTime(1, 65.3f);
    // Two spheres have a best, so the sentence checked below can come out right only if the share
    // picks the sphere being played.
    GamePrefs::SetBestTime(2, 130.0f);
    Share* share = game.scene().CreateObject("Share")->AddComponent<Share>();
    engine::GameObject* note = game.scene().CreateObject("Note");
    // Hidden at the start, so finding it active later shows that the share turned it on.
    note->SetActive(false);
    share->CopiedNote = note;
    share->CopiedNoteSeconds = 2.0f;

    // The time and moves given here are zero and play no part in the sentence, which comes from
    // the stored best of 130 s.
    PlayedSphere::Source = [] { return PlayedSphere{LevelType::EightColors, 0.0f, 0}; };
    auto text = share->ShareScore();
    ASSERT_TRUE(text);
    // rfind with position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(text->rfind("I just solved Zorvek's Sphere", 0), 0u);
    EXPECT_EQ(backend.clipboard().Last(), *text);
    EXPECT_TRUE(note->activeSelf());
    // The note goes after its time, even while the game stands paused.
    engine::Time::setTimeScale(0.0f);
    // The frames have to cover more than CopiedNoteSeconds. With the time scale at 0, a timer
    // running on scaled time would never get there.
    for (int i = 0; i < 150; ++i) game.Frame();
    EXPECT_FALSE(note->activeSelf());
    // The time scale is static, so it is put back before later tests run.
    engine::Time::setTimeScale(1.0f);

    PlayedSphere::Source = nullptr;  // in the menu nothing is being played
    EXPECT_FALSE(share->ShareScore());
    // Still the one text from the first share: a refused share must leave the clipboard alone.
    EXPECT_EQ(backend.clipboard().Texts().size(), 1u);
    game.Shutdown();
}

TEST_F(ShareTest, AShareSheetTakesTheSentenceInsteadOfTheClipboard) {
    engine::HeadlessBackend backend;
    engine::RecordingShareSheet sheet;
    // The sheet is set before the engine is built on the backend. From then on a share goes to the
    // sheet, and the clipboard stays empty.
    backend.UseShareSheet(&sheet);
    engine::Engine game(backend);
    GamePrefs::SetBestTime(0, 65.3f);
    Share* share = game.scene().CreateObject("Share")->AddComponent<Share>();
    engine::GameObject* note = game.scene().CreateObject("Note");
    note->SetActive(false);
    share->CopiedNote = note;

    // UIShareScore names its sphere, so no PlayedSphere::Source is needed here, unlike for
    // ShareScore.
    auto text = share->UIShareScore(0);
    ASSERT_TRUE(text);
    ASSERT_EQ(sheet.Texts().size(), 1u);
    EXPECT_EQ(sheet.Texts()[0], "I just solved 2 Color Sphere, a unique complicated puzzle, in 1 minute and 5 seconds!");
    EXPECT_TRUE(backend.clipboard().Texts().empty()) << "the sheet is the phone's way to copy too";
    EXPECT_FALSE(note->activeSelf()) << "nothing was copied, so nothing says so";
    game.Shutdown();
}

} // namespace
