// The music loop: long enough, sections that follow each other at one loudness, never silent, never clipping and with room for the effects
// above it, every bar within a calm range of loudness, and no seam at the loop point. The
// whole minute is composed once for the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/MusicComposer.h"
#include "content/MusicFigures.h"
#include "content/SoundClips.h"
#include "content/SoundsContent.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/headless/HeadlessBackend.h"

using content::MusicComposer;

namespace {

class MusicLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { music = content::SoundClips::Music(); }
    static void TearDownTestSuite() { music.reset(); }
    static std::shared_ptr<engine::AudioClip> music;
};
std::shared_ptr<engine::AudioClip> MusicLoop::music;

float Db(double rms) { return static_cast<float>(20.0 * std::log10(std::max(rms, 1e-12))); }

TEST_F(MusicLoop, LastsOverAMinuteOfWholeBars) {
    ASSERT_TRUE(music);
    EXPECT_EQ(music->name, "Music");
    EXPECT_EQ(music->sampleRate, MusicComposer::SampleRate);
    EXPECT_GE(music->length(), 60.0f);
    const float bars = music->length() / MusicComposer::BarSeconds();
    EXPECT_NEAR(bars, std::round(bars), 1e-3f);
    EXPECT_EQ(static_cast<int>(std::round(bars)), MusicComposer::Bars);
}

TEST_F(MusicLoop, EveryBarIsAudibleAndNoneClips) {
    const auto& s = music->samples;
    float peak = 0.0f;
    for (float v : s) {
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, 0.61f) << "headroom for the sounds played over it";
    EXPECT_GE(peak, 0.5f);
    const size_t bar = static_cast<size_t>(MusicComposer::BarSeconds() * music->sampleRate);
    float quietest = 0.0f, loudest = -200.0f;
    for (size_t b = 0; b * bar + bar <= s.size(); ++b) {
        double sum = 0.0;
        for (size_t i = b * bar; i < b * bar + bar; ++i) sum += double(s[i]) * s[i];
        const float db = Db(std::sqrt(sum / bar));
        if (b == 0 || db < quietest) quietest = db;
        loudest = std::max(loudest, db);
    }
    EXPECT_GT(quietest, -30.0f) << "no bar falls silent";
    EXPECT_LT(loudest, -14.0f);
    EXPECT_LT(loudest - quietest, 10.0f) << "an even background, no sudden surges";
}

TEST_F(MusicLoop, LoopPointIsNoLouderAStepThanTheMusicItself) {
    const auto& s = music->samples;
    float largestStep = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
    // Tails run over the loop point: the first moments carry the last bar's ring.
    double head = 0.0;
    for (size_t i = 0; i < 200; ++i) head += std::fabs(s[i]);
    EXPECT_GT(head / 200, 1e-3);
}

// A long solve hears sections that follow each other, each as loud as the next, the loop
// point no step in level, and the kick on every bar's downbeat round the seam as well.
TEST_F(MusicLoop, SectionsFollowEachOtherLevelAndInRhythm) {
    const auto f = content::MusicFigures::Of(*music, MusicComposer::BarSeconds(), MusicComposer::BarsPerSection);
    std::printf("figure: music sections (dBFS):");
    for (float db : f.sectionDb) std::printf(" %.1f", db);
    std::printf("\nfigure: music peak %.3f (%.1f dBFS), seam step %+.2f dB, weakest downbeat %.2f of the usual\n", f.peak,
                f.peakDb, f.seamStepDb, f.weakestDownbeat);
    ASSERT_GE(f.sectionDb.size(), 3u);
    const auto [quiet, loud] = std::minmax_element(f.sectionDb.begin(), f.sectionDb.end());
    EXPECT_LE(*loud - *quiet, 1.0f) << "every section as loud as the others";
    EXPECT_LE(std::fabs(f.seamStepDb), 1.0f) << "no step in level where the loop comes round";
    EXPECT_GE(f.weakestDownbeat, 0.8f) << "no bar without its kick";
    EXPECT_GE(f.downbeats.front(), 0.8f);
    EXPECT_GE(f.downbeats.back(), 0.8f);
    // Sections that differ, not one played again.
    const size_t section = static_cast<size_t>(std::lround(MusicComposer::BarsPerSection * MusicComposer::BarSeconds() *
                                                           music->sampleRate));
    const auto& s = music->samples;
    for (size_t a = 0; a < f.sectionDb.size(); ++a)
        for (size_t b = a + 1; b < f.sectionDb.size(); ++b) {
            double ab = 0.0, aa = 0.0, bb = 0.0;
            for (size_t i = 0; i < section; ++i) {
                const double x = s[a * section + i], y = s[b * section + i];
                ab += x * y;
                aa += x * x;
                bb += y * y;
            }
            EXPECT_LT(ab / std::sqrt(aa * bb), 0.9) << "sections " << a << " and " << b << " sound alike";
        }
}

