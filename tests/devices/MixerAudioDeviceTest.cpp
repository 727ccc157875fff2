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

// The music is the one long clip: it plays from the game's own samples, so the mixer holds
// no second copy of it (at the mixer's rate and in stereo, four times its size).
TEST_F(MixerAudioDeviceTest, LongClipsPlayWithoutACopy) {
    ASSERT_GT(clip->length(), desktop::MixerAudioDevice::StreamSeconds);
    const int music = mixer.Play(clip, 0.5f, true);
    ASSERT_GT(music, 0);
    EXPECT_TRUE(mixer.IsPlaying(music));
    EXPECT_EQ(mixer.heldSampleBytes(), 0u);
    EXPECT_EQ(playingVolumes(), std::multiset<int>{MIX_MAX_VOLUME / 2});

    auto click = content::SoundClips::Click();
    ASSERT_LE(click->length(), desktop::MixerAudioDevice::StreamSeconds);
    const int effect = mixer.Play(click, 1.0f, false);
    EXPECT_GT(effect, 0);
    EXPECT_GT(mixer.heldSampleBytes(), 0u) << "a short effect is converted once and kept";
    EXPECT_LT(mixer.heldSampleBytes(), 1u << 20);
    mixer.Stop(music);
    EXPECT_FALSE(mixer.IsPlaying(music));
}

// What a streamed channel plays is the converted clip, sample for sample, in pieces of any
// size, round the loop point without a seam and into silence at the end of a clip played once.
TEST(MixerStreaming, PiecesMatchTheWholeConversion) {
    engine::AudioClip clip;
    clip.sampleRate = 22050;
    clip.samples.resize(1001);
    for (size_t i = 0; i < clip.samples.size(); ++i) clip.samples[i] = 0.8f * std::sin(i * 0.03f);
    const std::vector<int16_t> whole = desktop::MixerAudioDevice::ToStereo16(clip);
    const size_t frames = whole.size() / 2;
    ASSERT_EQ(frames, desktop::MixerAudioDevice::StereoFrameCount(clip));
    for (bool loop : {false, true}) {
        for (size_t piece : {size_t{1}, size_t{7}, size_t{512}, frames + 3}) {
            SCOPED_TRACE(::testing::Message() << (loop ? "looping" : "once") << ", pieces of " << piece);
            std::vector<int16_t> out;
            size_t at = 0;
            while (out.size() < 2 * (2 * frames + 10)) {
                std::vector<int16_t> buf(piece * 2, 12345);
                at = desktop::MixerAudioDevice::StereoFrames(clip, at, buf.data(), piece, loop);
                out.insert(out.end(), buf.begin(), buf.end());
            }
            for (size_t i = 0; i < 2 * frames + 10; ++i) {
                const bool past = i >= frames;
                const int16_t expected = loop ? whole[(i % frames) * 2] : past ? int16_t{0} : whole[i * 2];
                ASSERT_EQ(out[i * 2], expected) << "frame " << i;
                ASSERT_EQ(out[i * 2 + 1], expected) << "frame " << i;
            }
        }
    }
}

} // namespace
