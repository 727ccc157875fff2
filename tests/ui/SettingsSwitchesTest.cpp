/*
 * Tests the switches for pro mode, timer, sound and music, and the opening and closing of pop-ups.
 * The helpers store the starting values first and then build a component with two switches per
 * setting, one for the menu and one for the pause menu. A press that is accepted reaches the
 * pressed switch, its twin, the stored value and usually the object it controls, and the tests
 * compare these. Pro mode is on when 1 is stored, while the timer, sound and music switches are on
 * when 0 is stored. The pop-up tests count frames to see when closing ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/time/Time.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/engine/tween/PanelTweenActivator.h"
#include "platform/engine/widgets/Image.h"
#include "platform/services/PlayerPrefs.h"
#include "tests/ui/UiFixture.h"
#include "ui/GamePrefs.h"
#include "ui/UIProModeToggle.h"
#include "ui/UISettings.h"
#include "ui/UISoundToggle.h"
#include "ui/UITimerToggle.h"

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Toggle;

namespace {

class SettingsSwitches : public uitest::UiTest {
protected:
    // A negative argument writes nothing, so the component meets an absent key. The values must be
    // stored before the frame at the end, in which they are read. An image is bound beside its
    // toggle because the lock shows in the image's opacity.
    UIProModeToggle* NewProMode(int lastAssembledType, int proModeOn) {
        if (lastAssembledType >= 0) PlayerPrefs::SetInt("LastAssembledType", lastAssembledType);
        if (proModeOn >= 0) PlayerPrefs::SetInt("ProModeOn", proModeOn);
        proDisplay = Object("ProMovesText");
        auto* pro = Object("ProMode")->AddComponent<UIProModeToggle>();
        pro->ProModeGO = proDisplay;
        // Looks at the field on each call, so a test can change current after the component is
        // built.
        pro->CurrentSphere = [this]() -> Sphere* { return current; };
        for (const char* name : {"Menu ProMode Toggle", "Pause ProMode Toggle"}) {
            Toggle* t = NewToggle(name);
            pro->Bind(t, t->gameObject().AddComponent<engine::Image>());
        }
        Frames(1);  // before the first frame: read the setting
        return pro;
    }

    UITimerToggle* NewTimer(int timerOn) {
        if (timerOn >= 0) PlayerPrefs::SetInt("TimerOn", timerOn);
        timerDisplay = Object("TimeText");
        auto* owner = Object("Timer Switches");
        // Held inactive until the display, the callbacks and both switches are attached, because
        // the stored value is taken over on activation. Callers check the switches straight after
        // this returns, without running a frame.
        owner->SetActive(false);
        auto* timer = owner->AddComponent<UITimerToggle>();
        timer->Timer = timerDisplay;
        timer->StartAnimationRunning = [this] { return startAnimation; };
        timer->CurrentSphereType = [this] { return sphereType; };
        timer->Bind(NewToggle("Menu Timer Toggle"));
        timer->Bind(NewToggle("Pause Timer Toggle"));
        owner->SetActive(true);
        return timer;
    }

    UISoundToggle* NewSound(int soundOn, int musicOn) {
        if (soundOn >= 0) PlayerPrefs::SetInt("SoundOn", soundOn);
        if (musicOn >= 0) PlayerPrefs::SetInt("MusicOn", musicOn);
        soundObject = Object("UI Sounds");
        musicObject = Object("Music");
        auto* owner = Object("Sound Switches");
        owner->SetActive(false);
        auto* sound = owner->AddComponent<UISoundToggle>();
        sound->SoundGO = soundObject;
        sound->MusicGO = musicObject;
        sound->BindSound(NewToggle("Menu Sound Toggle"));
        sound->BindSound(NewToggle("Pause Sound Toggle"));
        sound->BindMusic(NewToggle("Menu Music Toggle"));
        sound->BindMusic(NewToggle("Pause Music Toggle"));
        owner->SetActive(true);
        return sound;
    }

    // Null stands for no sphere in play. Tests that leave these three fields alone rely on the
    // display following a press at once.
    Sphere* current = nullptr;
    bool startAnimation = false;
    // 0 is the menu; 1, 2 and 3 are the two-, four- and eight-colour spheres.
    int sphereType = 3;
    GameObject* proDisplay = nullptr;
    GameObject* timerDisplay = nullptr;
    GameObject* soundObject = nullptr;
    GameObject* musicObject = nullptr;
};

// -1: the key is absent, as on a fresh install.
TEST_F(SettingsSwitches, ProModeAtStartUpFollowsTheStoredValuesAndLocksUntilTheEightColourWin) {
    struct Row {
        int lastAssembled, proModeOn;
        bool on, locked;
    };
    // The lock depends on the last assembled type and the switch position on ProModeOn,
    // independently of each other: {2, 1} is on and still locked. An absent ProModeOn reads as
    // off.
    const Row rows[] = {
        {-1, -1, false, true}, {0, 0, false, true}, {1, 0, false, true}, {2, 1, true, true},
        {3, 0, false, false},  {3, 1, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("LastAssembledType " + std::to_string(r.lastAssembled) + ", ProModeOn " + std::to_string(r.proModeOn));
        FreshInstall();
        UIProModeToggle* pro = NewProMode(r.lastAssembled, r.proModeOn);
        EXPECT_EQ(pro->Locked(), r.locked);
        EXPECT_EQ(proDisplay->activeSelf(), r.on);
        for (Toggle* t : pro->Toggles) {
            EXPECT_EQ(t->isOn(), r.on);
            EXPECT_EQ(t->interactable, !r.locked);
        }
        for (engine::Image* i : pro->ProModeToggleImages) EXPECT_FLOAT_EQ(i->color.a, r.locked ? 0.5f : 1.0f);
        // Reading the setting writes nothing back.
        EXPECT_EQ(PlayerPrefs::HasKey("ProModeOn"), r.proModeOn >= 0);
    }
}

TEST_F(SettingsSwitches, LockedProModeSwitchIgnoresTapsUntilTheWinUnlocksItAtOnce) {
    UIProModeToggle* pro = NewProMode(-1, -1);
    pro->Toggles[0]->Press();
    EXPECT_FALSE(pro->Toggles[0]->isOn());
    EXPECT_FALSE(PlayerPrefs::HasKey("ProModeOn"));

    // The win of the eight-colour sphere stores its type, then unlocks.
    PlayerPrefs::SetInt("LastAssembledType", 3);
    pro->UnlockProMode();
    EXPECT_FALSE(pro->Locked());
    EXPECT_FLOAT_EQ(pro->ProModeToggleImages[1]->color.a, 1.0f);
    pro->Toggles[0]->Press();
    EXPECT_TRUE(pro->Toggles[1]->isOn());
    EXPECT_EQ(GamePrefs::ProModeOn(), 1);
    EXPECT_TRUE(proDisplay->activeSelf());
}

TEST_F(SettingsSwitches, ShowProModeUnlocksOnlyOnceTheEightColourSphereWasSolved) {
    for (int solved : {0, 1, 2, 3}) {
        SCOPED_TRACE(solved);
        // NewProMode puts the stored type back to 0, so a round starts locked without
        // FreshInstall. The type then changes while the component is alive, and ShowProMode has to
        // take the new value into account: only 3 unlocks.
        UIProModeToggle* pro = NewProMode(0, 0);
        PlayerPrefs::SetInt("LastAssembledType", solved);
        pro->ShowProMode();
        EXPECT_EQ(pro->Locked(), solved < 3);
        pro->HideProMode();
    }
}

TEST_F(SettingsSwitches, ProModeDuringAnAnimationIsStoredButTheDisplayWaits) {
    UIProModeToggle* pro = NewProMode(3, 0);
    // The running animation holds back only the display; the stored value and the twin switch
    // change at once.
    current = &sphere();
    sphere().Animating = true;
    pro->Toggles[1]->Press();
    EXPECT_EQ(GamePrefs::ProModeOn(), 1);
    EXPECT_FALSE(proDisplay->activeSelf());
    EXPECT_TRUE(pro->Toggles[0]->isOn());

    sphere().Animating = false;
    pro->ToggleProMode(false);
    EXPECT_FALSE(proDisplay->activeSelf());
    // The retry offered after a win turns it on from code; the switches follow.
    pro->ToggleProMode(true);
    EXPECT_TRUE(proDisplay->activeSelf());
    EXPECT_TRUE(pro->Toggles[0]->isOn() && pro->Toggles[1]->isOn());
}

TEST_F(SettingsSwitches, TimerSwitchesShowTheOppositeOfTheStoredValue) {
    for (int stored : {-1, 1, 0}) {
        SCOPED_TRACE(stored);
        FreshInstall();
        UITimerToggle* timer = NewTimer(stored);
        EXPECT_EQ(UITimerToggle::I, timer);
        // On means hidden: a stored 0 gives switches that are on, while a stored 1 and an absent
        // key, which reads as 1, give switches that are off.
        for (Toggle* t : timer->TimerToggles) EXPECT_EQ(t->isOn(), stored == 0);
    }
}

TEST_F(SettingsSwitches, TimerDisplayIsLeftAloneDuringTheStartAnimationInTheMenuAndInATutorial) {
    struct Row {
        const char* when;
        bool startAnimation;
        int sphereType;
        int tutorial0, tutorial1;
        bool displayChanges;
    };
    // Sphere types count from 1 and tutorials from 0, so type 1 looks at Tutorial0 and type 2 at
    // Tutorial1, where 0 means still to be done. The last row has both at 0 and the display
    // changes all the same, since type 3 has no tutorial.
    const Row rows[] = {
        {"start animation", true, 3, 1, 1, false},
        {"menu", false, 0, 1, 1, false},
        {"two-colour tutorial", false, 1, 0, 0, false},
        {"four-colour tutorial", false, 2, 1, 0, false},
        {"two-colour regular", false, 1, 1, 0, true},
        {"four-colour regular", false, 2, 1, 1, true},
        {"eight-colour", false, 3, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.when);
        FreshInstall();
        PlayerPrefs::SetInt("Tutorial0", r.tutorial0);
        PlayerPrefs::SetInt("Tutorial1", r.tutorial1);
        UITimerToggle* timer = NewTimer(1);
        startAnimation = r.startAnimation;
        sphereType = r.sphereType;
        timer->TimerToggles[0]->Press();  // hide the timer
        EXPECT_EQ(GamePrefs::TimerOn(), 0);
        EXPECT_TRUE(timer->TimerToggles[1]->isOn());
        // The display starts out shown, so finding it active means the press left it alone. The
        // setting and the other switch change in either case.
        EXPECT_EQ(timerDisplay->activeSelf(), !r.displayChanges);
    }
}

TEST_F(SettingsSwitches, SoundAndMusicFollowTheStoredValuesWhenTheSwitchesBecomeActive) {
    struct Row {
        int soundOn, musicOn;
        bool soundPlays, musicPlays;
    };
    const Row rows[] = {{-1, -1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {0, 0, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.soundOn) + "/" + std::to_string(r.musicOn));
        FreshInstall();
        UISoundToggle* sound = NewSound(r.soundOn, r.musicOn);
        EXPECT_EQ(soundObject->activeSelf(), r.soundPlays);
        EXPECT_EQ(musicObject->activeSelf(), r.musicPlays);
        for (Toggle* t : sound->SoundToggles) EXPECT_EQ(t->isOn(), !r.soundPlays);
        for (Toggle* t : sound->MusicToggles) EXPECT_EQ(t->isOn(), !r.musicPlays);
    }
}

TEST_F(SettingsSwitches, PlainSoundAndMusicControlsSwitchTheObjectsAndStoreNothing) {
    UISoundToggle* sound = NewSound(0, 0);
    // Here true means play, the reverse of the bound switches, where on means silent. The stored
    // zeros must survive both calls.
    sound->toggleSound(true);
    sound->toggleMusic(true);
    EXPECT_TRUE(soundObject->activeSelf());
    EXPECT_TRUE(musicObject->activeSelf());
    EXPECT_EQ(GamePrefs::SoundOn(), 0);
    EXPECT_EQ(GamePrefs::MusicOn(), 0);
}

// Two switches for one setting, one in the menu's settings and one in the pause menu's:
// a tap on either changes both, stores once, and never re-enters the handlers.
TEST_F(SettingsSwitches, SwitchesOfOneSettingStayInStepWithoutRecursion) {
    PlayerPrefs::SetInt("LastAssembledType", 3);
    // These starting values put the switches of all four settings in the off position, so the
    // first tap of a row turns them on.
    UIProModeToggle* pro = NewProMode(3, 0);
    UITimerToggle* timer = NewTimer(1);
    UISoundToggle* sound = NewSound(1, 1);
    struct Row {
        const char* setting;
        std::vector<Toggle*> toggles;
        std::function<int()> stored;
        int storedWhenOn;
        std::function<bool()> shown;
        bool shownWhenOn;
    };
    const Row rows[] = {
        {"pro mode", pro->Toggles, GamePrefs::ProModeOn, 1, [&] { return proDisplay->activeSelf(); }, true},
        {"timer", timer->TimerToggles, GamePrefs::TimerOn, 0, [&] { return timerDisplay->activeSelf(); }, false},
        {"sound", sound->SoundToggles, GamePrefs::SoundOn, 0, [&] { return soundObject->activeSelf(); }, false},
        {"music", sound->MusicToggles, GamePrefs::MusicOn, 0, [&] { return musicObject->activeSelf(); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.setting);
        int calls[2] = {0, 0};
        for (int i = 0; i < 2; ++i) r.toggles[i]->onValueChanged.AddListener([&calls, i](bool) { ++calls[i]; });
        for (int tap = 0; tap < 4; ++tap) {
            const int which = tap % 3 == 0 ? 0 : 1;  // first, second, second, first
            r.toggles[which]->Press();
            const bool on = tap % 2 == 0;
            EXPECT_EQ(r.toggles[0]->isOn(), on);
            EXPECT_EQ(r.toggles[1]->isOn(), on);
            // For the timer, tap 0 turns the switches on, so 0 is stored and the display is
            // hidden; tap 1 turns them off, so 1 - 0 = 1 is stored and the display returns.
            EXPECT_EQ(r.stored(), on ? r.storedWhenOn : 1 - r.storedWhenOn);
            EXPECT_EQ(r.shown(), on == r.shownWhenOn);
        }
        // Each switch is tapped twice and must hear only its own taps. If updating the twin raised
        // its event as well, both counts would be 4, and handlers that update each other could
        // call one another without end.
        EXPECT_EQ(calls[0], 2);
        EXPECT_EQ(calls[1], 2);
    }
}

class PopUps : public uitest::UiTest {
protected:
    // Builds an inactive pop-up with one animated panel per duration; an empty list gives a pop-up
    // without animations. The tweens use real time so that they keep moving while the game is
    // paused.
    UISettings* NewPopUp(std::initializer_list<float> durations) {
        auto* o = Object("RestartPopUp");
        o->SetActive(false);
        auto* popUp = o->AddComponent<UISettings>();
        for (float d : durations) {
            auto* panel = Object("Panel", o);
            auto* tween = panel->AddComponent<engine::PanelTween>();
            tween->animationDuration = d;
            tween->timeBase = engine::TimeBase::Real;
            tween->scale.enabled = true;
            panel->AddComponent<engine::PanelTweenActivator>()->panel = tween;
            popUp->Tweens.push_back(tween);
        }
        return popUp;
    }
    // The headless clock advances 1/60 s a frame.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(PopUps, WithoutPanelAnimationsClosingDeactivatesAtOnce) {
    UISettings* popUp = NewPopUp({});
    popUp->Open();
    EXPECT_TRUE(popUp->gameObject().activeSelf());
    popUp->Close();
    EXPECT_FALSE(popUp->gameObject().activeSelf());
}

TEST_F(PopUps, ClosingWaitsForTheLongestAnimationOnRealTimeWhilePaused) {
    UISettings* popUp = NewPopUp({0.2f, 0.5f});
    popUp->Open();
    EXPECT_TRUE(popUp->Tweens[0]->isOpen() && popUp->Tweens[1]->isOpen());
    // Longer than the 0.5 s of the slower panel, so closing starts from a fully opened pop-up.
    Seconds(0.6f);
    engine::Time::setTimeScale(0.0f);
    popUp->Close();
    EXPECT_FALSE(popUp->Tweens[0]->isOpen() || popUp->Tweens[1]->isOpen());
    // At 0.4 s the 0.2 s panel is done but the 0.5 s one is not, so the pop-up must still be
    // there; at 0.6 s both are done. With the time scale at 0, a close measured in scaled time
    // would not end.
    Seconds(0.4f);
    EXPECT_TRUE(popUp->gameObject().activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(popUp->gameObject().activeSelf());
    engine::Time::setTimeScale(1.0f);
}

TEST_F(PopUps, OpeningAgainWhileClosingShowsThePopUpOpen) {
    UISettings* popUp = NewPopUp({0.5f});
    popUp->Open();
    Seconds(0.6f);
    popUp->Close();
    Seconds(0.1f);
    popUp->Open();
    EXPECT_TRUE(popUp->Tweens[0]->isOpen());
    // The close was due 0.5 s after it began. Waiting until 1.1 s shows that reopening cancelled
    // it, instead of leaving it to switch the pop-up off later.
    Seconds(1.0f);
    EXPECT_TRUE(popUp->gameObject().activeSelf());
}

} // namespace
