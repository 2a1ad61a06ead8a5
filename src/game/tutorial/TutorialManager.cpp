/*
 * Plays the tutorial as a small state machine over _steps. BeginNextStep makes the step at the
 * current index the running one and listens for its end; HandleStepCompleted reports it, moves the
 * index on and may call BeginNextStep again. Awake loads the index and Start hooks into saving,
 * both just for the registered instance. PointToTarget clears both pointers before setting one, so
 * the two never hold a target from it at the same time.
 */
#include "game/tutorial/TutorialManager.h"

#include "game/foundation/KelvoLogger.h"
#include "game/persistence/SaveManager.h"

void to_json(SaveJson::Json& j, const TutorialManager::TutorialData& d) {
    j = SaveJson::Json::object();
    j["currentIndex"] = d.currentIndex;
}

// The member name is the saved format: it must stay the same text as in to_json, or a stored index
// is not found again.
void from_json(const SaveJson::Json& j, TutorialManager::TutorialData& d) {
    SaveJson::ExpectObject(j, "TutorialData");
    SaveJson::ReadMember(j, "currentIndex", d.currentIndex);
}

void TutorialManager::Describe(platform::TypeBuilder<TutorialManager>& t) {
    t.Field("OnTutorialStepBegin", &TutorialManager::OnTutorialStepBegin)
        .Field("OnTutorialStepComplete", &TutorialManager::OnTutorialStepComplete)
        .Field("_saveSystemKey", &TutorialManager::_saveSystemKey, platform::Unique)
        .Field("_worldspacePointer", &TutorialManager::_worldspacePointer)
        .Field("_uiPointer", &TutorialManager::_uiPointer)
        .Field("_steps", &TutorialManager::_steps)
        .Operation("BeginNextStep", &TutorialManager::BeginNextStep)
        .Operation("CancelStep", &TutorialManager::CancelStep)
        .Operation("Hide", &TutorialManager::Hide)
        .Validate([](const TutorialManager& m, platform::Validation& v) {
            // Without a key the index would go nowhere: every launch would start the tutorial again.
            if (m._saveSystemKey.empty())
                v.Error("_saveSystemKey", "the tutorial's position needs a save key");
            // Entries are counted from 0, so a message about entry 2 means the third step.
            for (size_t i = 0; i < m._steps.size(); ++i)
                if (!m._steps[i]) v.Error("_steps", "entry " + std::to_string(i) + " names no tutorial step");
        });
}

void TutorialManager::Awake() {
    Base::Awake();
    if (!IsRegisteredInstance()) return;  // a duplicate is on its way out
    if (_saveSystemKey.empty()) return;
    _tutorialData = SaveManager::Download<TutorialData>(_saveSystemKey);
    // A negative index would read before the first step; a saved index past the end means finished.
    if (_tutorialData.currentIndex < 0) {
        // Logged before the index is put back to 0, so the message shows the value that was found.
        KelvoLogger::Warning("The saved tutorial index " + std::to_string(_tutorialData.currentIndex) +
                                 " under '" + _saveSystemKey +
                                 "' is below 0; the tutorial starts from its first step",
                             &GetSceneObject());
        _tutorialData.currentIndex = 0;
    }
}

void TutorialManager::Start() {
    if (!IsRegisteredInstance()) return;
    // Comes before the key check, so the pointers start without a target even when nothing is
    // saved.
    Hide();
    if (_saveSystemKey.empty()) return;
    SaveManager::OnUpload.Subscribe(this, &TutorialManager::UploadData);
    // Lets OnDestroy unsubscribe only what was subscribed; a duplicate or a manager without a key
    // never gets this far.
    _listensToSaves = true;
}

void TutorialManager::OnDestroy() {
    if (_listensToSaves) SaveManager::OnUpload.Unsubscribe(this, &TutorialManager::UploadData);
    _listensToSaves = false;
}

void TutorialManager::UploadData() {
    SaveManager::Upload(_saveSystemKey, _tutorialData);
}

void TutorialManager::BeginNextStep() {
    // Also keeps the lookup below within the list: with 3 steps, index 3 counts as finished, and
    // an empty list is finished at index 0.
    if (IsFinished()) return;
    TutorialStep* step = _steps[static_cast<size_t>(_tutorialData.currentIndex)].Get();
    if (!step) {
        KelvoLogger::Warning("Tutorial step " + std::to_string(_tutorialData.currentIndex) + " is gone",
                             &GetSceneObject());
        return;
    }
    // Beginning the current step again (a second scene event) must not make it complete twice.
    if (TutorialStep* running = _currentStep.Get())
        running->OnComplete.RemoveListener(this, &TutorialManager::HandleStepCompleted);
    // The step, the flag and the listener are all in place before Begin, because a step may
    // complete inside it. HandleStepCompleted then runs in the middle of this method and may even
    // begin the following step; by the time control returns, the flag is set again and the
    // ReportBegin below adds nothing.
    _currentStep.Reset(step);
    _beginReported = false;
    step->OnComplete.AddListener(this, &TutorialManager::HandleStepCompleted);
    step->Begin();
    ReportBegin(step);
}

void TutorialManager::ReportBegin(TutorialStep* step) {
    if (_beginReported) return;
    _beginReported = true;
    OnTutorialStepBegin.Invoke(step);
}

void TutorialManager::HandleStepCompleted() {
    TutorialStep* step = _currentStep.Get();
    Hide();
    if (!step) return;
    step->OnComplete.RemoveListener(this, &TutorialManager::HandleStepCompleted);
    // A step done within its own Begin (nothing left to destroy, say) is still reported as begun
    // before it is reported as complete.
    ReportBegin(step);
    // Cleared before the event, so listeners see no current step, while CurrentIndex still gives
    // the completed one.
    _currentStep.Reset();
    OnTutorialStepComplete.Invoke(step);
    // Must happen before BeginNextStep, or the same step would play again. After the last of 3
    // steps it becomes 3, which IsFinished reads as the end.
    ++_tutorialData.currentIndex;
    if (step->BeginNextStepOnComplete()) BeginNextStep();
}

// A null target simply leaves both pointers cleared. The casts rely on Type() agreeing with the
// target's actual class.
void TutorialManager::PointToTarget(TutorialTargetBase* target) {
    Hide();
    if (!target) return;
    switch (target->Type()) {
        case TutorialTargetType::UIElement:
            if (auto* pointer = _uiPointer.Get())
                pointer->SetTarget(static_cast<TutorialTargetUIElement*>(target));
            break;
        case TutorialTargetType::Worldspace:
            if (auto* pointer = _worldspacePointer.Get())
                pointer->SetTarget(static_cast<TutorialTargetWorldspace*>(target));
            break;
    }
}

void TutorialManager::Hide() {
    if (auto* pointer = _uiPointer.Get()) pointer->SetTarget(nullptr);
    if (auto* pointer = _worldspacePointer.Get()) pointer->SetTarget(nullptr);
}

// The completion listener stays attached, so the step can still finish and move the index on.
void TutorialManager::CancelStep() {
    Hide();
}
