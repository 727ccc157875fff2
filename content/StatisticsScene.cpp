/*
 * Creates the statistics components on two new scene objects, then builds the win panel, the full
 * screen and the copied note on the given canvas. The Share component has to exist before the two
 * panels, because both builders take its pointer, and the win panel takes the controller too. The
 * returned struct gathers plain pointers to what was built.
 */
#include "content/StatisticsScene.h"

#include "content/UiParts.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/widgets/Text.h"
#include "stats/LeaderboardClient.h"
#include "stats/Share.h"
#include "stats/StatisticsController.h"

namespace content {

StatisticsScene BuildStatisticsScene(engine::Scene& scene, engine::GameObject& canvas, const StatisticsEditorValues& v) {
    StatisticsScene s;
    s.Client = scene.CreateObject("Leaderboard")->AddComponent<LeaderboardClient>();
    engine::GameObject* statistics = scene.CreateObject("Statistics");
    s.Controller = statistics->AddComponent<StatisticsController>();
    s.Share = statistics->AddComponent<::Share>();
    s.Share->CopiedNoteSeconds = v.CopiedNoteSeconds;

    s.WinPanel = BuildWinStatisticsPanel(canvas, *s.Controller, s.Share, v);
    s.Screen = BuildStatisticsScreen(canvas, s.Share, v);

    // Last in the canvas, so it shows over both panels; at the top, clear of every button.
    engine::Text* note = ui::Label(&canvas, "Copied Note", {0.0f, 605.0f}, {v.PanelWidth, 56.0f}, 28,
                                   engine::Color(1.0f, 1.0f, 1.0f, 0.95f), false, "Copied to the clipboard");
    s.CopiedNote = &note->gameObject();
    s.CopiedNote->SetActive(false);
    // Share gets the hidden note's object here, after the panels; its display time was already set
    // above.
    s.Share->CopiedNote = s.CopiedNote;
    return s;
}

} // namespace content
