// The least a window can cost: an SDL2 window with the game's kind of OpenGL context,
// cleared and swapped every frame, nothing else. scripts/bench-frame.sh runs it beside the
// game and prints the game's figures as ratios to this one's, so a slower or faster
// machine (or Mesa's thread count) cancels out.
// Usage: bare-window-loop [--size WxH] [--frames N] [--idle-seconds S]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <SDL_opengl.h>

#include "platform/services/ProcessFigures.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

} // namespace

int main(int argc, char** argv) {
    // Taken before anything else, so the time to the first frame includes starting SDL and
    // creating the window and its context.
    const auto start = Clock::now();
    int width = 1280, height = 720;
    long long frames = 2000;
    double idleSeconds = 0.0;
    // Arguments are read in pairs of name and value, so a single one left at the end is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        // A size that does not parse as two numbers fails this test, matches neither name below
        // and ends in the usage message.
        if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) continue;
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoll(argv[i + 1]);
        else if (std::strcmp(argv[i], "--idle-seconds") == 0) idleSeconds = std::atof(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: bare-window-loop [--size WxH] [--frames N] [--idle-seconds S]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no OpenGL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    // Without waiting for the display's refresh, the loop measures what a frame costs and not the
    // monitor's rate.
    SDL_GL_SetSwapInterval(0);
    // OpenGL functions are looked up at run time, which needs the context created above to be
    // current; SDL makes it so on creation.
    auto clearColor = reinterpret_cast<void (*)(float, float, float, float)>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<void (*)(unsigned)>(SDL_GL_GetProcAddress("glClear"));
    auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(
                                      reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"))(GL_RENDERER)));

    std::vector<float> times;
    // Reserved up front so that storing a time does not reallocate inside the loop. A frame count
    // of zero or less reserves nothing, runs no frames and skips the percentiles.
    times.reserve(static_cast<size_t>(std::max(0LL, frames)));
    double firstShown = -1.0;
    const auto loopStart = Clock::now();
    for (long long f = 0; f < frames; ++f) {
        const auto t0 = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        clearColor(0.06f, 0.06f, 0.09f, 1.0f);
        clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        finish();  // as the game does with no frames queued
        // Read after glFinish, so the frame's time includes the drawing work it caused and not
        // just the handing over of commands.
        const auto t1 = Clock::now();
        if (firstShown < 0) firstShown = ms(start, t1);
        times.push_back(static_cast<float>(ms(t0, t1)));
    }
    const double seconds = ms(loopStart, Clock::now()) / 1000.0;
    std::printf("first frame shown: %.1f ms after start\n", firstShown);
    std::printf("frames: %lld in %.2f s = %.1f frames per second\n", frames, seconds, seconds > 0 ? frames / seconds : 0.0);
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        // Percentiles are picked by index from the sorted times: with 2000 frames p50 is element
        // 1000 and p95 is element 1900. A single frame gives element 0 for both.
        std::printf("frame time percentiles: p50 %.3f ms, p95 %.3f ms, max %.3f ms over %zu frames\n",
                    times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)], times.back(),
                    times.size());
    }
    std::printf("private anonymous memory: %.1f MB\n", engine::process::AnonymousMegabytes());
    if (idleSeconds > 0) {
        // Waiting on events, as a window with nothing to draw should.
        const auto idleStart = Clock::now();
        const double cpu0 = engine::process::CpuSeconds();
        double wall = 0;
        while (wall < idleSeconds) {
            // The cast drops fractions, so 0.4 ms left would become a timeout of 0 and the loop
            // would spin; the added 1 makes it wait 1 ms. With a null event the waking event stays
            // queued for the loop below to remove.
            SDL_WaitEventTimeout(nullptr, static_cast<int>((idleSeconds - wall) * 1000.0) + 1);
            SDL_Event e;
            while (SDL_PollEvent(&e)) {}
            // An event can end the wait early, so the time is measured again and the loop waits
            // for what remains.
            wall = ms(idleStart, Clock::now()) / 1000.0;
        }
        // Processor time is divided by the time that really passed, which can be a little over the
        // time asked for: 0.05 s of work in 10 s prints 0.0050.
        std::printf("idle: %.4f of a core over %.1f s\n", (engine::process::CpuSeconds() - cpu0) / wall, idleSeconds);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
