#pragma once
// The station's CEO. Now and then (whenever a scene event asks the manager) he walks up to the officer,
// says something in a speech bubble over his head, walks to a place in the station and says something
// there, the view possibly switching to his own camera, and walks back to where he stood. Each such
// appearance is a task; the tasks play in their list's order, and the index of the next one is saved,
// so a task cut short by quitting is played again on the next launch.
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "game/movement/CharacterControllerDestination.h"
#include "game/movement/FollowTargetDestinationProvider.h"
#include "platform/core/Component.h"
#include "platform/events/Event.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLabel.h"
#include "platform/routines/Routine.h"

class CEO;

class CEO_Manager : public Singleton<CEO_Manager> {
public:
    struct CEO_Task {
        // Said on reaching the officer.
        std::string playerReachText;
        // How long the CEO stands with the officer; also how long each bubble stays up.
        float waitForFirstText = 0;
        // Said at the destination.
        std::string taskDestinationText;
        // Kept for the data; the time at the destination is waitTaskFinish.
        float waitForSecondText = 0;
        // How long the CEO stays at the destination.
        float waitTaskFinish = 0;
        platform::Ref<platform::Transform> taskDestination;
        // Whether the CEO's camera takes the view while he talks at the destination.
        bool makeTransitionOnCEO = false;
        platform::SceneEvent<> OnTaskStart;
        platform::SceneEvent<> OnTaskFinish;

        static void Describe(platform::TypeBuilder<CEO_Task>& t);
    };

    static CEO_Manager* Instance() { return InstanceOrNull(); }

    // Sets up the next task, if there is one. Asked while the CEO is still busy with a task, the
    // request waits for that task's end: two tasks at once would fight over the CEO, and as the index
    // only advances when a task finishes, the same task would play twice and the next one never.
    void SetUpCEO();
    // The index of the next task; a damaged (negative) saved index reads as the first task.
    int LoadTask() const;
    // Advances the saved index; called when a task finishes.
    void SaveTask();

    const std::vector<CEO_Task>& Tasks() const { return _tasks; }
    CEO* Ceo() const { return ceo.Get(); }
    const std::string& SaveKey() const { return _saveKey; }
    int PendingSetUps() const { return _pendingSetUps; }

    void Start() override;
    // Starts a waiting request once the CEO is free again.
    void Update() override;

    static void Describe(platform::TypeBuilder<CEO_Manager>& t);

private:
    platform::Ref<CEO> ceo;
    std::string _saveKey;
    std::vector<CEO_Task> _tasks;
    int _pendingSetUps = 0;
};

class CEO : public platform::Behaviour {
public:
    // The straight-line distance at which the CEO counts as with the officer, or at the destination.
    static constexpr float kReachDistance = 1.5f;

    platform::Event<> OnTaskSet;
    platform::SceneEvent<> OnPlayerReach;
    platform::SceneEvent<> OnTaskReach;

    const CEO_Manager::CEO_Task& CurrentTask() const { return _currentTask; }
    // Raises OnTaskSet, which starts the task.
    void SetCurrentTask(const CEO_Manager::CEO_Task& task);

    // From setting a task until he turns to walk back.
    bool IsOnTask() const { return _onTask && _taskRoutine.IsRunning(); }
    platform::Vec3 StartPosition() const { return _startPosition; }
    platform::VirtualCamera* Camera() const { return _camera.Get(); }
    CharacterControllerDestination* DestinationController() const { return _destinationController.Get(); }

    void Awake() override;
    void OnDestroy() override;

    static void Describe(platform::TypeBuilder<CEO>& t);

private:
    void StartTask();
    platform::Routine TaskRoutine();
    float DistanceToPlayer() const;
    void SetCameraActive(bool active);

    platform::Ref<platform::VirtualCamera> _camera;
    platform::Ref<CharacterControllerDestination> _destinationController;
    platform::Ref<FollowTargetDestinationProvider> _destinationProvider;
    CEO_Manager::CEO_Task _currentTask;
    platform::Vec3 _startPosition{0};
    bool _onTask = false;
    platform::RoutineHandle _taskRoutine;
};

// The CEO's speech bubble: it bounces up with the current task's text, stays, and shrinks away.
class CEO_UI : public platform::Behaviour {
public:
    platform::SceneEvent<> OnTextPopUp;
    platform::SceneEvent<> OnTextClose;

    // The current task's first text (for the officer), then the pop-up.
    void ShowFirstText();
    // The current task's second text (at the destination), then the pop-up.
    void ShowSeconText();

    platform::Transform* Bubble() const { return _UI.Get(); }
    platform::TextLabel* Label() const { return _text.Get(); }

    void Awake() override;

    static void Describe(platform::TypeBuilder<CEO_UI>& t);

private:
    void Show(const std::string& text);
    void PoppedUp();
    void Closed();

    platform::Ref<CEO> _CEO;
    platform::Ref<platform::Transform> _UI;
    platform::Ref<platform::TextLabel> _text;
    float _scaleUpDuration = 0.7f;
    float _scaleDownDuration = 0.3f;
};
