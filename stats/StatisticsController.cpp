/*
 * Takes a win from the local bests through the leaderboard to the animated panel. UpdateStatistics
 * fixes the mode, then SendStatistics stores improved bests and either submits the solve first or
 * goes straight to GetStatistics. The panel needs both ShowStatistics and an answer, which may
 * come in either order: two flags record them, and whichever comes second leads to the display.
 * AnimateStatistics then runs as a coroutine that shares its group index and timer with the clicks
 * handled in Update. Reset clears this state between wins and makes answers still on their way
 * stale.
 */
#include "stats/StatisticsController.h"

#include <cfenv>
#include <cmath>
#include <string_view>

#include "platform/engine/input/Input.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Random.h"
#include "stats/PlayedSphere.h"
#include "stats/StatisticsTexts.h"
#include "ui/GamePrefs.h"

namespace {

bool validSphere(int sphere) { return sphere >= 0 && sphere < Levels::Count; }

bool activeSelf(const engine::Text* label) { return label && label->gameObject().activeSelf(); }

void write(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

// Zeros where the target has digits; a time keeps its colons from the start.
std::string zerosLike(const std::string& target) {
    std::string current(target.size(), '0');
    for (std::size_t i = 0; i < target.size(); ++i)
        if (target[i] == ':') current[i] = ':';
    // Other characters, such as a decimal point, also start as '0' and are corrected by the first
    // countUp step.
    return current;
}

// One step of the count: every character not yet at its target climbs by one. A character
// that climbing can never reach (a minus sign) is put in place at once. True when a
// character changed.
bool countUp(std::string& current, const std::string& target) {
    // Each digit climbs on its own without carrying: "000" towards "120" goes to "110", then
    // "120", and the third call changes nothing and returns false. For digits, the largest one
    // sets the number of steps, nine at most.
    bool changed = false;
    for (std::size_t i = 0; i < target.size() && i < current.size(); ++i) {
        if (current[i] == target[i]) continue;
        current[i] = current[i] < target[i] ? static_cast<char>(current[i] + 1) : target[i];
        changed = true;
    }
    return changed;
}

} // namespace

void StatisticsController::Awake() {
    I = this;
    userID = GamePrefs::UserID();
    // The stored marks are copied into memory, so SendNewPlayer can test them without reading the
    // preferences again.
    for (int index = 0; index < Levels::Count; ++index)
        newPlayerSent[static_cast<std::size_t>(index)] = GamePrefs::NewPlayerSent(index);
}

void StatisticsController::OnDestroy() {
    // The pointer is cleared only while it still refers to this object, so destroying an older
    // controller does not unhook its successor.
    if (I == this) I = nullptr;
}

// --- identity and results ------------------------------------------------------------------

void StatisticsController::SendNewPlayer(int sphere) {
    // The id is made on first need and stored before any registration uses it. This comes ahead of
    // the range check, so even an invalid sphere leaves the player with an id.
    if (userID.empty()) {
        std::string id;
        const std::string_view alphabet = UserIDAlphabet;
        for (int i = 0; i < UserIDLength; ++i)
            id += alphabet[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int32_t>(alphabet.size())))];
        userID = id;
        GamePrefs::SetUserID(userID);
    }
    if (!validSphere(sphere)) return;
    int& sent = newPlayerSent[static_cast<std::size_t>(sphere)];
    if (sent != 0) return;
    if (LeaderboardClient::I) LeaderboardClient::I->SendNewUser(userID, sphere);
    // Marked when sent, not when confirmed: a failed registration is not sent again.
    sent = 1;
    GamePrefs::SetNewPlayerSent(sphere, true);
}

void StatisticsController::UpdateStatistics(int sphere) {
    // The mode is taken once per win. Submission, query and panel all read this copy, so switching
    // the setting afterwards does not mix the two modes within one result.
    proMode = GamePrefs::ProModeOn() == 1;
    SendStatistics(sphere);
}

float StatisticsController::RoundedTime(float timeElapsed) { return LeaderboardContract::RoundedTime(timeElapsed); }

