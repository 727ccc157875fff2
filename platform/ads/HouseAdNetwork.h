#pragma once
// The game's own ads network behind the ads SDK interface. Units of the publisher "house"
// serve the catalogue shipped with the game; units of any other publisher are looked up in
// the remote catalogue an operator names (an HTTP(S) URL serving JSON).
//
// Loads and fetches run on the network's own thread, which also calls every completion and
// handler. What must reach the screen (a loaded banner) goes to the main thread through the
// engine's queue, and ads are drawn on the scene's AdSurface. Operations are called on the
// main thread and return at once.
#include <memory>
#include <string>

#include "platform/ads/AdsSdk.h"
#include "platform/ads/RemoteCatalogue.h"

namespace engine {
class MainThreadQueue;
}

namespace ads {

class AdsThread;
class CreativeSource;

class HouseAdNetwork : public AdsSdk {
public:
    struct Options {
        std::string CatalogueUrl;  // empty: only house units can be served
        RemoteCatalogue::Limits Limits;
    };

    // The queue must outlive the network, or Shutdown must come first.
    HouseAdNetwork(engine::MainThreadQueue& mainThread, Options options);
    ~HouseAdNetwork() override;

    void Initialize(InitializationCompletion completion) override;
    void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          InterstitialCompletion completion) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void Shutdown() override;

    // Blocks until the network's thread has nothing left to do. For tests and tools.
    void WaitIdle();

private:
    engine::MainThreadQueue& mainThread_;
    std::shared_ptr<AdsThread> thread_;
    std::shared_ptr<CreativeSource> source_;
    std::shared_ptr<char> alive_;  // main-thread work posted by the network checks this
};

} // namespace ads
