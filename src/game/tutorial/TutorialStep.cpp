/*
 * Walks a step's targets in list order, listening to one target at a time. Begin shows the first
 * target; its Completed event comes back through Target_OnComplete, which advances the index and
 * shows the next until the list runs out and OnComplete is raised. _listened holds the one target
 * subscribed to, and StopListening must run before another is shown.
 */
#include "game/tutorial/TutorialStep.h"

#include <string>

#include "game/foundation/KelvoLogger.h"
#include "game/tutorial/TutorialManager.h"

void TutorialStep::Describe(platform::TypeBuilder<TutorialStep>& t) {
    t.Field("_targets", &TutorialStep::_targets)
        .Field("_beginNextOnComplete", &TutorialStep::_beginNextOnComplete)
        .Field("_targetIndex", &TutorialStep::_targetIndex)
        .Field("OnComplete", &TutorialStep::OnComplete)
        .Field("OnBegin", &TutorialStep::OnBegin)
        .Operation("Begin", &TutorialStep::Begin)
        .Operation("Complete", &TutorialStep::Complete)
        // A step with nothing to do, or with a hole in its list, would stop the tutorial for good.
        .Validate([](const TutorialStep& step, platform::Validation& v) {
            if (step._targets.empty()) v.Error("_targets", "a tutorial step needs at least one target");
            for (size_t i = 0; i < step._targets.size(); ++i)
                if (!step._targets[i])
                    v.Error("_targets", "entry " + std::to_string(i) + " names no tutorial target");
        });
}

TutorialTargetBase* TutorialStep::CurrentTarget() const {
    if (!_running || _targetIndex < 0 || _targetIndex >= static_cast<int>(_targets.size())) return nullptr;
    return _targets[static_cast<size_t>(_targetIndex)].Get();
}

void TutorialStep::Begin() {
    StopListening();
    _running = true;
    _targetIndex = 0;
    ShowCurrentTarget();
    OnBegin.Invoke();
}

void TutorialStep::Complete() {
    StopListening();
    // Cleared before OnComplete is raised, so a listener that calls Begin again is not undone by a
    // late reset.
    _running = false;
    OnComplete.Invoke();
}

void TutorialStep::StopListening() {
    if (TutorialTargetBase* target = _listened.Get())
        target->Completed.RemoveListener(this, &TutorialStep::Target_OnComplete);
    _listened.Reset();
}

void TutorialStep::ShowCurrentTarget() {
    // A target that is gone cannot be done: the step goes on without it rather than wait for ever.
    while (_targetIndex < static_cast<int>(_targets.size()) && !_targets[static_cast<size_t>(_targetIndex)]) {
        KelvoLogger::Warning(
            "Tutorial step target " + std::to_string(_targetIndex) + " is gone; it is skipped",
            &GetSceneObject());
        ++_targetIndex;
    }
    // Reached when the remaining entries are all gone: in a list of three, at index 1 with entries
    // 1 and 2 gone, the index ends at 3.
    if (_targetIndex >= static_cast<int>(_targets.size())) {
        Complete();
        return;
    }
    TutorialTargetBase* target = _targets[static_cast<size_t>(_targetIndex)].Get();
    // Listening must come before pointing: PointToTarget leads to the target's activation, and a
    // car target that finds no car completes inside that call.
    target->Completed.AddListener(this, &TutorialStep::Target_OnComplete);
    _listened.Reset(target);
    if (TutorialManager* manager = TutorialManager::Instance())
        manager->PointToTarget(target);
    else
        KelvoLogger::Warning("A tutorial step began without a tutorial manager: nothing points at its target",
                             &GetSceneObject());
}

void TutorialStep::Target_OnComplete() {
    if (!_running) return;
    // Detached first, while the target's Completed is still being raised, because
    // ShowCurrentTarget overwrites _listened.
    StopListening();
    ++_targetIndex;
    if (_targetIndex >= static_cast<int>(_targets.size())) {
        _running = false;
        OnComplete.Invoke();
        return;
    }
    ShowCurrentTarget();
}