void StatisticsController::SendStatistics(int sphere) {
    if (!validSphere(sphere)) return;
    const PlayedSphere played = PlayedSphere::Current();
    // The rounded time is for the local best; the submission below passes the time as it was
    // measured. The comparison is strict, so equalling the stored best is no improvement.
    const float t = RoundedTime(played.TimeElapsed);
    currentSphere = sphere;

    bestTime = GamePrefs::BestTime(sphere);
    const bool timeImproved = t < bestTime;
    if (timeImproved) {
        GamePrefs::SetBestTime(sphere, t);
        bestTime = t;
    }

    LeaderboardClient* client = LeaderboardClient::I;
    // Only a solve the service can replay is sent; it ranks the solve's own time and moves,
    // and keeps each player's best.
    const SolveRecord record = PlayedSphere::CurrentRecord();
    const bool verifiable = record.Verifiable();
    resultNotSent_ = !verifiable;
    showNotSent();
    // Captures by reference because it is called only before this method returns. The completion
    // inside outlives the call and therefore copies what it needs. A solve that cannot be replayed
    // skips the submission and still asks for the sphere's statistics.
    auto submit = [&] {
        if (!verifiable) {
            GetStatistics();
            return;
        }
        if (!client) return;
        client->SubmitSolve(userID, record, played.TimeElapsed, played.Rotations, proMode,
                            [this, result = resets](bool verified) {
                                // If the solve was sent while resets was 3 and Reset has since
                                // made it 4, this answer belongs to a level already left and is
                                // dropped.
                                if (result != resets) return;
                                // A refusal turns the note on but does not stop the flow: the
                                // statistics are still requested, and the local best stored
                                // earlier stays.
                                if (!verified) {
                                    resultNotSent_ = true;
                                    showNotSent();
                                }
                                OnStatisticsSent();
                            });
    };
    if (proMode) {
        const int m = played.Rotations;
        bestMoves = GamePrefs::BestMoves(sphere);
        if (m < bestMoves) {
            GamePrefs::SetBestMoves(sphere, m);
            bestMoves = m;
            // One submission carries both time and moves, so returning here keeps a win that
            // improved both from being sent twice.
            submit();
            return;
        }
    }
    if (timeImproved) {
        submit();
    } else {
        // With no new best there is nothing to submit, but the panel still needs current figures.
        GetStatistics();
    }
}

void StatisticsController::GetStatistics() {
    if (!LeaderboardClient::I) return;
    LeaderboardClient::I->RequestStatistics(userID, currentSphere, proMode,
                                            [this, asked = resets](LeaderboardClient::StatisticsContainer c) {
                                                if (asked == resets) OnStatisticsReceived(c);
                                            });
}

// Both flags are required because a refusal may arrive before or after the panel opens. Calling
// this again after either event gives the right visibility in both orders.
void StatisticsController::showNotSent() {
    // The label sits in a card of its own: the card is what shows.
    if (!ResultNotSentText) return;
    engine::Transform* card = ResultNotSentText->transform().parent();
    (card ? card->gameObject() : ResultNotSentText->gameObject()).SetActive(resultNotSent_ && statisticsRequested);
}

void StatisticsController::OnStatisticsSent() { GetStatistics(); }

void StatisticsController::OnStatisticsReceived(LeaderboardClient::StatisticsContainer c) {
    statisticsReceived = true;
    totalPlayers = c.Players;
    successfulPlayers = StatisticsTexts::SuccessfulPercent(c.Winners, c.Players);
    // With no solver on the board (a win kept on this device, on a sphere nobody has sent a
    // solve of) the service's world best is its empty-board value, 9999 minutes: show none.
    worldBestTime = c.Winners > 0 ? c.WorldBestTime : 0.0f;
    // Depends on bestTime, and in pro mode bestMoves, having been set by SendStatistics for this
    // same win before the query went out.
    slowerPlayers = StatisticsTexts::SlowerPercent(c.Winners, LeaderboardClient::PlaceOfTime(bestTime, c.TimePlace));
    if (proMode) placeAmongPlayers = LeaderboardClient::PlaceOfMoves(bestMoves, c.MovesPlace);
    DisplayStatistics();
}

