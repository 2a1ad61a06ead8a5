#pragma once
// One step of the tutorial: its targets in the order the player must do them. Beginning the step
// points at the first; each completion points at the next, and the last completes the step.
#include <vector>

#include "game/tutorial/TutorialTargets.h"
#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

class TutorialStep : public platform::Behaviour {
public:
    platform::SceneEvent<> OnComplete;
    platform::SceneEvent<> OnBegin;

    // Starts again from the first target, pointing at it.
    void Begin();
    // Raises OnComplete at once, whatever the current target.
    void Complete();

    bool BeginNextStepOnComplete() const { return _beginNextOnComplete; }
    int TargetIndex() const { return _targetIndex; }
    const std::vector<platform::Ref<TutorialTargetBase>>& Targets() const { return _targets; }
    // The target being pointed at; none before the step begins and after it completes.
    TutorialTargetBase* CurrentTarget() const;

    static void Describe(platform::TypeBuilder<TutorialStep>& t);

private:
    void ShowCurrentTarget();
    void StopListening();
    void Target_OnComplete();

    std::vector<platform::Ref<TutorialTargetBase>> _targets;
    bool _beginNextOnComplete = true;
    int _targetIndex = 0;
    // Only the current target moves the step on: one passed already, or shared with another step,
    // that completes again later must not advance it.
    platform::Ref<TutorialTargetBase> _listened;
    bool _running = false;
};
