/*
 * Checks how an audio source starts, scales, stops and restarts its voices. The tests play silent
 * clips made on the spot, then ask the headless audio backend what was played, what still sounds
 * and how loud. The backend's list of plays only grows, while a voice stops counting when it is
 * stopped or runs out, so the two are checked separately.
 */
#include <memory>

#include "platform/engine/audio/AudioSource.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds) {
    auto c = std::make_shared<engine::AudioClip>();
    c->name = name;
    // Silence is enough, since only the number of samples matters here: it gives the clip its
    // length.
    c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 0.0f);
    return c;
}

class AudioSourceTest : public EngineTest {
protected:
    AudioSourceTest() {
        obj = scene().CreateObject("Sounds");
        source = obj->AddComponent<engine::AudioSource>();
        eng.Frame();
    }
    // Counts the sounding voices by asking for each id from 1 to 99, so a voice with a higher id
    // would be missed.
    int Voices() {
        int n = 0;
        for (int id = 1; id < 100; ++id) n += backend.audio().IsPlaying(id) ? 1 : 0;
        return n;
    }
    engine::GameObject* obj;
    engine::AudioSource* source;
};

TEST_F(AudioSourceTest, OneShotsOverlapAndStopEndsThemAll) {
    auto click = Clip("click", 1.0f);
    source->PlayOneShot(click, 0.5f);
    source->PlayOneShot(click);
    EXPECT_EQ(backend.audio().CountPlayed("click"), 2);
    EXPECT_EQ(Voices(), 2);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_EQ(Voices(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeAppliesToPlayingVoices) {
    source->setVolume(0.8f);
    source->clip = Clip("music", 10.0f);
    source->Play();
    source->PlayOneShot(Clip("click", 1.0f), 0.5f);
    ASSERT_EQ(backend.audio().played().size(), 2u);
    // The source's volume times the shot's own: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(backend.audio().played()[1].volume, 0.4f);
    source->setVolume(0.5f);
    // Voice 1 is the music and voice 2 the click, in order of play. The click keeps its own
    // factor, so it goes to 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(backend.audio().VolumeOf(1), 0.5f);
    EXPECT_FLOAT_EQ(backend.audio().VolumeOf(2), 0.25f);
    source->setMute(true);
    EXPECT_FLOAT_EQ(backend.audio().VolumeOf(1), 0.0f);
}

TEST_F(AudioSourceTest, PlayRestartsItsOwnClipOnly) {
    source->clip = Clip("music", 10.0f);
    source->Play();
    source->Play();
    // The second Play replaces the first voice, so two plays are recorded but one sounds.
    EXPECT_EQ(Voices(), 1);
    EXPECT_EQ(backend.audio().CountPlayed("music"), 2);
}

TEST_F(AudioSourceTest, FinishedVoicesStopCounting) {
    source->PlayOneShot(Clip("blip", 0.1f));
    Frames(10);  // 0.2 s
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, InactiveSourceIsSilent) {
    source->clip = Clip("music", 10.0f);
    source->loop = true;
    source->Play();
    obj->SetActive(false);
    // No frame has run since SetActive, so the stop happens inside that call.
    EXPECT_EQ(Voices(), 0) << "deactivating stops it";
    source->PlayOneShot(Clip("click", 1.0f));
    EXPECT_EQ(backend.audio().CountPlayed("click"), 0) << "an inactive source ignores plays";
    obj->SetActive(true);
    EXPECT_TRUE(source->isPlaying()) << "play on awake starts it again";
    EXPECT_TRUE(backend.audio().played().back().loop);
}

} // namespace
} // namespace enginetest
