#pragma once
// Re-aims a character controller at a target transform at a chosen rate: every frame, after every
// physics step, or every few seconds of game time. Concrete providers decide what "aiming" means
// (a destination for a navigation walker, a direction for a direct walker) in Provide().
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"

enum class TargetUpdateMode { OnUpdate = 0, OnFixedUpdate = 1, PerInterval = 2 };

class FollowTargetProviderBase : public platform::Behaviour {
public:
    // What the provide routine waits on between two calls.
    struct WaitInstruction {
        TargetUpdateMode mode = TargetUpdateMode::OnUpdate;
        float seconds = 0;  // for PerInterval
    };

    // Derived providers name this as their base (`t.Base<FollowTargetProviderBase>()`).
    static void Describe(platform::TypeBuilder<FollowTargetProviderBase>& t);

    virtual void Provide() = 0;
    virtual platform::Transform* FollowTransform() const { return _followTransform.Get(); }
    virtual void SetFollowTransform(platform::Transform* target) { _followTransform.Reset(target); }
    virtual TargetUpdateMode UpdateMode() const { return _updateMode; }
    virtual void SetUpdateMode(TargetUpdateMode mode);
    virtual float UpdateInterval() const { return _updateInterval; }
    virtual void SetUpdateInterval(float seconds);
    // Each call starts a new routine; callers stop before starting again.
    virtual void StartProviding();
    virtual void StopProviding();
    virtual void UpdateYieldInstruction();
    virtual WaitInstruction GetInitialUpdateYieldInstruction() const;

    bool IsProviding() const { return _provideRoutine.IsRunning(); }

    void Start() override;

protected:
    platform::Ref<platform::Transform> _followTransform;
    TargetUpdateMode _updateMode = TargetUpdateMode::OnUpdate;
    float _updateInterval = 0;
    bool _playOnStart = false;
    platform::RoutineHandle _provideRoutine;
    WaitInstruction _waitYieldInstruction;

private:
    platform::Routine ProvideRoutine();
};
