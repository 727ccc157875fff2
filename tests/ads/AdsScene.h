#pragma once
// A small headless scene with the game's ads in it, and a way to let the ads network's
// thread and the main-thread hand-over settle without waiting on the clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/AdsContent.h"
#include "platform/ads/AdSurface.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/Settings.h"
#include "tests/support/LogCapture.h"
#include "ui/Ads.h"
#include "ui/UIBannerOffset.h"

namespace adstest {

class AdsScene : public ::testing::Test {
protected:
    AdsScene() : backend(720, 1280, 0.02), eng(std::make_unique<engine::Engine>(backend)) {
        UIBannerOffset::bannerShown = false;
    }
    ~AdsScene() override {
        eng.reset();
        UIBannerOffset::bannerShown = false;
    }

    // The ads, a game canvas under them and one HUD element that keeps out of the banner's way.
    void Build(const engine::Settings& settings = {}, ads::RemoteCatalogue::Limits limits = {}) {
        engine::Scene& scene = eng->scene();
        scene.BeginLoad();
        auto* canvasObj = scene.CreateObject("Canvas");
        gameCanvas = canvasObj->AddComponent<engine::Canvas>();
        gameCanvas->referenceHeight = 1280.0f;
        auto* hudObj = scene.CreateObject("Undo Button", canvasObj);
        hud = hudObj->AddComponent<engine::RectTransform>();
        hud->anchorMin = hud->anchorMax = {0.0f, 0.0f};
        hud->sizeDelta = {112, 112};
        hud->setAnchoredPosition({110, 100});
        content::AddBannerOffset(*hudObj);
        objects = content::AddAds(scene, gameCanvas, settings, limits);
        scene.EndLoad();
    }

    // Runs frames until the network's thread is idle and nothing waits for the main thread.
    void Settle() {
        for (int i = 0; i < 100; ++i) {
            objects.network->WaitIdle();
            if (eng->MainThread().Empty()) return;
            eng->Frame();
        }
        FAIL() << "the ads never settled";
    }

    std::vector<std::string> Said() const {
        std::vector<std::string> out;
        for (auto& line : log.Lines()) out.push_back(line.text);
        return out;
    }

    bool BannerOnScreen() const { return objects.bannerStrip->activeInHierarchy(); }
    bool InterstitialOnScreen() const { return objects.interstitialPanel->activeInHierarchy(); }

    testing_support::LogCapture log;
    engine::HeadlessBackend backend;
    std::unique_ptr<engine::Engine> eng;
    engine::Canvas* gameCanvas = nullptr;
    engine::RectTransform* hud = nullptr;
    content::AdsObjects objects;
};

} // namespace adstest
