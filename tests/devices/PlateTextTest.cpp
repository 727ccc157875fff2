// Texts on their own plates, drawn in a real window at the sizes where they once went wrong:
// every lit pixel of the text stays inside the plate and clear of its side margins (the
// tutorial's text once ran edge to edge at 432x960; the win's unlock line once wrapped onto a
// second line its one-line plate did not have).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "content/TutorialPanels.h"
#include "content/TwoColorTutorial.h"
#include "content/WidgetFactory.h"
#include "content/WinHudPanel.h"
#include "core/Levels.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PlainWindow.h"
#include "tests/support/PngReader.h"
#include "tests/support/TempDirectory.h"

namespace {

using content::WidgetFactory;
using content::WidgetValues;

struct PlateCase {
    const char* name;
    int width, height;     // the window
    float boxW, boxH;      // the plate, in canvas units
    int fontSize;
    std::string text;
    bool large = false;  // the player's large text: drawn larger than laid out
};

void PrintTo(const PlateCase& c, std::ostream* os) { *os << c.name; }

class PlateText : public testing::TestWithParam<PlateCase> {};

TEST_P(PlateText, StaysInsideItsPlateAndClearOfItsMargins) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    const PlateCase& c = GetParam();
    testing_support::TempDirectory temp;
    desktop::DesktopBackend window;
    desktop::DesktopBackend::Options options;
    options.width = c.width;
    options.height = c.height;
    options.sound = false;
    options.samples = 1;
    options.ignoreOtherWindows = true;  // other tests' windows come and go over it
    std::string why;
    ASSERT_TRUE(window.Open(options, &why)) << why;
    const std::string shot = temp.File("plate.png");
    std::array<engine::Vector2, 4> corners{};
    {
        engine::Engine eng(window);
        engine::Scene& scene = eng.scene();
        scene.BeginLoad();
        scene.CreateObject("Camera")->AddComponent<engine::Camera>()->backgroundColor = engine::Color(0, 0, 0, 1);
        auto* canvasObj = scene.CreateObject("Canvas");
        auto* canvas = canvasObj->AddComponent<engine::Canvas>();
        canvas->referenceWidth = 720.0f;
        canvas->referenceHeight = 1280.0f;
        WidgetFactory ui(scene, nullptr);
        engine::Text* label = ui.PlatedLabel("Plate", canvasObj, {0.5f, 0.5f}, {0, 0}, {c.boxW, c.boxH}, c.fontSize,
                                             engine::Color(1, 1, 1, 1), c.text);
        if (c.large) {
            label->layoutFontSize = c.fontSize;
            label->fontSize = static_cast<int>(std::lround(c.fontSize * 1.25f));
        }
        scene.EndLoad();
        eng.Frame();
        window.RequestScreenshot(shot);
        eng.Frame();
        ASSERT_TRUE(window.lastScreenshotOk());
        corners = label->gameObject().GetComponent<engine::RectTransform>()->ScreenCorners();
    }
    testsupport::DecodedPng img;
    ASSERT_TRUE(testsupport::ReadPngFile(shot, img, &why)) << why;
    const float scale = std::min(c.width / 720.0f, c.height / 1280.0f);
    const float margin = WidgetValues::PlatePadding * scale;
    // Screen corners count rows from the bottom; the image from the top.
    const int left = static_cast<int>(std::floor(corners[0].x)), right = static_cast<int>(std::ceil(corners[2].x));
    const int top = c.height - static_cast<int>(std::ceil(corners[2].y)), bottom = c.height - static_cast<int>(std::floor(corners[0].y));
    int lit = 0, outside = 0, inMargin = 0;
    for (int y = std::max(0, top - 40); y < std::min(c.height, bottom + 40); ++y)
        for (int x = 0; x < c.width; ++x) {
            const auto p = img.At(x, y);
            if (p[0] + p[1] + p[2] < 600) continue;  // the plate and the screen are dark; the text is white
            ++lit;
            if (y < top || y >= bottom || x < left || x >= right) ++outside;
            else if (x < left + margin - 1 || x > right - margin + 1) ++inMargin;
        }
    EXPECT_GT(lit, 100) << "the text is drawn";
    EXPECT_EQ(outside, 0) << "text pixels outside the plate";
    EXPECT_EQ(inMargin, 0) << "text pixels in the plate's side margins";
}

