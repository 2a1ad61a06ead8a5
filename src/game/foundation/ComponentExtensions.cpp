#include "game/foundation/ComponentExtensions.h"

namespace {
// The parameters live in the routine's frame, so the action outlives the caller's copy.
platform::Routine DelayedCall(std::function<void()> action, float delay) {
    co_await platform::WaitSeconds{delay};
    if (action) action();
}
}  // namespace

platform::RoutineHandle ComponentExtensions::InvokeDelayed(platform::Component& behaviour,
                                                           std::function<void()> action, float delay) {
    return behaviour.StartRoutine(DelayedCall(std::move(action), delay));
}
