// The SDL2_mixer sound device on SDL's dummy audio driver: voices overlap, stop one by one
// and carry their own volume. The clip is long enough that nothing ends by itself
// while a case runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include <SDL_mixer.h>

#include "content/SoundClips.h"
#include "platform/desktop/MixerAudioDevice.h"

namespace {

class MixerAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string why;
        if (!mixer.Open(&why)) GTEST_SKIP() << "no audio device, not even SDL's dummy one: " << why;
        // A quiet tone, long enough that nothing ends by itself while a case runs.
        clip = std::make_shared<engine::AudioClip>();
        clip->name = "Long";
        clip->samples.resize(30 * clip->sampleRate);
        for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = 0.1f * std::sin(i * 0.05f);
    }

    // Mixer volume (0..MIX_MAX_VOLUME) of every channel that is playing.
    static std::multiset<int> playingVolumes() {
        std::multiset<int> v;
        for (int ch = 0; ch < desktop::MixerAudioDevice::Channels; ++ch)
            if (Mix_Playing(ch)) v.insert(Mix_Volume(ch, -1));
        return v;
    }

    desktop::MixerAudioDevice mixer;
    std::shared_ptr<engine::AudioClip> clip;
};

TEST_F(MixerAudioDeviceTest, PlaysOverlapAndStopOneByOne) {
    std::vector<int> voices;
    for (int i = 0; i < 3; ++i) voices.push_back(mixer.Play(clip, 1.0f, false));
    EXPECT_EQ(std::set<int>(voices.begin(), voices.end()).size(), 3u) << "each play is a voice of its own";
    for (int v : voices) {
        EXPECT_GT(v, 0);
        EXPECT_TRUE(mixer.IsPlaying(v));
    }
    mixer.Stop(voices[1]);
    EXPECT_FALSE(mixer.IsPlaying(voices[1]));
    EXPECT_TRUE(mixer.IsPlaying(voices[0]));
    EXPECT_TRUE(mixer.IsPlaying(voices[2]));
    EXPECT_EQ(playingVolumes().size(), 2u);

    // A stopped voice stays stopped when its channel is played again.
    int next = mixer.Play(clip, 1.0f, true);
    EXPECT_TRUE(mixer.IsPlaying(next));
    EXPECT_FALSE(mixer.IsPlaying(voices[1]));
    mixer.Stop(voices[1]);  // no effect on the voice now on that channel
    EXPECT_TRUE(mixer.IsPlaying(next));
}

TEST_F(MixerAudioDeviceTest, VolumeIsPerVoiceAndClamped) {
    struct Case {
        float volume;
        int mixerVolume;
    };
    for (Case c : {Case{1.0f, MIX_MAX_VOLUME}, Case{0.5f, MIX_MAX_VOLUME / 2}, Case{0.0f, 0}, Case{2.0f, MIX_MAX_VOLUME},
                   Case{-1.0f, 0}}) {
        SCOPED_TRACE(c.volume);
        int v = mixer.Play(clip, c.volume, false);
        ASSERT_GT(v, 0);
        EXPECT_EQ(playingVolumes(), std::multiset<int>{c.mixerVolume});
        mixer.SetVolume(v, 0.25f);
        EXPECT_EQ(playingVolumes(), std::multiset<int>{MIX_MAX_VOLUME / 4});
        mixer.Stop(v);
        EXPECT_TRUE(playingVolumes().empty());
    }
}

TEST_F(MixerAudioDeviceTest, NothingToPlayGivesNoVoice) {
    EXPECT_EQ(mixer.Play(nullptr, 1.0f, false), 0);
    EXPECT_FALSE(mixer.IsPlaying(0));
    EXPECT_FALSE(mixer.IsPlaying(12345));
    mixer.Stop(12345);
    mixer.SetVolume(12345, 0.5f);
    EXPECT_TRUE(playingVolumes().empty());
}

} // namespace
