/*
 * Compares each frame with the one before and records what changed, so a test can ask afterwards.
 * LateUpdate does the work: it notes a turned camera on the frame that play begins and stamps the
 * times of the music's changes. The flags kept between frames are what make a change visible, and
 * problems pile up until they are taken.
 */
#include "tests/support/PlayWatch.h"

#include <sstream>

#include "content/GameScene.h"
#include "core/Sphere.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "session/GameAnimator.h"
#include "session/SphereSwitcher.h"
#include "tests/support/Drawn.h"
#include "ui/UIMainMenu.h"

namespace testing_support {

namespace {
constexpr float ViewTolerance = 0.5f;  // degrees
}

bool PlayWatch::playable() const {
    const SphereSwitcher* sw = Game->switcher;
    return sw->CurrentSphere && !sw->CurrentSphere->Animating && !Game->animator->Animating() && !GateFlags::InMenu;
}

bool PlayWatch::StatisticsShown() const {
    return Drawn(*Game->stats.WinPanel.Root) || Drawn(*Game->stats.Screen.Root);
}

bool PlayWatch::MusicOn() const { return Game->audio.musicObject->activeInHierarchy(); }

void PlayWatch::LateUpdate() {
    if (!Game) return;
    const float now = engine::Time::time();
    const bool isPlayable = playable();
    // Tests the change to playable, not the state: later in play the camera may rightly have been
    // turned.
    if (isPlayable && !wasPlayable_) {
        // The start view is the identity rotation for both anchor and rig, so 0.4 degrees passes
        // and 0.6 is reported.
        const float anchor = engine::Quaternion::Angle(Game->rig.anchor->transform().rotation(), engine::Quaternion::identity());
        const float rig = engine::Quaternion::Angle(Game->rig.rig->transform().rotation(), engine::Quaternion::identity());
        if (anchor > ViewTolerance || rig > ViewTolerance) {
            std::ostringstream s;
            s << "play began with the camera off its start view (anchor " << anchor << " deg, rig " << rig
              << " deg, sphere type " << static_cast<int>(Game->switcher->CurrentSphereType) << ")";
            problems_.push_back(s.str());
        }
    }
    wasPlayable_ = isPlayable;

    const bool on = MusicOn();
    const bool lowered = StatisticsShown();
    // The first watched frame counts as a change, so both times start at now and not at 0.
    // Switching the music off leaves musicOnSince_ alone.
    if (!seen_ || (on && !wasMusicOn_)) musicOnSince_ = now;
    if (!seen_ || lowered != wasLowered_) aimSince_ = now;
    seen_ = true;
    wasMusicOn_ = on;
    wasLowered_ = lowered;
}

std::vector<std::string> PlayWatch::TakeProblems() {
    std::vector<std::string> out;
    out.swap(problems_);
    return out;
}

} // namespace testing_support
