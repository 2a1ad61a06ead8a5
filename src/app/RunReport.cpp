/*
 * Measures what each frame costs and turns the results into a JSON document. BeginFrame and
 * EndFrame must bracket each step: the first notes the allocation count and the clock, the second
 * adds the differences to running totals and a histogram, and samples memory at intervals of game
 * time. AddWindowFrame feeds separate histograms for drawing, presenting and pacing. ToJson joins
 * these measurements with the figures the game's counters, managers, resources and pools hold at
 * that moment, so it has to be called while the engine still exists. Write saves that document.
 */
#include "app/RunReport.h"

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>

#include "game/economy/Resource.h"
#include "game/foundation/GameplayCounters.h"
#include "game/presentation/PlayableManager.h"
#include "game/progression/XPManager.h"
#include "game/stacks/GlobalObjectPool.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/storage/Files.h"

namespace app {

namespace {

// Widths are in seconds, and the two ranges meet at kFineEnd, 0.01 s. Add maps a time to a bin and
// PercentileMs maps it back with the same constants, so both must change together.
constexpr int kFineBins = 10'000;   // 1 µs each, up to 10 ms
constexpr int kCoarseBins = 9'900;  // 100 µs each, from 10 ms up to 1 s
constexpr double kFineWidth = 1e-6;
constexpr double kCoarseWidth = 1e-4;
constexpr double kFineEnd = kFineBins * kFineWidth;
constexpr double kMaxWarmUpSeconds = 60;
constexpr double kMemorySampleSeconds = 600;  // resident memory every ten minutes of game time
constexpr size_t kMaxMemorySamples = 20'000;  // four months of game time

// The process's resident memory in KiB (Linux: the second field of /proc/self/statm, in pages), or
// -1. Read with a fixed buffer, so sampling allocates nothing.
long ResidentKiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long pages = 0, resident = 0;
    const bool ok = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    // The page size is asked for once and kept, with 4 KiB assumed if the call fails. With 4 KiB
    // pages, 25600 resident pages come out as 102400 KiB.
    static const long pageKiB = [] {
        const long bytes = sysconf(_SC_PAGESIZE);
        return bytes > 0 ? bytes / 1024 : 4;
    }();
    return ok ? resident * pageKiB : -1;
}

// A steady clock can't be set back, so the difference of two readings is never negative even if
// the system time changes mid-frame.
int64_t NowTicks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The figures come out in milliseconds to the microsecond: finer digits would only be noise.
double Rounded(double ms) {
    return std::round(ms * 1000.0) / 1000.0;
}

// A pool that is also a component goes by its registered type name. Otherwise the name comes from
// typeid, whose spelling depends on the compiler, so such keys may differ between builds.
std::string PoolName(const IGlobalObjectPool& pool) {
    if (const auto* component = dynamic_cast<const platform::Component*>(&pool))
        if (const platform::TypeInfo* type = platform::TypeRegistry::Instance().TypeOf(*component))
            return type->name;
    return typeid(pool).name();
}

// Pools are keyed by name, and several may share one. The entry then keeps the largest size among
// them, not the sum: sizes 12 and 30 under one name report 30.
nlohmann::ordered_json Pools(const platform::Engine& engine) {
    nlohmann::ordered_json pools = nlohmann::ordered_json::object();
    auto note = [&pools](const std::string& name, int largest) {
        const int before = pools.contains(name) ? pools[name].get<int>() : 0;
        pools[name] = std::max(before, largest);
    };
    std::vector<IGlobalObjectPool*> globalPools;
    engine.FindAll(globalPools);
    for (const IGlobalObjectPool* pool : globalPools) note(PoolName(*pool), pool->LargestSize());
    if (const PlayableManager* playables = PlayableManager::Instance())
        for (const auto& [id, pool] : playables->Pools())
            if (pool) note("PlayableManager:" + id, pool->LargestCountAll());
    return pools;
}

// Without a "Money" resource the whole section is JSON null, which keeps it distinct from a run
// that earned nothing.
nlohmann::ordered_json Money(const GameplayCounters& counters) {
    const auto* money = platform::AssetDatabase::Instance().Find<Resource>("Money");
    if (!money) return nullptr;
    nlohmann::ordered_json j;
    j["starting"] = money->InitialAmount();
    j["earned"] = money->Gained();
    j["spent"] = money->Spent();
    j["held"] = money->Amount();
    // Paid onto the jail's pile; it is in "earned" only once the officer has picked it up.
    j["fromJail"] = counters.moneyFromJail;
    // Collected from the staff's work while the player was away; in "earned" too.
    j["fromAway"] = counters.moneyFromAway;
    return j;
}

// The experience the criminals gave: the level table's resource, or without a table the resource
// the game keys its saved experience under.
const Resource* Experience() {
    if (const XPManager* levels = XPManager::Instance())
        if (const Resource* xp = levels->XpResource()) return xp;
    std::vector<Resource*> resources;
    platform::AssetDatabase::Instance().FindAll(resources);
    for (const Resource* r : resources)
        if (r->Id() == "xp") return r;
    return nullptr;
}

// A missing manager or experience resource yields 0 for its figures, so the section has the same
// keys in every scene.
nlohmann::ordered_json City(const GameplayCounters& counters) {
    PrisonerResourceManager* prisoners = PrisonerResourceManager::Instance();
    const XPManager* levels = XPManager::Instance();
    const Resource* xp = Experience();
    nlohmann::ordered_json j;
    j["enemyCarsDestroyed"] = counters.enemyCarsDestroyed;
    j["rams"] = counters.rams;
    j["criminalsCaptured"] = counters.criminalsCaptured;
    j["criminalsUncaught"] = prisoners ? prisoners->UncaughtPrisonerCount() : 0;
    j["prisonersReleased"] = counters.prisonersReleased;
    j["prisonersJailed"] = counters.prisonersJailed;
    j["xpEarned"] = xp ? xp->Gained() : 0;
    j["xpLevelIndex"] = levels ? levels->CurrentLevelIndex() : 0;
    j["stageIndex"] = counters.stageIndex;
    return j;
}

}  // namespace

