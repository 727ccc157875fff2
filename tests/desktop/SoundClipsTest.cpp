// The synthesized effects (the music has tests of its own): present, audible, never clipping, of lengths that suit their use,
// and converted for the mixer without changing their length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "content/SoundClips.h"
#include "platform/desktop/MixerAudioDevice.h"

using content::SoundClips;

TEST(SoundClips, EveryClipIsAudibleAndWithinRange) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<engine::AudioClip>()> make;
        float minSeconds, maxSeconds;
    };
    // The turning tick plays every few degrees of a turn, so it must be short.
    const Case cases[] = {{"Rotation", SoundClips::Rotation, 0.01f, 0.08f},
                          {"RotationStopped", SoundClips::RotationStopped, 0.05f, 0.4f},
                          {"RotationCanceled", SoundClips::RotationCanceled, 0.05f, 0.4f},
                          {"Click", SoundClips::Click, 0.01f, 0.1f},
                          {"WinJingle", SoundClips::WinJingle, 1.0f, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = c.make();
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->sampleRate, SoundClips::SampleRate);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        float peak = 0.0f;
        for (float v : clip->samples) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.1f);
        EXPECT_LT(std::fabs(clip->samples.back()), 0.05f) << "ends without a click";
    }
}

TEST(SoundClips, MixerFormatKeepsLengthAndLevel) {
    auto clip = SoundClips::RotationStopped();
    auto stereo = desktop::MixerAudioDevice::ToStereo16(*clip);
    ASSERT_EQ(stereo.size(), clip->samples.size() * 2);
    for (size_t i = 0; i < clip->samples.size(); i += 97) {
        EXPECT_EQ(stereo[i * 2], stereo[i * 2 + 1]);
        EXPECT_NEAR(stereo[i * 2] / 32767.0f, clip->samples[i], 1.0f / 16000.0f);
    }
    engine::AudioClip half;
    half.sampleRate = 22050;
    half.samples.assign(100, 0.5f);
    EXPECT_EQ(desktop::MixerAudioDevice::ToStereo16(half).size(), 199u * 2);  // resampled to the mixer's rate
    EXPECT_TRUE(desktop::MixerAudioDevice::ToStereo16(engine::AudioClip{}).empty());
}

// A clip kept as 16-bit (the music) reaches the mixer as its floats would, resampled to the
// mixer's rate, within one step of rounding, and no shorter.
TEST(SoundClips, A16BitClipPlaysAsItsFloatsWould) {
    engine::AudioClip floats;
    floats.sampleRate = 22050;
    for (int i = 0; i < 5000; ++i) floats.samples.push_back(0.6f * std::sin(i * 0.031f) * std::cos(i * 0.0007f));
    engine::AudioClip kept = floats;
    kept.KeepAs16Bit();
    ASSERT_TRUE(kept.samples.empty());
    EXPECT_EQ(kept.sampleCount(), floats.samples.size());
    EXPECT_FLOAT_EQ(kept.length(), floats.length());
    const auto a = desktop::MixerAudioDevice::ToStereo16(floats), b = desktop::MixerAudioDevice::ToStereo16(kept);
    ASSERT_EQ(a.size(), b.size());
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    EXPECT_LE(worst, 1);
    // Streamed from a point inside, round the loop, as the music plays.
    std::vector<int16_t> streamed(400 * 2);
    const size_t frames = desktop::MixerAudioDevice::StereoFrameCount(kept);
    desktop::MixerAudioDevice::StereoFrames(kept, frames - 200, streamed.data(), 400, true);
    for (size_t k = 0; k < 400; ++k) EXPECT_LE(std::abs(streamed[k * 2] - a[((frames - 200 + k) % frames) * 2]), 1);
}
