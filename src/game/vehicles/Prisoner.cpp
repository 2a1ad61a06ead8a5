/*
 * Carries one prisoner from his jump out of the car to his removal. JumpTo switches the navigation
 * agent off and starts a tween; its completion switches the agent on again and raises
 * OnJumpFinish. SendToJail ends the following and starts Stay, a routine that awaits WalkTo and
 * DropMoney in turn and finally destroys the scene object. Walking and waiting meet in
 * _destinationReached, which GoTo clears and the controller's DestinationReached event sets. A
 * missing pay point, exit point or money pile is warned about and the stay goes on without it.
 */
#include "game/vehicles/Prisoner.h"

#include <string>

#include "game/foundation/GameplayEvents.h"
#include "game/foundation/KelvoLogger.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {
// Those still attached to the drop point line up this far apart along its x axis.
constexpr float kLandingSpacing = 1.3f;
// In seconds. The wait also follows the last note, so 10 notes hold him at the pay point for about
// 1 s.
constexpr float kNoteInterval = 0.1f;
}  // namespace

void Prisoner::Describe(platform::TypeBuilder<Prisoner>& t) {
    t.Field("_level", &Prisoner::_level)
        .Field("_imprisoned", &Prisoner::_imprisoned)
        .Field("_prisonTime", &Prisoner::_prisonTime)
        .Field("_disappearTime", &Prisoner::_disappearTime)
        .Field("_giveUpWalkAfter", &Prisoner::_giveUpWalkAfter)
        .Field("_targetProvider", &Prisoner::_targetProvider, platform::Required)
        .Field("_destinationController", &Prisoner::_destinationController, platform::Required)
        .Field("_prisonerAgent", &Prisoner::_prisonerAgent, platform::Required)
        .Field("_tweenSettings", &Prisoner::_tweenSettings)
        .Field("_valuePerMoneyObject", &Prisoner::_valuePerMoneyObject)
        // Each note is a pooled object handed out at once.
        .Field("_moneyObjectAmount", &Prisoner::_moneyObjectAmount, platform::FieldRange{0, 1000})
        .Field("_moneySpawnPosition", &Prisoner::_moneySpawnPosition)
        .Field("OnImprisonSet", &Prisoner::OnImprisonSet)
        .Field("OnLevelSet", &Prisoner::OnLevelSet)
        .Field("OnImprison", &Prisoner::OnImprison)
        .Field("OnJumpFinish", &Prisoner::OnJumpFinish)
        .Operation("SetLevel", &Prisoner::SetLevel)
        .Operation("SetImprisoned", &Prisoner::SetImprisoned)
        .Operation("JumpTo", &Prisoner::JumpTo);
}

void Prisoner::Awake() {
    // A template that leaves these empty means the ones on the prisoner himself.
    if (!_destinationController) _destinationController.Reset(GetComponent<CharacterControllerDestination>());
    if (!_prisonerAgent) _prisonerAgent.Reset(GetComponent<platform::NavMeshAgent>());
    if (!_targetProvider) _targetProvider.Reset(GetComponent<PrisonerFollowTargetProvider>());
}

void Prisoner::OnDestroy() {
    _jump.Kill(false);
    // Empty until Stay has subscribed, so a prisoner who never went to jail has nothing to take
    // off here.
    if (CharacterControllerDestination* controller = _listenedController.Get())
        controller->DestinationReached.Unsubscribe(this, &Prisoner::DestinationReached);
}

void Prisoner::SetLevel(int level) {
    // Stored before the event, so that listeners reading Level() find the new value.
    _level = level;
    OnLevelSet.Invoke();
}

void Prisoner::SetImprisoned(bool imprisoned) {
    _imprisoned = imprisoned;
    // Raised on every call, also when the flag already had this value.
    OnImprisonSet.Invoke();
}

// Scale and position are set before JumpTo because the jump starts from them. A null spawn point
// leaves him where he already stands; a null jump point ends in JumpTo's warning, and then no
// OnJumpFinish follows.
void Prisoner::SetUpPrisonerForRelease(platform::Vec3 startScale, platform::Transform* spawnPoint,
                                       platform::Transform* jumpPoint) {
    platform::Transform& t = GetTransform();
    t.SetLocalScale(startScale);
    if (spawnPoint) t.SetPosition(spawnPoint->Position());
    JumpTo(jumpPoint);
}

void Prisoner::JumpTo(platform::Transform* target) {
    if (!target) {
        KelvoLogger::Warning("The prisoner has nowhere to jump to.", &GetSceneObject());
        return;
    }
    // The agent would hold him to the walkable surface while he flies; it walks him again on landing.
    if (platform::NavMeshAgent* agent = _prisonerAgent.Get()) agent->SetEnabled(false);
    // Counted before the jump makes him a child too, so he does not count himself. With two
    // children attached k is 2 and he lands at x = -2.6; with none he lands on the point itself.
    const float k = static_cast<float>(target->ChildCount());
    _jump.Kill(false);
    _jump = _tweenSettings.CreateAnimation(target, GetTransform(), platform::Vec3(-kLandingSpacing * k, 0, 0),
                                           platform::Vec3(0.0f));
    // The callback holds a reference instead of the bare this, so a prisoner destroyed in flight
    // is skipped when the tween completes.
    platform::Ref<Prisoner> self(this);
    _jump.OnComplete([self] {
        if (Prisoner* p = self.Get()) p->JumpFinished();
    });
}

void Prisoner::JumpFinished() {
    // Leaving the drop point also lowers the child count by which JumpTo places the next one to
    // land.
    GetTransform().SetParent(nullptr, true);
    if (platform::NavMeshAgent* agent = _prisonerAgent.Get()) {
        agent->SetEnabled(true);
    } else {
        KelvoLogger::Warning("The prisoner has no navigation agent to walk with.", &GetSceneObject());
    }
    // Comes last, so that listeners receive a prisoner who is already detached and has his agent
    // back. PrisonerReleaser binds the row's AddToPrisonersList to this event.
    OnJumpFinish.Invoke(this);
}

