// The whole station at full tilt, frame by frame: every table bought, the three assistants hired, the
// bot playing the officer, the save system saving as it goes. The gameplay scene is loaded through a
// real game session in a scratch data directory; everything sold on a pad is unlocked and the officer
// is handed enough money to buy every upgrade, then the bot plays for the argument's seconds of game
// time (it buys what is left) before a fixed 60 s of frames are measured. Heap allocations per frame
// (every thread's, the save writer's included) are reported beside the time.
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ScratchGame.h"
#include "app/bot/AutoplayBot.h"
#include "game/economy/Resource.h"
#include "game/persistence/UnlockableObject.h"
#include "game/station/Assistants.h"
#include "game/station/ExchangeTable.h"
#include "platform/reflect/AssetDatabase.h"

namespace {

constexpr int kMeasuredFrames = 60 * 60;

template <class T>
size_t CountActive(const platform::Engine& engine) {
    std::vector<T*> found;
    engine.FindAll(found, false);
    return found.size();
}

void BM_StationFrame(benchmark::State& state) {
    bench::ScratchGame game("station");
    platform::Engine* station = bench::StationWithEverythingBought(game, state);
    if (!station) return;
    platform::Engine& engine = *station;

    app::AutoplayBot bot(engine);
    const long warmUpFrames = static_cast<long>(state.range(0) / engine.HeadlessFrameTime());
    for (long i = 0; i < warmUpFrames; ++i) {
        bot.Tick();
        engine.Step();
    }
    long frames = 0;
    const bench::AllocationScope allocations;
    for (auto _ : state) {
        bot.Tick();
        engine.Step();
        ++frames;
    }
    const double allocated = static_cast<double>(allocations.Count());
    state.counters["allocs/frame"] = frames ? allocated / static_cast<double>(frames) : 0;
    state.counters["allocs"] = allocated;
    state.counters["pads"] = bot.PadsBought();
    state.counters["steps"] = bot.StatStepsBought();
    state.counters["tables"] = static_cast<double>(CountActive<ExchangeTable>(engine));
    state.counters["staff"] = static_cast<double>(CountActive<Assistant_BrokenShieldTaker>(engine) +
                                                  CountActive<Assistant_RestoredShieldProvider>(engine) +
                                                  CountActive<Cashier>(engine));
}
BENCHMARK(BM_StationFrame)->Arg(180)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