// The music the game keeps for the whole run, as its loader hands it to the music source:
// 16-bit, at half the floats' bytes, and the same music: every sample within a rounding
// step of the composition, every figure the same.
TEST_F(MusicLoop, TheGameKeepsItAs16BitAndItSoundsTheSame) {
    engine::HeadlessBackend backend(720, 1280, 0.02);
    engine::Engine eng(backend);
    auto& scene = eng.scene();
    scene.BeginLoad();
    content::SceneSounds sounds = content::AddSounds(scene, {}, [] { return content::SoundLoader::Clips{}; });
    scene.EndLoad();
    eng.Frame();
    sounds.loader->Finish();
    ASSERT_TRUE(sounds.musicSource->clip);
    const engine::AudioClip& kept = *sounds.musicSource->clip;
    EXPECT_TRUE(sounds.musicSource->isPlaying());
    EXPECT_EQ(kept.name, music->name);
    EXPECT_EQ(kept.sampleRate, music->sampleRate);
    ASSERT_EQ(kept.sampleCount(), music->samples.size());
    EXPECT_EQ(kept.samples.capacity(), 0u) << "no float copy kept beside it";
    EXPECT_EQ(kept.samples16.size(), music->samples.size());
    std::printf("figure: music kept in %.1f MB (the composer's floats: %.1f MB)\n",
                kept.samples16.size() * sizeof(int16_t) / 1048576.0, music->samples.size() * sizeof(float) / 1048576.0);
    float worst = 0.0f;
    for (size_t i = 0; i < music->samples.size(); ++i) worst = std::max(worst, std::fabs(kept.sample(i) - music->samples[i]));
    EXPECT_LE(worst, 0.5f / 32767.0f + 1e-7f) << "within half a 16-bit step";

    engine::AudioClip asFloats;
    asFloats.sampleRate = kept.sampleRate;
    for (size_t i = 0; i < kept.sampleCount(); ++i) asFloats.samples.push_back(kept.sample(i));
    const auto a = content::MusicFigures::Of(*music, MusicComposer::BarSeconds(), MusicComposer::BarsPerSection);
    const auto b = content::MusicFigures::Of(asFloats, MusicComposer::BarSeconds(), MusicComposer::BarsPerSection);
    ASSERT_EQ(a.sectionDb.size(), b.sectionDb.size());
    for (size_t i = 0; i < a.sectionDb.size(); ++i) EXPECT_NEAR(a.sectionDb[i], b.sectionDb[i], 0.01f);
    EXPECT_NEAR(a.peakDb, b.peakDb, 0.01f);
    EXPECT_NEAR(a.seamStepDb, b.seamStepDb, 0.01f);
    EXPECT_NEAR(a.weakestDownbeat, b.weakestDownbeat, 0.01f);
    eng.Shutdown();
}

// Today's measure of the old loop, to show the figures tell a drop: a quiet first pass
// and bars without their kick.
TEST(MusicFigures, TellAQuietPassAndAMissingKick) {
    engine::AudioClip clip;
    clip.sampleRate = 8000;
    const float bar = 0.5f;
    const size_t barLength = static_cast<size_t>(bar * clip.sampleRate);
    clip.samples.assign(barLength * 4, 0.0f);
    // Four bars of a 40 Hz thump on each downbeat over a 440 Hz tone; the first bar quieter
    // and without its thump.
    for (size_t b = 0; b < 4; ++b)
        for (size_t i = 0; i < barLength; ++i) {
            const float t = static_cast<float>(i) / clip.sampleRate;
            const float tone = (b == 0 ? 0.05f : 0.1f) * std::sin(6.2831853f * 440.0f * t);
            const float thump = b == 0 ? 0.0f : 0.4f * std::exp(-t / 0.1f) * std::sin(6.2831853f * 40.0f * t);
            clip.samples[b * barLength + i] = tone + thump;
        }
    const auto f = content::MusicFigures::Of(clip, bar, 2);
    ASSERT_EQ(f.sectionDb.size(), 2u);
    EXPECT_LT(f.sectionDb[0], f.sectionDb[1] - 1.0f);
    EXPECT_GT(f.seamStepDb, 3.0f);
    EXPECT_LT(f.downbeats[0], 0.3f);
    EXPECT_NEAR(f.downbeats[2], 1.0f, 0.05f);
}

TEST(MusicComposer, ShortRendersAreLoopsOfTheirOwnAndRepeatable) {
    auto a = MusicComposer::Compose(2), b = MusicComposer::Compose(2);
    ASSERT_EQ(a->samples.size(), static_cast<size_t>(std::lround(2 * MusicComposer::BarSeconds() * a->sampleRate)));
    EXPECT_EQ(a->samples, b->samples) << "every start makes the same music";
    EXPECT_EQ(MusicComposer::Compose(0)->samples.size(), MusicComposer::Compose(1)->samples.size());
}

} // namespace