// --- the win statistics panel --------------------------------------------------------------

void StatisticsController::ShowStatistics() {
    statisticsRequested = true;
    showNotSent();
    if (StatisticsGrey) StatisticsGrey->gameObject().SetActive(true);
    if (statisticsReceived)
        DisplayStatistics();
    else if (StatisticsLoading)
        StatisticsLoading->gameObject().SetActive(true);
}

void StatisticsController::DisplayStatistics() {
    // An answer that arrives before the panel is wanted stops here. Its figures are already
    // stored, and ShowStatistics will display them.
    if (!statisticsRequested) return;
    // The loading panel is active only if ShowStatistics ran before the answer. Toggling it when
    // it was not shown would open it instead of closing it.
    if (StatisticsLoading && StatisticsLoading->gameObject().activeSelf()) StatisticsLoading->toggle();
    if (StatisticsRegular) {
        StatisticsRegular->SetActive(true);
        engine::Vector3 p = StatisticsRegular->transform().localPosition();
        p.y = proMode ? StatisticsRegularWithProY : StatisticsRegularNoProY;
        StatisticsRegular->transform().setLocalPosition(p);
    }
    if (StatisticsPro) StatisticsPro->SetActive(proMode);
    // Two reveals running at once would both advance the shared group index and timer, so an
    // earlier one is stopped first.
    StopAllCoroutines();
    StartCoroutine(AnimateStatistics());
}

void StatisticsController::Reset() {
    // Outstanding submissions and queries hold the old count, so raising it makes their
    // completions return without touching the state cleared below.
    ++resets;
    statisticsRequested = false;
    resultNotSent_ = false;
    // Runs after both flags are cleared, which is what hides the card.
    showNotSent();
    statisticsReceived = false;
    revealingGroups = false;
    for (engine::PanelTween* panel : {StatisticsGrey, StatisticsLoading}) {
        if (!panel) continue;
        panel->gameObject().SetActive(false);
        panel->setOpenState(false);
    }
    if (StatisticsRegular) StatisticsRegular->SetActive(false);
    if (StatisticsPro) StatisticsPro->SetActive(false);
    for (TweenArray& group : StatisticTweens)
        for (engine::PanelTween* part : group.Tweens) {
            if (!part) continue;
            part->gameObject().SetActive(false);
            part->setOpenState(false);
            // A click may have pushed a part to full progress; going back to zero lets the next
            // reveal start from the beginning.
            part->setProgress(0.0f);
        }
    StopAllCoroutines();
}

// Unlike Reset, this keeps the received figures and leaves resets alone. An answer still on its
// way is stored without being displayed, and a later ShowStatistics can use it at once.
void StatisticsController::CancelDisplay() {
    statisticsRequested = false;
    revealingGroups = false;
    StopAllCoroutines();
}

void StatisticsController::Update() {
    // A press during the reveal brings up the next group immediately and at full progress,
    // skipping its tween.
    if (!revealingGroups || !engine::Input::GetMouseButtonDown(0)) return;
    if (currentRevealingGroup >= static_cast<int>(StatisticTweens.size())) return;
    for (engine::PanelTween* part : StatisticTweens[static_cast<std::size_t>(currentRevealingGroup)].Tweens) {
        if (!part) continue;
        part->gameObject().SetActive(true);
        part->setProgress(1.0f);
    }
    ++currentRevealingGroup;
    // Restarting the timer gives the following group its whole delay after the click.
    currentRevealingTime = engine::Time::time();
}

