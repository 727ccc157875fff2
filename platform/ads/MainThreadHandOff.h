#pragma once
// Turns a handler that the ads SDK calls on its own thread into one that runs on the main
// thread, between frames: the SDK's call only copies the arguments into the engine's queue.
// Once the hand-off is destroyed (on the main thread) nothing posted through it runs, so a
// late answer never reaches a component that is gone.
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "platform/engine/scene/MainThreadQueue.h"

namespace ads {

class MainThreadHandOff {
public:
    explicit MainThreadHandOff(engine::MainThreadQueue& queue)
        : queue_(&queue), alive_(std::make_shared<char>(0)) {}
    MainThreadHandOff(const MainThreadHandOff&) = delete;
    MainThreadHandOff& operator=(const MainThreadHandOff&) = delete;

    template <class... Args, class Fn>
    std::function<void(Args...)> Wrap(Fn fn) const {
        engine::MainThreadQueue* queue = queue_;
        std::weak_ptr<char> alive = alive_;
        return [queue, alive, fn = std::move(fn)](Args... args) {
            queue->Post([alive, fn, values = std::make_tuple(std::decay_t<Args>(args)...)]() mutable {
                if (alive.expired()) return;
                std::apply(fn, std::move(values));
            });
        };
    }

private:
    engine::MainThreadQueue* queue_;
    std::shared_ptr<char> alive_;
};

} // namespace ads