void Prisoner::SendToJail(platform::Vec3 jailPosition, platform::Transform* exitPoint,
                          platform::Transform* payPoint, MoneyStack* moneyStack) {
    // The follow must end before Stay sets destinations of its own, or the two would compete for
    // the same walk.
    if (PrisonerFollowTargetProvider* provider = _targetProvider.Get()) {
        provider->StopProviding();
        provider->SetEnabled(false);
    }
    if (CharacterControllerDestination* controller = _destinationController.Get())
        controller->SetEnabled(true);
    // Set before OnImprison is raised, so that its listeners already find Imprisoned() true.
    SetImprisoned(true);
    OnImprison.Invoke();
    // The targets travel as references because the stay outlasts this call by many seconds; one
    // destroyed in the meantime then reads as null in Stay.
    StartRoutine(Stay(jailPosition, platform::Ref<platform::Transform>(exitPoint),
                      platform::Ref<platform::Transform>(payPoint), platform::Ref<MoneyStack>(moneyStack)));
}

void Prisoner::GoTo(platform::Vec3 destination) {
    // Cleared before the new destination is set: an earlier arrival must not end the new wait, and
    // an arrival reported from within SetDestination must not be wiped out.
    _destinationReached = false;
    if (CharacterControllerDestination* controller = _destinationController.Get())
        controller->SetDestination(destination);
}

// The parts add up to the length of the stay. With the header's defaults that is up to 10 s to the
// pay point, 0.1 s for the one note, up to 10 s to the cell, 20 s inside and 20 s until removal,
// about 60 s at the longest.
platform::Routine Prisoner::Stay(platform::Vec3 jailPosition, platform::Ref<platform::Transform> exitPoint,
                                 platform::Ref<platform::Transform> payPoint,
                                 platform::Ref<MoneyStack> moneyStack) {
    CharacterControllerDestination* controller = _destinationController.Get();
    if (!controller) {
        // Without a way to walk he can neither pay nor serve: he is taken off at once.
        KelvoLogger::Warning("The prisoner has no destination controller to walk into the jail with.",
                             &GetSceneObject());
        _imprisoned = false;
        platform::Engine::Destroy(GetSceneObject());
        co_return;
    }
    // Keeps a repeated SendToJail from subscribing a second time.
    if (!_listenedController) {
        controller->DestinationReached.Subscribe(this, &Prisoner::DestinationReached);
        _listenedController.Reset(controller);
    }
    if (const platform::Transform* pay = payPoint.Get()) {
        co_await WalkTo(pay->Position());
    } else {
        KelvoLogger::Warning("The jail has no pay point: the prisoner pays where he stands.",
                             &GetSceneObject());
    }
    co_await DropMoney(moneyStack.Get());

    co_await WalkTo(jailPosition);
    // The sentence runs from his arrival, or from the moment WalkTo gave up, so a slow walk does
    // not shorten it.
    co_await platform::WaitSeconds{_prisonTime};

    if (const platform::Transform* exit = exitPoint.Get()) {
        // GoTo and not WalkTo: the walk out is not awaited, and the wait for _disappearTime below
        // runs while he walks.
        GoTo(exit->Position());
    } else {
        KelvoLogger::Warning("The jail has no exit point: the prisoner vanishes from his cell.",
                             &GetSceneObject());
        _destinationReached = false;
    }
    // Removed after this long whether or not he made it to the exit.
    co_await platform::WaitSeconds{_disappearTime};
    // Written directly and not through SetImprisoned, so OnImprisonSet is not raised at the end of
    // the stay.
    _imprisoned = false;
    platform::Engine::Destroy(GetSceneObject());
}

platform::Routine Prisoner::WalkTo(platform::Vec3 destination) {
    GoTo(destination);
    // The deadline is fixed on setting off: leaving at game time 100 with a limit of 10, he gives
    // up at 110.
    const float giveUpAt = platform::Time::GameTime() + _giveUpWalkAfter;
    co_await platform::WaitUntil(
        [this, giveUpAt] { return _destinationReached || platform::Time::GameTime() >= giveUpAt; });
}

platform::Routine Prisoner::DropMoney(MoneyStack* moneyStack) {
    // The pile may go away between two notes, so it is held by reference and looked up again for
    // each note.
    const platform::Ref<MoneyStack> pile(moneyStack);
    const platform::WaitSeconds betweenNotes{kNoteInterval};
    for (int i = 0; i < _moneyObjectAmount; ++i) {
        auto* pool = Demo_MoneyObjectPool::GetPool();
        MoneyStack* stack = pile.Get();
        if (!pool || !stack) {
            KelvoLogger::Warning("The prisoner has no money pool or pile to pay into.", &GetSceneObject());
            co_return;
        }
        // When the pool hands out nothing, this note is skipped and the loop goes on to the next
        // after the usual wait.
        if (Demo_MoneyObject* note = pool->GetObject()) {
            // The value has to be on the note before the pile receives it and before
            // OnMoneyFromJail reports it. That event comes once per note: three notes raise it
            // three times, not once with the sum.
            note->SetValue(_valuePerMoneyObject);
            const platform::Transform* from =
                _moneySpawnPosition ? _moneySpawnPosition.Get() : &GetTransform();
            note->Transform().SetPosition(from->Position());
            stack->ReceiveObject(note);
            GameplayEvents::Get().OnNotePaidOut.Invoke();
            GameplayEvents::Get().OnMoneyFromJail.Invoke(note->Value());
        }
        co_await betweenNotes;
    }
}
