#pragma once
// Where drawn frames spend their time, pass by pass. Each pass is timed twice: the CPU's
// time to hand its work to the GL, then the time until the GL has finished it (glFinish).
// Finishing after every pass keeps the passes apart but costs some overlap, so a profiled
// run is slower than a plain one; on a software renderer (Mesa's llvmpipe) the second
// figure is the rasterizer threads' own work.
#include <array>
#include <chrono>
#include <cstdio>
#include <string>

namespace gldraw {

class FrameProfile {
public:
    enum Pass {
        Scene,      // walking the scene, putting meshes together, the picture's signature
        Meshes,     // the sphere and other lit meshes
        Bloom,      // the camera's glow
        Layers,     // full-screen veils and backdrops
        Panels,     // every other image: cards, buttons, icons
        Text,       // labels, from their cached textures
        Copy,       // the kept picture onto the window
        Swap,       // handing the frame to the window system
        Passes
    };
    static const char* Name(Pass p) {
        static constexpr const char* names[] = {"scene walk", "meshes", "bloom",       "full-screen layers",
                                                "panels",     "text",   "copy to window", "swap"};
        return names[p];
    }

    using Clock = std::chrono::steady_clock;
    static double Seconds(Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    }

    void Add(Pass p, double cpu, double gpu) {
        cpu_[p] += cpu;
        gpu_[p] += gpu;
        ++uses_[p];
    }
    void CountFrame(bool drawn) { ++(drawn ? drawn_ : skipped_); }
    // A frame that was not drawn still walked the scene: what an idle frame costs.
    void AddSkipped(double seconds) { skippedSeconds_ += seconds; }

    long long drawnFrames() const { return drawn_; }
    long long skippedFrames() const { return skipped_; }
    double cpu(Pass p) const { return cpu_[p]; }
    double gpu(Pass p) const { return gpu_[p]; }

    // Milliseconds per drawn frame, a line per pass.
    void Print(std::FILE* out) const {
        std::fprintf(out, "profile: %lld drawn frames, %lld unchanged (not drawn)\n", drawn_, skipped_);
        std::fprintf(out, "profile: %-20s %10s %10s\n", "pass, ms per drawn frame", "cpu", "gl finish");
        double cpuAll = 0, gpuAll = 0;
        for (int p = 0; p < Passes; ++p) {
            const double n = drawn_ > 0 ? static_cast<double>(drawn_) : 1.0;
            std::fprintf(out, "profile: %-25s %10.3f %10.3f\n", Name(static_cast<Pass>(p)), cpu_[p] * 1000.0 / n,
                         gpu_[p] * 1000.0 / n);
            cpuAll += cpu_[p] * 1000.0 / n;
            gpuAll += gpu_[p] * 1000.0 / n;
        }
        std::fprintf(out, "profile: %-25s %10.3f %10.3f\n", "all passes", cpuAll, gpuAll);
        if (skipped_ > 0)
            std::fprintf(out, "profile: an unchanged frame's scene walk: %.3f ms\n", skippedSeconds_ * 1000.0 / skipped_);
    }

private:
    std::array<double, Passes> cpu_{}, gpu_{};
    std::array<long long, Passes> uses_{};
    long long drawn_ = 0, skipped_ = 0;
    double skippedSeconds_ = 0.0;
};

} // namespace gldraw
