/*
 * Runs one endless routine that calls the derived class's Provide and then waits according to a
 * cached instruction. The setters refresh that cache, which is how a running routine picks up a
 * new mode or interval without a restart.
 */
#include "game/movement/FollowTargetProviderBase.h"

void FollowTargetProviderBase::Describe(platform::TypeBuilder<FollowTargetProviderBase>& t) {
    t.Field("_followTransform", &FollowTargetProviderBase::_followTransform)
        .Field("_updateMode", &FollowTargetProviderBase::_updateMode)
        .Field("_updateInterval", &FollowTargetProviderBase::_updateInterval)
        .Field("_playOnStart", &FollowTargetProviderBase::_playOnStart)
        .Operation("StartProviding", &FollowTargetProviderBase::StartProviding)
        .Operation("StopProviding", &FollowTargetProviderBase::StopProviding);
}

void FollowTargetProviderBase::Start() {
    if (_playOnStart) StartProviding();
}

void FollowTargetProviderBase::SetUpdateMode(TargetUpdateMode mode) {
    _updateMode = mode;
    UpdateYieldInstruction();
}

void FollowTargetProviderBase::SetUpdateInterval(float seconds) {
    _updateInterval = seconds;
    // In the other modes the interval is only stored; a later switch to PerInterval picks it up
    // through SetUpdateMode.
    if (_updateMode == TargetUpdateMode::PerInterval) UpdateYieldInstruction();
}

void FollowTargetProviderBase::StartProviding() {
    // The handle is overwritten, so StopProviding reaches only the routine started last.
    _provideRoutine = StartRoutine(ProvideRoutine());
}

void FollowTargetProviderBase::StopProviding() {
    StopRoutine(_provideRoutine);
}

void FollowTargetProviderBase::UpdateYieldInstruction() {
    _waitYieldInstruction = GetInitialUpdateYieldInstruction();
}

FollowTargetProviderBase::WaitInstruction FollowTargetProviderBase::GetInitialUpdateYieldInstruction() const {
    // Seconds count only in PerInterval: an interval of 2 gives 2 there and 0 in the per-frame and
    // physics modes.
    return {_updateMode, _updateMode == TargetUpdateMode::PerInterval ? _updateInterval : 0.0f};
}

platform::Routine FollowTargetProviderBase::ProvideRoutine() {
    // The mode and interval may have been filled in as fields without passing through the setters,
    // so the cache is rebuilt before its first use.
    _waitYieldInstruction = GetInitialUpdateYieldInstruction();
    for (;;) {
        // Comes before the wait, so a long interval does not delay the first aim.
        Provide();
        // Read anew each time: a change of mode or interval applies from the next wait on.
        switch (_waitYieldInstruction.mode) {
            case TargetUpdateMode::PerInterval:
                co_await platform::WaitSeconds{_waitYieldInstruction.seconds};
                break;
            case TargetUpdateMode::OnFixedUpdate:
                co_await platform::WaitFixedStep{};
                break;
            case TargetUpdateMode::OnUpdate:
                co_await platform::NextFrame{};
                break;
        }
    }
}
