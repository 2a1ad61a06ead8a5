// One audio buffer mixed with every voice sounding: what the audio thread does each 512 frames
// (11.6 ms of sound at 44.1 kHz), every voice pitched so each one resamples.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/sdl/SdlMixer.h"

namespace {

using namespace platform;

void BM_MixFullBuffer(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    constexpr int kFrames = 512;
    VoiceMixer mixer(44100, voices);
    auto clip = std::make_shared<ClipSamples>();
    for (int i = 0; i < 44100; ++i) clip->samples.push_back(static_cast<float>((i * 37) % 200) / 400 - 0.25f);
    std::vector<int> sources(voices);
    for (int i = 0; i < voices; ++i)
        mixer.Start(clip, &sources[i], 0.5f, 0.9f + 0.01f * static_cast<float>(i), true, i % 2 == 1);
    std::vector<float> out(2 * kFrames);
    for (auto _ : state) {
        mixer.Render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = mixer.Sounding();
}
BENCHMARK(BM_MixFullBuffer)->Arg(8)->Arg(32);

}  // namespace