// The extra bin, index 19900, takes everything from about 1 s up. All bins are made here, so Add
// never has to grow the vector.
FrameTimes::FrameTimes() : _bins(kFineBins + kCoarseBins + 1, 0) {}

void FrameTimes::Add(double seconds) {
    // A caller's subtraction can come out slightly below zero, and a negative value must not
    // become a bin index.
    seconds = std::max(0.0, seconds);
    size_t bin;
    // 2.5 µs lands in bin 2. 20.05 ms is 10.05 ms past the fine range, or 100.5 coarse widths, and
    // lands in bin 10100.
    if (seconds < kFineEnd)
        bin = static_cast<size_t>(seconds / kFineWidth);
    else
        bin =
            std::min(static_cast<size_t>(kFineBins + (seconds - kFineEnd) / kCoarseWidth), _bins.size() - 1);
    ++_bins[bin];
    ++_count;
    _sumSeconds += seconds;
    _maxSeconds = std::max(_maxSeconds, seconds);
}

// Walks the bins from fastest to slowest, adding up their counts until the wanted rank is reached.
// With 5 frames and a fraction of 0.5 the rank is 2.5 rounded up to 3, so the bin holding the
// third fastest frame answers. The rank is at least 1, so leading empty bins are skipped even for
// a fraction of 0.
double FrameTimes::PercentileMs(double fraction) const {
    if (_count == 0) return 0;
    // The smallest time that at least `fraction` of the frames stayed within (nearest rank).
    const long rank = std::max(1L, static_cast<long>(std::ceil(fraction * static_cast<double>(_count))));
    long seen = 0;
    for (size_t bin = 0; bin < _bins.size(); ++bin) {
        seen += _bins[bin];
        if (seen < rank) continue;
        if (bin + 1 == _bins.size()) return MaxMs();  // the open-ended bin has no middle
        const double middle = bin < static_cast<size_t>(kFineBins)
                                  ? (static_cast<double>(bin) + 0.5) * kFineWidth
                                  : kFineEnd + (static_cast<double>(bin - kFineBins) + 0.5) * kCoarseWidth;
        // No bin's middle may claim more than the slowest frame took.
        return std::min(middle, _maxSeconds) * 1000.0;
    }
    return MaxMs();
}

// A planned 300 s gives a 30 s warm-up, while 3600 s or an unbounded run gives 60 s.
RunReport::RunReport(std::filesystem::path file, double plannedGameSeconds,
                     AllocationCounter countAllocations)
    : _file(std::move(file)),
      _warmUpSeconds(plannedGameSeconds > 0 ? std::min(kMaxWarmUpSeconds, plannedGameSeconds / 10)
                                            : kMaxWarmUpSeconds),
      _countAllocations(countAllocations) {
    // Room for one sample per ten minutes plus two, so a run that keeps to its plan doesn't regrow
    // the vector: 3600 s reserves 8.
    _residentKiB.reserve(
        std::min(kMaxMemorySamples, static_cast<size_t>(plannedGameSeconds / kMemorySampleSeconds) + 2));
}

// The clock is read last here and first in EndFrame, which keeps the allocation counting out of
// the measured time. A start count of -1 tells EndFrame to leave this frame out of the allocation
// figure.
void RunReport::BeginFrame() {
    const bool steady = _countAllocations && platform::Time::GameTimeDouble() >= _warmUpSeconds;
    _frameStartAllocations = steady ? _countAllocations() : -1;
    _frameStartTicks = NowTicks();
}

