/*
 * Serves ads by running each load as a job on one AdsThread, where a CreativeSource chooses the
 * unit's next creative from the built-in list or a fetched one. Interstitials are handed to the
 * caller and drawn when shown; banners post their creative to the main-thread queue. Loads, ads
 * and banners hold weak pointers to the network's parts, so work that outlives the network finds
 * them gone. Handlers cross threads and are guarded by a mutex, while the show and load flags stay
 * on the main thread.
 */
#include "platform/ads/HouseAdNetwork.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/ads/AdSurface.h"
#include "platform/ads/AdUnitId.h"
#include "platform/ads/AdsThread.h"
#include "platform/ads/HouseCatalogue.h"
#include "platform/engine/scene/MainThreadQueue.h"
#include "platform/services/Json.h"

namespace ads {

// Picks the creative for a load; runs on the network's thread only.
class CreativeSource {
public:
    struct Pick {
        Creative creative;
        std::string responseInfo;
        std::string error;
    };

    // With no catalogue URL there is no remote_, and Next refuses units of other publishers. A URL
    // that cannot be used still makes one, whose Fetch then gives the reason.
    explicit CreativeSource(const HouseAdNetwork::Options& options) {
        if (!options.CatalogueUrl.empty())
            remote_ = std::make_unique<RemoteCatalogue>(options.CatalogueUrl, options.Limits);
    }

    // Blocks for a whole fetch when the unit is not a house unit, since such a pick downloads the
    // catalogue anew. A failed pick returns before the turn is taken, so the next good one carries
    // on in order.
    Pick Next(const std::string& adUnitId) {
        Pick pick;
        auto unit = AdUnitId::Parse(adUnitId);
        if (!unit) {
            pick.error = "the ad unit id " + engine::DumpJson(engine::Json(adUnitId)) +
                         " is not of the form publisher/slot";
            return pick;
        }
        std::vector<Creative> fetched;
        const std::vector<Creative>* creatives = &HouseCatalogue();
        std::string network = "house ads";
        if (!unit->IsHouse()) {
            if (!remote_) {
                pick.error = "no ad catalogue is set for the publisher " + unit->Publisher;
                return pick;
            }
            RemoteCatalogue::Result result = remote_->Fetch(unit->ToString());
            if (!result.Error.empty()) {
                pick.error = result.Error;
                return pick;
            }
            fetched = std::move(result.Creatives);
            creatives = &fetched;
            network = "ad catalogue";
        }
        std::size_t& turn = turns_[unit->ToString()];
        // With six creatives, turns 0 to 5 give them in order and turn 6 gives the first again.
        // The count runs on if a fetched list changes length: turn 7 of a list now holding three
        // gives index 1. The list is not empty here, as Read refuses a unit without creatives.
        std::size_t index = turn++ % creatives->size();
        pick.creative = (*creatives)[index];
        pick.responseInfo = network + ", unit " + unit->ToString() + ", creative " + std::to_string(index + 1) +
                            " of " + std::to_string(creatives->size()) + ": " +
                            engine::DumpJson(engine::Json(pick.creative.Headline));
        return pick;
    }

    void Stop() {
        if (remote_) remote_->Stop();
    }

private:
    std::unique_ptr<RemoteCatalogue> remote_;
    std::map<std::string, std::size_t> turns_;
};

namespace {

// A one-time ad: Show uses it up, and a handler is taken out when it is due, so it runs at most
// once for each time it is set.
class HouseInterstitial : public InterstitialAd, public std::enable_shared_from_this<HouseInterstitial> {
public:
    HouseInterstitial(Creative creative, std::string responseInfo, std::weak_ptr<AdsThread> thread)
        : creative_(std::move(creative)), responseInfo_(std::move(responseInfo)), thread_(std::move(thread)) {}

    bool CanShowAd() const override { return !shown_ && !destroyed_; }

