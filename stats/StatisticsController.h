#pragma once
// Local bests, the leaderboard registration and the statistics shown after a win.
// Filled in with the online statistics.
#include "platform/engine/scene/Component.h"

class StatisticsController : public engine::Component {
public:
    inline static StatisticsController* I = nullptr;

    void Awake() override { I = this; }
    void OnDestroy() override {
        if (I == this) I = nullptr;
    }

    void Reset() {}
    void SendNewPlayer(int /*sphereIndex*/) {}
    void UpdateStatistics(int /*sphereIndex*/) {}
    void ShowStatistics() {}
    void CancelDisplay() {}
};