void RunReport::EndFrame(double excludedSeconds) {
    const double seconds = static_cast<double>(NowTicks() - _frameStartTicks) * 1e-9 - excludedSeconds;
    if (_frameStartAllocations >= 0) {
        // Taken before the memory sampling below, so what the report itself allocates there isn't
        // charged to the frame.
        _steadyAllocations += _countAllocations() - _frameStartAllocations;
        ++_steadyFrames;
    }
    _frameTimes.Add(seconds);
    ++_frames;
    _gameSeconds = platform::Time::GameTimeDouble();
    // The next mark starts at 0, so the first frame takes a sample. At most one is taken per
    // frame, and sampling stops at the cap. A failed reading is stored as -1.
    if (_gameSeconds >= _nextMemorySample && _residentKiB.size() < kMaxMemorySamples) {
        _residentKiB.push_back(ResidentKiB());
        _nextMemorySample += kMemorySampleSeconds;
    }
}

void RunReport::AddWindowFrame(double renderSeconds, double presentSeconds, double intervalSeconds) {
    _renderTimes.Add(renderSeconds);
    _presentTimes.Add(presentSeconds);
    _drawnTimes.Add(renderSeconds + presentSeconds);
    // Add would turn a negative interval into 0 and pull the mean down, so the first frame is left
    // out. This histogram therefore holds fewer samples than the other three.
    if (intervalSeconds >= 0) _frameIntervals.Add(intervalSeconds);
}

nlohmann::ordered_json RunReport::ToJson(const platform::Engine& engine) const {
    nlohmann::ordered_json j;
    j["frames"] = _frames;
    j["gameSeconds"] = std::round(_gameSeconds * 1000.0) / 1000.0;
    j["frameTimeMs"] = {{"mean", Rounded(_frameTimes.MeanMs())},
                        {"p50", Rounded(_frameTimes.PercentileMs(0.5))},
                        {"p99", Rounded(_frameTimes.PercentileMs(0.99))},
                        {"max", Rounded(_frameTimes.MaxMs())}};
    // Only a windowed run draws; a headless one has no figures here.
    if (_renderTimes.Count() > 0) {
        const auto times = [](const FrameTimes& t) {
            return nlohmann::ordered_json{{"mean", Rounded(t.MeanMs())},
                                          {"p50", Rounded(t.PercentileMs(0.5))},
                                          {"p95", Rounded(t.PercentileMs(0.95))},
                                          {"p99", Rounded(t.PercentileMs(0.99))},
                                          {"max", Rounded(t.MaxMs())}};
        };
        j["window"] = {{"renderMs", times(_renderTimes)},
                       {"presentMs", times(_presentTimes)},
                       {"renderAndPresentMs", times(_drawnTimes)},
                       {"frameIntervalMs", times(_frameIntervals)}};
    } else {
        j["window"] = nullptr;
    }
    const GameplayCounters& counters = engine.GetSystem<GameplayCounters>();
    j["shields"] = {{"handedIn", counters.shieldsHandedIn},
                    {"repaired", counters.shieldsRepaired},
                    {"delivered", counters.shieldsDelivered}};
    j["notes"] = {{"paidOut", counters.notesPaidOut}, {"pickedUp", counters.notesPickedUp}};
    j["money"] = Money(counters);
    j["purchases"] = counters.Purchases();
    j["city"] = City(counters);
    j["pools"] = Pools(engine);
    // Null means no frame was counted, either because no counter was given or because the run
    // ended within the warm-up. A measured 0 means steady frames allocated nothing.
    if (_steadyFrames > 0)
        j["allocationsPerFrame"] =
            static_cast<double>(_steadyAllocations) / static_cast<double>(_steadyFrames);
    else
        j["allocationsPerFrame"] = nullptr;
    // The first sample is taken at the first frame, then one every ten minutes of game time; the
    // last is the process as the run ends.
    nlohmann::ordered_json memory = nlohmann::ordered_json::array();
    for (long kib : _residentKiB) memory.push_back(kib);
    // This closing value is read on each call and goes only into the document, so calling ToJson
    // again doesn't lengthen the stored samples.
    memory.push_back(ResidentKiB());
    j["residentKiB"] = {{"everySeconds", kMemorySampleSeconds}, {"samples", memory}};
    return j;
}

bool RunReport::Write(const platform::Engine& engine) const {
    std::string error;
    platform::AtomicWriteOptions options;
    options.keepBackup = false;
    // The document is built in full before the write begins. A failure is logged and returned,
    // leaving the caller to decide what it means for the run.
    if (!platform::WriteTextFileAtomic(_file, ToJson(engine).dump(2) + "\n", options, &error)) {
        platform::log::Error("the run report could not be written: {}", error);
        return false;
    }
    platform::log::Info("run report written to {}", _file.string());
    return true;
}

}  // namespace app
