#pragma once
// Leads a new player through the first actions, step by step. The index of the next step to play is
// saved with every save, so a player who quits in the middle of a step plays that step again from its
// first target. Scene events begin the first step (and any step that does not begin the next on its
// own); the manager begins the rest.
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "game/persistence/SaveJson.h"
#include "game/tutorial/TutorialPointers.h"
#include "game/tutorial/TutorialStep.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

class TutorialManager : public Singleton<TutorialManager> {
public:
    using Base = Singleton<TutorialManager>;

    // Stored under the manager's key as {"currentIndex": int}.
    struct TutorialData {
        int currentIndex = 0;

        friend void to_json(SaveJson::Json& j, const TutorialData& d);
        friend void from_json(const SaveJson::Json& j, TutorialData& d);
    };

    static TutorialManager* Instance() { return InstanceOrNull(); }

    // With the step, when it begins and when it is complete (what the analytics report as progress).
    platform::SceneEvent<TutorialStep*> OnTutorialStepBegin;
    platform::SceneEvent<TutorialStep*> OnTutorialStepComplete;

    // Begins the step at the saved index; nothing once the tutorial is finished.
    void BeginNextStep();
    // Clears the pointers (the step stays current).
    void CancelStep();
    void PointToTarget(TutorialTargetBase* target);
    // Sets both pointers to nothing, which deactivates the targets they held.
    void Hide();

    const std::vector<platform::Ref<TutorialStep>>& Steps() const { return _steps; }
    int CurrentIndex() const { return _tutorialData.currentIndex; }
    bool IsFinished() const { return _tutorialData.currentIndex >= static_cast<int>(_steps.size()); }
    // The step begun and not yet complete, or none.
    TutorialStep* CurrentStep() const { return _currentStep.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Stores the index under the key (marks the save dirty); runs with every save.
    void UploadData();

    static void Describe(platform::TypeBuilder<TutorialManager>& t);

private:
    void HandleStepCompleted();
    void ReportBegin(TutorialStep* step);

    std::string _saveSystemKey;
    platform::Ref<TutorialPointerBase<TutorialTargetWorldspace>> _worldspacePointer;
    platform::Ref<TutorialPointerBase<TutorialTargetUIElement>> _uiPointer;
    std::vector<platform::Ref<TutorialStep>> _steps;
    TutorialData _tutorialData;
    platform::Ref<TutorialStep> _currentStep;
    bool _listensToSaves = false;
    bool _beginReported = true;
};