    void Show() override {
        if (destroyed_) return fail("the interstitial was destroyed");
        if (shown_) return fail("the interstitial was shown already");
        // Set before the screen is checked, so a Show that fails for want of a surface also uses
        // the ad up, and CanShowAd answers false from then on.
        shown_ = true;
        AdSurface* surface = AdSurface::Current();
        if (!surface || !surface->isActiveAndEnabled()) return fail("there is no screen to show the interstitial on");
        if (surface->InterstitialShown()) return fail("another interstitial is on screen");
        // Weak, so that the callback does not keep the ad alive: if its owner has let go of it
        // before it closes, nothing is reported.
        std::weak_ptr<HouseInterstitial> self = weak_from_this();
        surface->ShowInterstitial(creative_, [self] {
            if (auto ad = self.lock()) ad->closed();
        });
    }

    void Destroy() override {
        destroyed_ = true;
        std::lock_guard lock(mutex_);
        closed_ = nullptr;
        failed_ = nullptr;
    }

    std::string GetResponseInfo() const override { return responseInfo_; }

    void OnAdFullScreenContentClosed(std::function<void()> handler) override {
        std::lock_guard lock(mutex_);
        closed_ = std::move(handler);
    }
    void OnAdFullScreenContentFailed(std::function<void(const AdError&)> handler) override {
        std::lock_guard lock(mutex_);
        failed_ = std::move(handler);
    }

private:
    // Takes the handler under the lock but posts it after releasing. The member is set to null
    // because a moved-from std::function is left in an unspecified state. With the network gone,
    // thread_ no longer locks and the handler is dropped.
    void closed() {
        std::function<void()> handler;
        {
            std::lock_guard lock(mutex_);
            handler = std::move(closed_);
            closed_ = nullptr;
        }
        if (auto thread = thread_.lock(); thread && handler) thread->Post(std::move(handler));
    }

    void fail(std::string message) {
        std::function<void(const AdError&)> handler;
        {
            std::lock_guard lock(mutex_);
            handler = std::move(failed_);
            failed_ = nullptr;
        }
        if (auto thread = thread_.lock(); thread && handler)
            thread->Post([handler, error = AdError{std::move(message)}] { handler(error); });
    }

    const Creative creative_;
    const std::string responseInfo_;
    const std::weak_ptr<AdsThread> thread_;
    // Main thread only.
    bool shown_ = false;
    bool destroyed_ = false;
    // The handlers are set on the main thread and taken to be run on the network's thread.
    std::mutex mutex_;
    std::function<void()> closed_;
    std::function<void(const AdError&)> failed_;
};

class HouseBanner : public BannerView, public std::enable_shared_from_this<HouseBanner> {
public:
    HouseBanner(std::string adUnitId, std::weak_ptr<AdsThread> thread, std::weak_ptr<CreativeSource> source,
                engine::MainThreadQueue& mainThread, std::weak_ptr<char> networkAlive)
        : adUnitId_(std::move(adUnitId)), thread_(std::move(thread)), source_(std::move(source)),
          mainThread_(mainThread), networkAlive_(std::move(networkAlive)) {}

    void LoadAd(const AdRequest&) override {
        if (destroyed_) return;
        auto thread = thread_.lock();
        if (!thread) return;
        // Numbers the load so that display can tell a stale one: after two quick calls loads_ is
        // 2, and the creative of load 1 is dropped when it arrives.
        const long long load = ++loads_;
        std::weak_ptr<HouseBanner> self = weak_from_this();
        thread->Post([self, load] {
            if (auto banner = self.lock()) banner->load(load);
        });
    }

    // The flag makes a display that is already queued do nothing. HideBanner is called only if
    // this view has put a creative up.
    void Destroy() override {
        if (destroyed_) return;
        destroyed_ = true;
        {
            std::lock_guard lock(mutex_);
            loaded_ = nullptr;
            failed_ = nullptr;
        }
        if (onScreen_) {
            onScreen_ = false;
            if (AdSurface* surface = AdSurface::Current()) surface->HideBanner();
        }
    }