INSTANTIATE_TEST_SUITE_P(
    GameTexts, PlateText,
    testing::Values(PlateCase{"TutorialOnASmallPhone", 432, 960, content::TutorialPanelValues::TextWidth,
                              content::TutorialPanelValues::TextHeight, WidgetValues::BodyFont,
                              content::TwoColorTutorialTexts::TurnRight},
                    PlateCase{"TutorialOnTheSmallestPhone", 360, 640, content::TutorialPanelValues::TextWidth,
                              content::TutorialPanelValues::TextHeight, WidgetValues::BodyFont,
                              content::TwoColorTutorialTexts::Finish},
                    PlateCase{"UnlockLineOnAWideWindow", 1280, 720, 600, 70, WidgetValues::BodyFont,
                              Levels::At(0).UnlockText},
                    PlateCase{"SolvedOnTheSmallestPhone", 360, 640, 600, 90, 52, content::WinHudTexts::Congratulations},
                    PlateCase{"LargeUnlockLineOnAPhone", 432, 960, 600, 70, WidgetValues::BodyFont, Levels::At(0).UnlockText,
                              true},
                    PlateCase{"LargeTutorialOnTheSmallestPhone", 360, 640, content::TutorialPanelValues::TextWidth,
                              content::TutorialPanelValues::TextHeight, WidgetValues::BodyFont,
                              content::TwoColorTutorialTexts::TurnRight, true},
                    PlateCase{"LargeSolvedOnTheSmallestPhone", 360, 640, 600, 90, 52, content::WinHudTexts::Congratulations,
                              true}),
    [](const testing::TestParamInfo<PlateCase>& info) { return std::string(info.param.name); });

// The log names a text that does not fit its box, but not one whose panel is growing from
// nothing: its glyphs cannot shrink with the box, and at full size it fits.
struct ReportCase {
    const char* name;
    float scale;        // of the plate, as a panel's opening scales it
    float boxW, boxH;   // the plate, in canvas units
    bool reported;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class TextFitReport : public testing::TestWithParam<ReportCase> {};

TEST_P(TextFitReport, NamesOnlyATextTooLargeForItsBoxAtItsOwnSize) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run to draw in a window";
    const ReportCase& c = GetParam();
    testing_support::LogCapture log;
    desktop::DesktopBackend window;
    std::string why;
    ASSERT_TRUE(testing_support::OpenPlainWindow(window, 432, 960, &why)) << why;
    engine::Engine eng(window);
    engine::Scene& scene = eng.scene();
    scene.BeginLoad();
    scene.CreateObject("Camera")->AddComponent<engine::Camera>()->backgroundColor = engine::Color(0, 0, 0, 1);
    auto* canvasObj = scene.CreateObject("Canvas");
    auto* canvas = canvasObj->AddComponent<engine::Canvas>();
    canvas->referenceWidth = 720.0f;
    canvas->referenceHeight = 1280.0f;
    WidgetFactory ui(scene, nullptr);
    engine::Text* label = ui.PlatedLabel("Growing Plate", canvasObj, {0.5f, 0.5f}, {0, 0}, {c.boxW, c.boxH},
                                         WidgetValues::BodyFont, engine::Color(1, 1, 1, 1), "?");
    label->gameObject().transform().setLocalScale(engine::Vector3(c.scale, c.scale, 1.0f));
    scene.EndLoad();
    eng.Frame();
    EXPECT_EQ(log.Contains("A text does not fit its box: \"Growing Plate\""), c.reported) << log.All();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TextFitReport,
    testing::Values(ReportCase{"OpeningFromNothing", 0.02f, 70, 70, false},
                    ReportCase{"AtFullSizeInItsBox", 1.0f, 70, 70, false},
                    ReportCase{"AtFullSizeInABoxTooSmall", 1.0f, 70, 12, true}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

} // namespace
