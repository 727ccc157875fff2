/*
 * Shows the figures of one sphere at a time. GetStatistics clears the screen, reads the player's
 * stored results, puts up the loading parts and asks LeaderboardClient; the answer goes to
 * OnStatisticsReceived, which derives the percents and places and has DisplayStatistics write the
 * labels. The solved and proMode flags, set when asking, decide which parts appear and how times
 * are written. Scene parts left unset are skipped by null checks.
 */
#include "stats/UIStatitsicsScreen.h"

#include "core/Levels.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Analytics.h"
#include "stats/Share.h"
#include "stats/StatisticsTexts.h"
#include "ui/GamePrefs.h"

namespace {

// A shown part goes to x = 0 whatever x it had before, so parts must be laid out around that; y
// and z are kept.
void place(engine::GameObject* part, bool shown) {
    if (!part) return;
    engine::Vector3 p = part->transform().localPosition();
    p.x = shown ? 0.0f : UIStatitsicsScreen::HiddenX;
    part->transform().setLocalPosition(p);
}

engine::GameObject* objectOf(engine::Text* label) { return label ? &label->gameObject() : nullptr; }

void write(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

} // namespace

// The exact float comparison relies on place writing this very constant; a null part counts as
// hidden.
bool UIStatitsicsScreen::IsShown(const engine::GameObject* part) {
    return part && part->transform().localPosition().x != HiddenX;
}

void UIStatitsicsScreen::GetStatistics(int sphere) {
    if (sphere < 0 || sphere >= Levels::Count) return;
    engine::Analytics::CustomEvent("statisticsOpen", {{"sphere", static_cast<int32_t>(sphere)}});

    engine::Component* glow = SpheresGlowAnimations[static_cast<std::size_t>(sphere)];
    // Opening a glowing sphere puts its glow out and stores that. The button's glow goes out only
    // with the last sphere's: while another sphere still glows, it stays on.
    if (glow && glow->enabled()) {
        glow->setEnabled(false);
        GamePrefs::SetGlow(sphere, false);
        bool anyOn = false;
        for (engine::Component* g : SpheresGlowAnimations) anyOn = anyOn || (g && g->enabled());
        if (!anyOn && ButtonGlowAnimation) ButtonGlowAnimation->setEnabled(false);
    }

    // Has to precede the unsolved branch below: it puts the player's own parts back in place, and
    // that branch then moves them away.
    Reset();
    currentSphere = sphere;
    for (int i = 0; i < Levels::Count; ++i)
        if (engine::GameObject* mark = ChosenMarks[static_cast<std::size_t>(i)]) mark->SetActive(i == sphere);
    write(TitleText, Levels::At(sphere).Title);

    // Both stored marks must be 1; one alone leaves the sphere unsolved here.
    solved = GamePrefs::Regular(sphere) == 1 && GamePrefs::RegularPlus(sphere) == 1;
    if (solved) {
        proMode = GamePrefs::HasBestMoves(sphere);
        bestTime = GamePrefs::BestTime(sphere);
        bestMoves = GamePrefs::BestMoves(sphere);
    } else {
        proMode = false;
        place(IncludingYou, false);
        place(objectOf(YourBestTimeText), false);
        place(objectOf(QuickerThanText), false);
        place(PlayersWhoSolved, false);
    }

    // The flag and the loading parts are set before the request, so an answer delivered within the
    // call itself would still pass the check in DisplayStatistics and take the loading parts away.
    statisticsRequested = true;
    showLoading(true);
    if (LeaderboardClient::I)
        LeaderboardClient::I->RequestStatistics(solved ? GamePrefs::UserID() : std::string(), currentSphere, proMode,
                                                [this](LeaderboardClient::StatisticsContainer c) {
                                                    OnStatisticsReceived(c);
                                                });
}

void UIStatitsicsScreen::OnStatisticsReceived(LeaderboardClient::StatisticsContainer c) {
    statisticsReceived = true;
    totalPlayers = c.Players;
    successfulPlayers = StatisticsTexts::SuccessfulPercent(c.Winners, c.Players);
    // Tests the truncated percent, not the winner count: 1 winner of 200 players gives 0.5, cut to
    // 0, and the time is then zero too.
    worldBestTime = successfulPlayers != 0 ? c.WorldBestTime : 0.0f;
    if (solved) {
        slowerPlayers = StatisticsTexts::SlowerPercent(c.Winners, LeaderboardClient::PlaceOfTime(bestTime, c.TimePlace));
        if (proMode) placeAmongPlayers = LeaderboardClient::PlaceOfMoves(bestMoves, c.MovesPlace);
    }
    place(ShareButton, solved);
    DisplayStatistics();
}

void UIStatitsicsScreen::showLoading(bool shown) {
    place(LoadingText, shown);
    if (LoadingSpinner) LoadingSpinner->SetActive(shown);
}

void UIStatitsicsScreen::DisplayStatistics() {
    // After Reset this does nothing until GetStatistics asks again.
    if (!statisticsRequested) return;
    if (IsShown(LoadingText)) showLoading(false);
    place(Stats, true);
    if (Stats) {
        // Read after place has set x, so writing the vector back changes only y.
        engine::Vector3 p = Stats->transform().localPosition();
        p.y = proMode ? StatisticsRegularWithProY : StatisticsRegularNoProY;
        Stats->transform().setLocalPosition(p);
    }
    place(ProStats, proMode);
    write(SphereNameText, StatisticsTexts::SphereLine(currentSphere));
    write(NumberOfPlayersText, StatisticsTexts::Format(StatisticsTexts::NumberOfPlayersStr, std::to_string(totalPlayers)));
    write(SuccessfulPlayersText,
          StatisticsTexts::Format(StatisticsTexts::SuccessfulPlayersStr, std::to_string(successfulPlayers)));
    // Both times follow proMode: 83.4567 seconds read 01:23, or 01:23:457 in pro mode.
    write(YourBestTimeText, StatisticsTexts::Format(StatisticsTexts::YourBestTimeStr, TimeToString(bestTime)));
    write(WorldBestTimeText, StatisticsTexts::Format(StatisticsTexts::WorldBestTimeStr, TimeToString(worldBestTime)));
    write(QuickerThanText, StatisticsTexts::Format(StatisticsTexts::QuickerThanStr, std::to_string(slowerPlayers)));
    write(BestMovesText, StatisticsTexts::Format(StatisticsTexts::BestMovesStr, std::to_string(bestMoves)));
    write(MovesPlaceText, StatisticsTexts::Format(StatisticsTexts::MovesPlaceStr, std::to_string(placeAmongPlayers),
                                                  GetNumberAddendum(placeAmongPlayers)));
}

// Puts back only positions, the spinner and the two request flags; the numbers last received stay
// readable through the getters.
void UIStatitsicsScreen::Reset() {
    statisticsRequested = false;
    statisticsReceived = false;
    showLoading(false);
    place(IncludingYou, true);
    place(objectOf(YourBestTimeText), true);
    place(objectOf(QuickerThanText), true);
    place(PlayersWhoSolved, true);
    place(Stats, false);
    place(ProStats, false);
    place(ShareButton, false);
}

std::string UIStatitsicsScreen::TimeToString(float time) const { return StatisticsTexts::TimeToString(time, proMode); }

std::string UIStatitsicsScreen::GetNumberAddendum(int number) { return StatisticsTexts::GetNumberAddendum(number); }

void UIStatitsicsScreen::ShareScore() {
    if (Share) Share->UIShareScore(currentSphere);
}