void StatisticsController::revealGroup() {
    // Past the last group there is nothing left to show, and the index would run off the vector.
    if (currentRevealingGroup >= static_cast<int>(StatisticTweens.size())) return;
    // At most one group comes up per call, and only after strictly more than the delay has passed
    // since the previous one, whether that came from here or from a click.
    if (!(engine::Time::time() - currentRevealingTime > StatisticSegmentsDelay)) return;
    for (engine::PanelTween* part : StatisticTweens[static_cast<std::size_t>(currentRevealingGroup)].Tweens)
        if (part) part->gameObject().SetActive(true);
    ++currentRevealingGroup;
    currentRevealingTime = engine::Time::time();
}

engine::Routine StatisticsController::AnimateStatistics() {
    write(SphereNameText, StatisticsTexts::SphereLine(currentSphere));

    struct Figure {
        engine::Text* label;
        const char* pattern;
        std::string target;
        std::string current;
        bool proOnly;
    };
    // The targets are fixed as text when the animation starts and live in the coroutine across its
    // waits, so the count does not follow later changes to the members.
    Figure figures[] = {
        {NumberOfPlayersText, StatisticsTexts::NumberOfPlayersStr, std::to_string(totalPlayers), {}, false},
        {SuccessfulPlayersText, StatisticsTexts::SuccessfulPlayersStr, std::to_string(successfulPlayers), {}, false},
        {YourBestTimeText, StatisticsTexts::YourBestTimeStr, TimeToString(bestTime), {}, false},
        {WorldBestTimeText, StatisticsTexts::WorldBestTimeStr, TimeToString(worldBestTime), {}, false},
        {QuickerThanText, StatisticsTexts::QuickerThanStr, std::to_string(slowerPlayers), {}, false},
        {BestMovesText, StatisticsTexts::BestMovesStr, std::to_string(bestMoves), {}, true},
        {MovesPlaceText, StatisticsTexts::MovesPlaceStr, std::to_string(placeAmongPlayers), {}, true},
    };
    for (Figure& f : figures) f.current = zerosLike(f.target);
    // Taken from the final place, not the digits on display, so the ending stays the same while
    // the number climbs.
    const std::string placeSuffix = GetNumberAddendum(placeAmongPlayers);

    initWait = true;
    currentRevealingGroup = 0;
    // A time far in the past makes the delay count as already over, so the first group appears on
    // the first pass.
    currentRevealingTime = -9999.0f;
    revealingGroups = true;

    for (bool firstRun = true;; firstRun = false) {
        if (!firstRun) {
            // The first pass only writes the zeros and waits 0.3 seconds. From the second pass on,
            // the steps are 0.05 seconds apart, so a digit 9 needs about 0.45 seconds to count up.
            if (initWait) initWait = false;
            bool done = true;
            for (Figure& f : figures) {
                if (activeSelf(f.label)) {
                    if (countUp(f.current, f.target)) done = false;
                } else if (!f.proOnly || proMode) {
                    // A figure still hidden must come up and count before the reveal ends.
                    done = false;
                }
            }
            // Reached with done still true only when no figure changed in this pass, so the
            // previous pass has already written the final values.
            if (done) co_return;
        }
        revealGroup();
        for (const Figure& f : figures)
            write(f.label, StatisticsTexts::Format(f.pattern, f.current, f.label == MovesPlaceText ? placeSuffix : ""));
        co_await engine::WaitForSeconds{initWait ? 0.3f : 0.05f};
    }
}

std::string StatisticsController::TimeToString(float time) const { return StatisticsTexts::TimeToString(time, proMode); }

std::string StatisticsController::GetNumberAddendum(int number) { return StatisticsTexts::GetNumberAddendum(number); }

// An unknown name returns false and leaves out untouched.
bool StatisticsController::InspectField(std::string_view field, std::string& out) const {
    if (field == "totalPlayers") out = std::to_string(totalPlayers);
    else if (field == "successfulPlayers") out = std::to_string(successfulPlayers);
    else if (field == "slowerPlayers") out = std::to_string(slowerPlayers);
    else if (field == "placeAmongPlayers") out = std::to_string(placeAmongPlayers);
    else if (field == "statisticsReceived") out = statisticsReceived ? "true" : "false";
    else return false;
    return true;
}
