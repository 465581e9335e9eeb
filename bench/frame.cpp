// What one frame costs on the program's own scene: the pointer's move, the
// 800 x 600 background copy and the seeded chain's 31 steps and discs
// (Timer1_Tick), and composing what changed for the window, compared with one
// plain memcpy of 800 x 600 x 4 bytes timed in the same run. Goal: a frame
// costs no more than two such copies.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bench/scene_program.h"
#include "chain/pointer_tracking.h"
#include "chain/seed_chain.h"
#include "chain/step_chain.h"

namespace {

using namespace kelmoth;
using Clock = std::chrono::steady_clock;

// Median nanoseconds per call of `work` over `rounds` rounds of `per_round` calls.
template <typename Work>
double median_ns(int rounds, int per_round, Work&& work) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < per_round; ++i) work(i);
        times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / per_round);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    bench::SceneProgram program;
    Form1& form = program.form;
    ProgramServices& services = program.services;
    form.Tracking = true;
    SeedChain(form, services);

    PixelImage from(800, 600, 0xFF102030), to(800, 600);
    const auto plain_copy = [&](int) {
        std::memcpy(to.pixels.data(), from.pixels.data(), to.pixels.size() * sizeof(std::uint32_t));
        asm volatile("" ::"r"(to.pixels.data()) : "memory");  // keep the copy
    };
    // The pointer circles the scene so the comet is spread out as in a run.
    const auto frame = [&](int i) {
        const double angle = i * 0.05;
        Form1_MouseMove(form, services, 0, 0, static_cast<float>(400 + 300 * std::cos(angle)),
                        static_cast<float>(250 + 200 * std::sin(angle)));
        Timer1_Tick(form, services);
        services.present();
    };

    const auto block_copy = [&](int) {
        services.bit_blt(services.device_context(Drawable::Form1), 0, 0, 800, 600,
                         services.device_context(Drawable::PicGrande), 0, 0, kSrcCopy);
    };
    const auto step = [&](int) { StepChain(form, services, -1); };

    double copy_ns = 0, frame_ns = 0, block_ns = 0, step_ns = 0;
    for (int pass = 0; pass < 3; ++pass) {  // alternate, so all see the same machine state
        copy_ns = median_ns(15, 200, plain_copy);
        frame_ns = median_ns(15, 200, frame);
        block_ns = median_ns(15, 200, block_copy);
        step_ns = median_ns(15, 200, step);
    }
    std::printf("plain 800x600x4 memcpy: %8.1f us\n", copy_ns / 1000);
    std::printf("frame (copy, discs, compose): %3.1f us\n", frame_ns / 1000);
    std::printf("  of which block copy:   %8.1f us\n", block_ns / 1000);
    std::printf("  of which chain step:   %8.1f us\n", step_ns / 1000);
    std::printf("frame / memcpy ratio:    %8.2f  (goal: at most 2)\n", frame_ns / copy_ns);
    return 0;
}
