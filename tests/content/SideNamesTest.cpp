// What the tutorials call a side must be what the player sees: every colour word in a
// tutorial's texts names a side of that sphere whose tint has that colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "content/FourColorTutorial.h"
#include "content/SphereDesign.h"
#include "content/SpherePalette.h"
#include "content/TwoColorTutorial.h"

namespace {

// The word a player would use for a tint: by hue, or white where it has little colour.
std::string ColourWord(engine::Color c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi - lo < 0.15f) return hi > 0.7f ? "white" : "grey";
    float hue = 0.0f;
    if (hi == c.r) hue = 60.0f * std::fmod((c.g - c.b) / (hi - lo), 6.0f);
    else if (hi == c.g) hue = 60.0f * ((c.b - c.r) / (hi - lo) + 2.0f);
    else hue = 60.0f * ((c.r - c.g) / (hi - lo) + 4.0f);
    if (hue < 0.0f) hue += 360.0f;
    if (hue < 12.0f || hue >= 340.0f) return "red";
    if (hue < 45.0f) return "orange";
    if (hue < 70.0f) return "yellow";
    if (hue < 170.0f) return "green";
    if (hue < 260.0f) return "blue";
    return "purple";
}

bool HasWord(const std::string& text, const std::string& word) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
        const bool startOk = at == 0 || !std::isalpha(static_cast<unsigned char>(lower[at - 1]));
        const size_t end = at + word.size();
        const bool endOk = end == lower.size() || !std::isalpha(static_cast<unsigned char>(lower[end]));
        if (startOk && endOk) return true;
    }
    return false;
}

struct TutorialText {
    const char* name;
    LevelType sphere;
    const char* text;
};

const TutorialText Texts[] = {
    {"two-colour finish", LevelType::TwoColors, content::TwoColorTutorialTexts::Finish},
    {"two-colour turn right", LevelType::TwoColors, content::TwoColorTutorialTexts::TurnRight},
    {"two-colour turn front", LevelType::TwoColors, content::TwoColorTutorialTexts::TurnFront},
    {"four-colour fixed corner", LevelType::FourColors, content::FourColorTutorialTexts::Fixed},
    {"four-colour sides", LevelType::FourColors, content::FourColorTutorialTexts::Sides},
    {"four-colour finish", LevelType::FourColors, content::FourColorTutorialTexts::Finish},
};

TEST(SideNames, TutorialTextsNameTheColoursShown) {
    const std::vector<std::string> words = {"white", "red", "orange", "yellow", "green", "blue", "purple"};
    // In every colour set the player can choose: the texts do not change with it.
    for (const bool highContrast : {false, true}) {
        for (const TutorialText& t : Texts) {
            std::vector<std::string> shown;
            for (const content::SideDesign& side : content::Design(t.sphere).sides)
                shown.push_back(ColourWord(content::SideTint(side.color, highContrast)));
            for (const std::string& w : words) {
                if (!HasWord(t.text, w)) continue;
                EXPECT_NE(std::find(shown.begin(), shown.end(), w), shown.end())
                    << t.name << " says \"" << w << "\", but no side of that sphere looks " << w
                    << (highContrast ? " in high contrast" : "");
            }
        }
    }
}

TEST(SideNames, EverySideOfTheSmallSpheresIsNamedByItsLook) {
    // The two spheres with tutorials name all their sides; each name must match.
    EXPECT_TRUE(HasWord(content::TwoColorTutorialTexts::Finish, "orange"));
    EXPECT_TRUE(HasWord(content::FourColorTutorialTexts::Sides, "orange"));
    EXPECT_EQ(ColourWord(content::SideTint(SideColor::Red)), "orange");
    EXPECT_EQ(ColourWord(content::SideTint(SideColor::Red, true)), "orange");
}

} // namespace
