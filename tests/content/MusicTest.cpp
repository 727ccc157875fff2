// The music loop: long enough, never silent, never clipping and with room for the effects
// above it, every bar within a calm range of loudness, and no seam at the loop point. The
// whole minute is composed once for the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/MusicComposer.h"
#include "content/SoundClips.h"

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

TEST(MusicComposer, ShortRendersAreLoopsOfTheirOwnAndRepeatable) {
    auto a = MusicComposer::Compose(2), b = MusicComposer::Compose(2);
    ASSERT_EQ(a->samples.size(), static_cast<size_t>(std::lround(2 * MusicComposer::BarSeconds() * a->sampleRate)));
    EXPECT_EQ(a->samples, b->samples) << "every start makes the same music";
    EXPECT_EQ(MusicComposer::Compose(0)->samples.size(), MusicComposer::Compose(1)->samples.size());
}

} // namespace
