/*
 * Sends the CEO through a list of tasks, one at a time, with the position in the list kept in the
 * save. The manager looks up the next task and hands it to the CEO, whose routine walks to the
 * player, waits, walks to the task's spot, waits again and then goes home. The saved index moves
 * on only near the end of that routine, so a task broken off by a quit is played again. The UI
 * class takes its texts and timing from the CEO's current task and shows them in a bubble that
 * scales up and back down.
 */
#include "game/station/CEO.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>
#include <string>

#include "game/foundation/KelvoLogger.h"
#include "game/movement/player/Player.h"
#include "game/persistence/SaveManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

void CEO_Manager::CEO_Task::Describe(platform::TypeBuilder<CEO_Task>& t) {
    t.Field("playerReachText", &CEO_Task::playerReachText)
        .Field("waitForFirstText", &CEO_Task::waitForFirstText, platform::FieldRange{0, 3600})
        .Field("taskDestinationText", &CEO_Task::taskDestinationText)
        .Field("waitForSecondText", &CEO_Task::waitForSecondText, platform::FieldRange{0, 3600})
        .Field("waitTaskFinish", &CEO_Task::waitTaskFinish, platform::FieldRange{0, 3600})
        .Field("taskDestination", &CEO_Task::taskDestination)
        .Field("makeTransitionOnCEO", &CEO_Task::makeTransitionOnCEO)
        .Field("OnTaskStart", &CEO_Task::OnTaskStart)
        .Field("OnTaskFinish", &CEO_Task::OnTaskFinish);
}

void CEO_Manager::Describe(platform::TypeBuilder<CEO_Manager>& t) {
    t.Field("ceo", &CEO_Manager::ceo, platform::Required)
        .Field("_saveKey", &CEO_Manager::_saveKey, platform::Required, platform::Unique)
        .Field("_tasks", &CEO_Manager::_tasks)
        .Operation("SetUpCEO", &CEO_Manager::SetUpCEO);
}

// Only warns. StartTask turns such a task down before its routine begins, so SaveTask never moves
// the index past it.
void CEO_Manager::Start() {
    for (size_t i = 0; i < _tasks.size(); ++i) {
        if (!_tasks[i].taskDestination) {
            KelvoLogger::Warning("The CEO's task " + std::to_string(i) +
                                     " has no destination: the CEO will not play it, nor any after it",
                                 &GetSceneObject());
        }
    }
}

// Works off requests that came in during a task, one per frame at most and only while the CEO is
// free. The count drops before the call, because SetUpCEO may raise it again.
void CEO_Manager::Update() {
    if (_pendingSetUps <= 0) return;
    const CEO* c = ceo.Get();
    if (c && c->IsOnTask()) return;
    --_pendingSetUps;
    SetUpCEO();
}

void CEO_Manager::SetUpCEO() {
    CEO* c = ceo.Get();
    if (!c) {
        KelvoLogger::Warning("The CEO manager has no CEO to send.", &GetSceneObject());
        return;
    }
    // Requests are counted, not dropped: two calls during a task make the next two tasks follow
    // once it is over.
    if (c->IsOnTask()) {
        ++_pendingSetUps;
        return;
    }
    const int index = LoadTask();
    // The index is the number of tasks done, so with 3 tasks a saved 3 means none is left.
    if (index >= static_cast<int>(_tasks.size())) return;  // all tasks are done
    c->SetCurrentTask(_tasks[static_cast<size_t>(index)]);
}

int CEO_Manager::LoadTask() const {
    const int stored = SaveManager::Download<int>(_saveKey);
    if (stored < 0) {
        KelvoLogger::Warning("The saved CEO task index " + std::to_string(stored) + " under '" + _saveKey +
                                 "' is negative; the first task is next",
                             &GetSceneObject());
        return 0;
    }
    return stored;
}

// Counts on from what LoadTask returns, so a saved 2 becomes 3, and a negative value, read as 0,
// becomes 1.
void CEO_Manager::SaveTask() {
    SaveManager::Upload(_saveKey, LoadTask() + 1);
}

