// Shows the win statistics panel and the statistics screen in the game window, against the
// game's own leaderboard service filled with made-up players, and writes screenshots:
//   zs-statistics-preview --out DIR [--size 720x1280] [--pro]
// Also prints how long the figures took from the win to the screen.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/StatisticsScene.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/tween/PanelTween.h"
#include "platform/services/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferencesStore.h"
#include "platform/services/Settings.h"
#include "server/EmbeddedLeaderboard.h"
#include "stats/LeaderboardClient.h"
#include "stats/PlayedSphere.h"
#include "stats/StatisticsController.h"
#include "stats/UIStatitsicsScreen.h"
#include "ui/GamePrefs.h"

namespace {

// Runs frames until done() holds or the real-time limit passes. The condition is tested before the
// first frame, so one that already holds costs no frame. The limit uses the wall clock, so a
// service that never answers cannot hang the preview.
template <class Done>
bool framesUntil(engine::Engine& eng, Done done, double seconds = 20.0) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        eng.Frame();
        if (std::chrono::steady_clock::now() > giveUp) return false;
    }
    return true;
}

// Waits by the game's clock rather than the wall clock, so what is animated in game time gets the
// same share of its run on a slow machine as on a fast one.
void frames(engine::Engine& eng, double gameSeconds) {
    const float until = engine::Time::time() + static_cast<float>(gameSeconds);
    while (engine::Time::time() < until) eng.Frame();
}

} // namespace

int main(int argc, char** argv) {
    std::string out = ".";
    int width = 720, height = 1280;
    bool pro = false;
    // Options that take a value count only if another argument follows; unknown arguments are
    // passed over without a message.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--size" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (a == "--pro") pro = true;
    }
    // Creates DIR and its data folder in one call, before the service and the screenshots write
    // there.
    std::filesystem::create_directories(out + "/data");

    engine::PreferencesStore prefs;
    // The store is only lent by pointer, so it must stay alive until it is uninstalled at the end
    // of main.
    engine::PlayerPrefs::SetStore(&prefs);
    engine::Settings settings;
    leaderboard::EmbeddedLeaderboard service;
    // Start returns the address the service listens on. The client gets it before the scene is
    // built, so its calls go to this local service.
    LeaderboardClient::UseEndpoint(service.Start(settings, out + "/data"));

    desktop::DesktopBackend window;
    desktop::DesktopBackend::Options options;
    options.width = width;
    options.height = height;
    options.sound = false;
    std::string why;
    if (!window.Open(options, &why)) {
        std::fprintf(stderr, "no window: %s\n", why.c_str());
        return 1;
    }
    int status = 0;
    {
        // The engine has its own block so that it is destroyed while the window it refers to, the
        // preferences and the service still exist.
        engine::Engine eng(window);
        eng.scene().BeginLoad();
        engine::GameObject* canvas = eng.scene().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>()->referenceHeight = content::StatisticsValues.CanvasReferenceHeight;
        // A stand-in for the solved sphere behind the panel.
        engine::GameObject* sphere = eng.scene().CreateObject("Sphere Stand-in", canvas);
        auto* r = sphere->AddComponent<engine::RectTransform>();
        r->sizeDelta = {520.0f, 520.0f};
        auto* disc = sphere->AddComponent<engine::Image>();
        disc->icon = engine::Icon::Circle;
        disc->color = engine::Color::FromRgb(0x4A7BD0);
        content::StatisticsScene built = content::BuildStatisticsScene(eng.scene(), *canvas);
        eng.scene().EndLoad();
        eng.Frame();
        LeaderboardClient& client = *built.Client;
        StatisticsController& controller = *built.Controller;

        // Other players: 180 registered on the two-colour sphere, 75 of them solved it.
        for (int i = 0; i < 180; ++i) {
            const std::string id = "preview" + std::to_string(i);
            client.SendNewUser(id, 0);
            // Times rise by 1.9 s a player, from 38.0 s to 178.6 s for player 74, and moves spread
            // over 30 to 89. The win of 65.3 s shown below is then slower than the first 15
            // players, as player 14 took 64.6 s, and quicker than the other 60.
            if (i < 75) client.SendUserTimeAndMoves(id, 0, 38.0f + 1.9f * static_cast<float>(i), 30 + (i * 7) % 60, {});
            // The client keeps a few dozen calls under way at most.
            if (i % 10 == 9) framesUntil(eng, [&] { return client.ScoreBoard()->Outstanding() == 0; });
        }
        framesUntil(eng, [&] { return client.ScoreBoard() && client.ScoreBoard()->Outstanding() == 0; });

        GamePrefs::SetProModeOn(pro);
        // The player is registered and that call is finished before the win, so the time measured
        // below does not include it.
        controller.SendNewPlayer(0);
        framesUntil(eng, [&] { return client.ScoreBoard()->Outstanding() == 0; });
        // Stands in for a real game: the statistics code asks this hook for the sphere just
        // solved. It is global, so it is cleared again before main returns.
        PlayedSphere::Source = [] { return PlayedSphere{LevelType::TwoColors, 65.3f, 52}; };
        const auto won = std::chrono::steady_clock::now();
        controller.UpdateStatistics(0);
        controller.ShowStatistics();
        // The condition is checked between frames, so the measured time runs from the win to the
        // end of the frame in which the figures were found, not to the exact moment they arrived.
        const bool arrived = framesUntil(eng, [&] { return controller.StatisticsReceived(); });
        const auto shown = std::chrono::steady_clock::now();
        std::printf("win to figures on screen: %.1f ms (%s)\n",
                    std::chrono::duration<double, std::milli>(shown - won).count(),
                    arrived ? "arrived" : "did not arrive");
        // Lets the panel run on for six seconds of game time before its texts are printed and the
        // picture is taken.
        frames(eng, 6.0);
        std::printf("panel: %s | %s | %s | %s | %s | %s | %s\n", controller.NumberOfPlayersText->text.c_str(),
                    controller.SuccessfulPlayersText->text.c_str(), controller.YourBestTimeText->text.c_str(),
                    controller.WorldBestTimeText->text.c_str(), controller.QuickerThanText->text.c_str(),
                    controller.BestMovesText->text.c_str(), controller.MovesPlaceText->text.c_str());
        // Switched on by hand for the picture and off again below, before the other screen is
        // opened.
        built.WinPanel.ShareButton->gameObject().SetActive(true);
        eng.Frame();
        window.RequestScreenshot(out + "/win-statistics.png");
        eng.Frame();
        // The frame after the request takes the picture, so the result can be read only now. A
        // failure sets the exit code, but the second picture is still attempted.
        if (!window.lastScreenshotOk()) status = 1;

        controller.Reset();
        built.WinPanel.ShareButton->gameObject().SetActive(false);
        // Both marks for sphere 0 are set before the panel opens and its button is clicked, so the
        // screen finds them already in place.
        GamePrefs::SetRegular(0, true);
        GamePrefs::SetRegularPlus(0, true);
        built.Screen.Panel->toggle();
        built.Screen.SphereButtons[0]->Click();
        framesUntil(eng, [&] { return built.Screen.Screen->StatisticsReceived(); });
        frames(eng, 1.0);
        built.Screen.ShareButton->Click();
        // A short wait, so the second picture shows the screen as it is just after the share
        // button was pressed.
        frames(eng, 0.2);
        window.RequestScreenshot(out + "/statistics-screen.png");
        eng.Frame();
        if (!window.lastScreenshotOk()) status = 1;
        eng.Shutdown();
    }
    PlayedSphere::Source = nullptr;
    engine::PlayerPrefs::Uninstall(&prefs);
    return status;
}
