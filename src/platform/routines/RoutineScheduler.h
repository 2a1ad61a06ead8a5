#pragma once
// Keeps every started routine and resumes them when their waits are over. Owned by the Engine.
#include <memory>
#include <vector>

#include "platform/routines/Routine.h"

namespace platform {

struct RoutineRun {
    Routine::Handle root;
    std::coroutine_handle<> current;  // the innermost suspended routine of a nested chain
    WaitKind kind = WaitKind::None;
    bool dead = true;
    bool running = false;
    bool stopRequested = false;
    double until = 0;
    uint64_t frameStamp = 0;
    bool (*check)(const void*) = nullptr;
    const void* ctx = nullptr;
    Component* owner = nullptr;
    uint32_t generation = 0;
};

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAllOf(Component* owner);
    bool IsRunning(uint32_t slot, uint32_t generation) const;

    // The routine step of a frame: frame, seconds and condition waits.
    void ResumeFrameWaits();
    // After each physics step.
    void ResumeFixedWaits();

    size_t RunningCount() const { return _running; }
    void StopAll();

    // Time sources, set by the engine each frame.
    uint64_t frame = 0;
    double gameTime = 0;
    double realTime = 0;

private:
    void ResumeRun(uint32_t slot);
    void Finish(uint32_t slot);
    void Compact();
    template <class Ready>
    void ResumeWhere(Ready ready);

    std::vector<std::unique_ptr<RoutineRun>> _runs;
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _active;  // slots in start order; dead ones are removed by Compact
    size_t _running = 0;
    bool _iterating = false;
    size_t _deadInActive = 0;
};

}  // namespace platform