    void OnBannerAdLoaded(std::function<void()> handler) override {
        std::lock_guard lock(mutex_);
        loaded_ = std::move(handler);
    }
    void OnBannerAdLoadFailed(std::function<void(const AdError&)> handler) override {
        std::lock_guard lock(mutex_);
        failed_ = std::move(handler);
    }

private:
    // On the network's thread.
    void load(long long load) {
        auto source = source_.lock();
        if (!source) return;
        CreativeSource::Pick pick = source->Next(adUnitId_);
        if (!pick.error.empty()) {
            std::function<void(const AdError&)> handler;
            {
                std::lock_guard lock(mutex_);
                // Copied rather than taken, unlike the interstitial's, because one view may load
                // many times. It is called after the lock is released, so a handler that sets a
                // new handler does not deadlock.
                handler = failed_;
            }
            if (handler) handler(AdError{pick.error});
            return;
        }
        // The strip changes on the main thread; the loaded handler's own hand-off is queued
        // behind this, so whoever hears of the load finds the banner on screen.
        std::weak_ptr<HouseBanner> self = weak_from_this();
        std::weak_ptr<char> alive = networkAlive_;
        // The job may run after the view or the network is gone. The banner pointer guards the
        // first case and alive the second, which a view that the caller still holds would not
        // reveal.
        mainThread_.Post([self, alive, load, creative = std::move(pick.creative)] {
            auto banner = self.lock();
            if (!banner || alive.expired()) return;
            banner->display(load, creative);
        });
        std::function<void()> handler;
        {
            std::lock_guard lock(mutex_);
            handler = loaded_;
        }
        if (handler) handler();
    }

    // On the main thread: only the latest load of a live view reaches the screen.
    void display(long long load, const Creative& creative) {
        if (destroyed_ || load != loads_) return;
        AdSurface* surface = AdSurface::Current();
        if (!surface) return;
        surface->ShowBanner(creative);
        onScreen_ = true;
    }

    const std::string adUnitId_;
    const std::weak_ptr<AdsThread> thread_;
    const std::weak_ptr<CreativeSource> source_;
    engine::MainThreadQueue& mainThread_;
    const std::weak_ptr<char> networkAlive_;
    // Main thread only.
    bool destroyed_ = false;
    bool onScreen_ = false;
    long long loads_ = 0;
    // Set on the main thread, called on the network's thread.
    std::mutex mutex_;
    std::function<void()> loaded_;
    std::function<void(const AdError&)> failed_;
};

} // namespace

HouseAdNetwork::HouseAdNetwork(engine::MainThreadQueue& mainThread, Options options)
    : mainThread_(mainThread), thread_(std::make_shared<AdsThread>()),
      source_(std::make_shared<CreativeSource>(options)), alive_(std::make_shared<char>(0)) {}

HouseAdNetwork::~HouseAdNetwork() { Shutdown(); }

// There is nothing to set up, so the completion gets a default status, from the network's thread.
void HouseAdNetwork::Initialize(InitializationCompletion completion) {
    thread_->Post([completion = std::move(completion)] {
        if (completion) completion(InitializationStatus{});
    });
}

void HouseAdNetwork::LoadInterstitial(const std::string& adUnitId, const AdRequest&,
                                      InterstitialCompletion completion) {
    // Weak copies, because the job waits in the queue of that very thread: a strong one would let
    // the thread keep itself alive through its own job.
    std::weak_ptr<AdsThread> thread = thread_;
    std::weak_ptr<CreativeSource> source = source_;
    thread_->Post([thread, source, adUnitId, completion = std::move(completion)] {
        auto from = source.lock();
        // Without a completion nobody could receive the ad, so no creative is picked and the
        // unit's turn is not used up.
        if (!from || !completion) return;
        CreativeSource::Pick pick = from->Next(adUnitId);
        if (!pick.error.empty()) {
            completion(nullptr, AdError{pick.error});
            return;
        }
        completion(std::make_shared<HouseInterstitial>(std::move(pick.creative), std::move(pick.responseInfo), thread),
                   std::nullopt);
    });
}

std::shared_ptr<BannerView> HouseAdNetwork::CreateBannerView(const std::string& adUnitId, AdSize, AdPosition) {
    return std::make_shared<HouseBanner>(adUnitId, thread_, source_, mainThread_, alive_);
}

// The order matters: alive_ goes first so that banners queued for the main thread are dropped,
// then the source breaks off a fetch under way, so that the thread is not left waiting out its
// time-outs. The destructor calls this again after an explicit Shutdown, so each step has to bear
// being repeated.
void HouseAdNetwork::Shutdown() {
    alive_.reset();
    source_->Stop();
    thread_->Stop();
}

void HouseAdNetwork::WaitIdle() { thread_->WaitIdle(); }

} // namespace ads
