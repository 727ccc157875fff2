// Work posted from other threads wakes a backend resting between frames, once a post, and
// runs on the main thread's next drain.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/engine/scene/MainThreadQueue.h"

TEST(MainThreadQueue, EachPostFromAnotherThreadWakesTheBackend) {
    engine::MainThreadQueue queue;
    std::atomic<int> wakes{0};
    queue.SetWake([&] { wakes.fetch_add(1); });
    int ran = 0;  // only the main thread touches it, in Drain
    std::thread network([&] {
        for (int i = 0; i < 3; ++i) queue.Post([&] { ++ran; });
    });
    network.join();
    EXPECT_EQ(wakes.load(), 3);
    EXPECT_FALSE(queue.Empty());
    queue.Drain();
    EXPECT_EQ(ran, 3);
    EXPECT_TRUE(queue.Empty());
}