void CEO::Describe(platform::TypeBuilder<CEO>& t) {
    t.Field("_camera", &CEO::_camera)
        .Field("_destinationController", &CEO::_destinationController, platform::Required)
        .Field("_destinationProvider", &CEO::_destinationProvider, platform::Required)
        .Field("_currentTask", &CEO::_currentTask)
        .Field("OnPlayerReach", &CEO::OnPlayerReach)
        .Field("OnTaskReach", &CEO::OnTaskReach);
}

// The place where the CEO stands now is where each finished task sends him back to.
void CEO::Awake() {
    _startPosition = GetTransform().Position();
    OnTaskSet.Subscribe(this, &CEO::StartTask);
}

void CEO::OnDestroy() {
    OnTaskSet.Unsubscribe(this, &CEO::StartTask);
}

// The task has to be in place before the event, because StartTask is a listener and reads
// _currentTask.
void CEO::SetCurrentTask(const CEO_Manager::CEO_Task& task) {
    _currentTask = task;
    OnTaskSet.Invoke();
}

void CEO::StartTask() {
    if (!_currentTask.taskDestination) return;
    _currentTask.OnTaskStart.Invoke();
    const Player* player = Player::Instance();
    FollowTargetDestinationProvider* provider = _destinationProvider.Get();
    if (!player || !provider || !_destinationController) {
        KelvoLogger::Warning(
            "The CEO cannot set out: " + std::string(!player     ? "there is no officer to walk to"
                                                     : !provider ? "he has no follow provider"
                                                                 : "he has no destination controller"),
            &GetSceneObject());
        return;
    }
    // The target is set before providing starts, and the stop before the start ends any following
    // still running from earlier.
    provider->SetFollowTransform(&player->GetTransform());
    provider->SetEnabled(true);
    provider->StopProviding();
    provider->StartProviding();
    // Raised before the routine starts, so that a request made from its first step on is queued
    // instead of starting a second routine.
    _onTask = true;
    _taskRoutine = StartRoutine(TaskRoutine());
}

// With no player the distance is infinite, so the wait in TaskRoutine goes on until there is one
// within reach.
float CEO::DistanceToPlayer() const {
    const Player* player = Player::Instance();
    if (!player) return std::numeric_limits<float>::infinity();
    return glm::distance(GetTransform().Position(), player->GetTransform().Position());
}

void CEO::SetCameraActive(bool active) {
    if (platform::VirtualCamera* camera = _camera.Get()) camera->GetSceneObject().SetActive(active);
}

// Runs one task from the walk to the player to the walk home. References are looked up again after
// the waits, since what they point to may be gone by then.
platform::Routine CEO::TaskRoutine() {
    co_await platform::WaitUntil([this] { return DistanceToPlayer() <= kReachDistance; });
    // Halts the CEO beside the player; the intensity goes back to 1 before he is sent to the
    // task's spot.
    if (CharacterControllerDestination* c = _destinationController.Get()) c->SetMoveIntensity(0);
    OnPlayerReach.Invoke();
    // Following must end here, or the provider would go on steering him towards the player while
    // he should walk to the spot.
    if (FollowTargetDestinationProvider* provider = _destinationProvider.Get()) {
        provider->StopProviding();
        provider->SetEnabled(false);
    }

    co_await platform::WaitSeconds{_currentTask.waitForFirstText};
    // The spot is read once: one removed meanwhile still has a place to walk to.
    const platform::Transform* spot = _currentTask.taskDestination.Get();
    // With the spot gone the CEO's own position is used, the distance is 0 and the wait below ends
    // at once.
    const platform::Vec3 destination = spot ? spot->Position() : GetTransform().Position();
    if (CharacterControllerDestination* c = _destinationController.Get()) {
        c->SetMoveIntensity(1);
        c->SetDestination(destination);
    }
    co_await platform::WaitUntil([this, destination] {
        return glm::distance(GetTransform().Position(), destination) <= kReachDistance;
    });

    SetCameraActive(_currentTask.makeTransitionOnCEO);
    OnTaskReach.Invoke();
    co_await platform::WaitSeconds{_currentTask.waitTaskFinish};

    // The CEO's camera lets go of the view whether or not it took it: left on, it would keep the
    // view on the CEO after he is done.
    SetCameraActive(false);
    // The order matters to listeners of OnTaskFinish: the CEO is already free and the index
    // already saved, so one that calls SetUpCEO gets the next task rather than a queued request or
    // the same task again.
    _onTask = false;
    if (CEO_Manager* manager = CEO_Manager::Instance()) manager->SaveTask();
    _currentTask.OnTaskFinish.Invoke();
    if (CharacterControllerDestination* c = _destinationController.Get()) c->SetDestination(_startPosition);
}

void CEO_UI::Describe(platform::TypeBuilder<CEO_UI>& t) {
    t.Field("_CEO", &CEO_UI::_CEO, platform::Required)
        .Field("_UI", &CEO_UI::_UI, platform::Required)
        .Field("_text", &CEO_UI::_text, platform::Required)
        .Field("_scaleUpDuration", &CEO_UI::_scaleUpDuration, platform::FieldRange{0, 3600})
        .Field("_scaleDownDuration", &CEO_UI::_scaleDownDuration, platform::FieldRange{0, 3600})
        .Field("OnTextPopUp", &CEO_UI::OnTextPopUp)
        .Field("OnTextClose", &CEO_UI::OnTextClose)
        .Operation("ShowFirstText", &CEO_UI::ShowFirstText)
        .Operation("ShowSeconText", &CEO_UI::ShowSeconText);
}

// The bubble starts at scale zero, out of sight until the first text pops up.
void CEO_UI::Awake() {
    if (platform::Transform* ui = _UI.Get()) ui->SetLocalScale(platform::Vec3(0));
}

void CEO_UI::ShowFirstText() {
    if (const CEO* ceo = _CEO.Get()) Show(ceo->CurrentTask().playerReachText);
}

void CEO_UI::ShowSeconText() {
    if (const CEO* ceo = _CEO.Get()) Show(ceo->CurrentTask().taskDestinationText);
}

void CEO_UI::Show(const std::string& text) {
    if (platform::TextLabel* label = _text.Get()) label->SetText(text);
    platform::Transform* ui = _UI.Get();
    if (!ui) return;
    // A bubble still up from the last words makes way for the new ones, which get their full time.
    platform::KillTweensOf(ui);
    // The callback holds a reference instead of a bare this, so a bubble destroyed during the
    // animation is not called.
    platform::DOScale(*ui, 1.0f, _scaleUpDuration)
        .SetEase(platform::Ease::OutBounce)
        .OnComplete([self = platform::Ref<CEO_UI>(this)] {
            if (CEO_UI* bubble = self.Get()) bubble->PoppedUp();
        });
}

// Second half of the bubble's life: tells listeners, then sets up the delayed shrink that ends in
// Closed.
void CEO_UI::PoppedUp() {
    OnTextPopUp.Invoke();
    platform::Transform* ui = _UI.Get();
    const CEO* ceo = _CEO.Get();
    if (!ui || !ceo) return;
    // The scale-up counts as part of the wait: with a wait of 3 s and a scale-up of 0.5 s the
    // bubble stays 2.5 s more, so it starts to shrink about 3 s after it began to grow. A scale-up
    // longer than the wait gives 0, not a negative delay.
    const float stay = std::max(0.0f, ceo->CurrentTask().waitForFirstText - _scaleUpDuration);
    platform::DOScale(*ui, 0.0f, _scaleDownDuration)
        .SetEase(platform::Ease::OutQuad)
        .SetDelay(stay)
        .OnComplete([self = platform::Ref<CEO_UI>(this)] {
            if (CEO_UI* bubble = self.Get()) bubble->Closed();
        });
}

void CEO_UI::Closed() {
    OnTextClose.Invoke();
}
