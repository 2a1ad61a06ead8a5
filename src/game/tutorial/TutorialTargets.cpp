/*
 * Turns player actions into a target's Completed event. Activate marks the target active and calls
 * the OnActivate hook; the concrete targets subscribe to the object they watch either in that hook
 * or in an override of Activate itself, and the matching deactivation unsubscribes. Handlers end
 * in Complete, which raises Completed but does not itself deactivate or unsubscribe the target.
 * Where the watched object is remembered at activation, removal uses that remembered reference,
 * not the configured field. Position tells the pointers where to point, in canvas units for
 * overlay rectangles and in world space otherwise.
 */
#include "game/tutorial/TutorialTargets.h"

#include "game/foundation/KelvoLogger.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/EnemyCar.h"
#include "game/vehicles/EnemyCarSpawner.h"
#include "game/zones/SimpleTrigger.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

// ---- Base ---------------------------------------------------------------------------------------

void TutorialTargetBase::Describe(platform::TypeBuilder<TutorialTargetBase>& t) {
    t.Field("_target", &TutorialTargetBase::_target)
        .Field("Completed", &TutorialTargetBase::Completed)
        .Field("Activated", &TutorialTargetBase::Activated)
        .Field("Deactivated", &TutorialTargetBase::Deactivated)
        .Operation("Complete", &TutorialTargetBase::Complete);
}

void TutorialTargetBase::Awake() {
    if (!_target) _target.Reset(&GetTransform());
}

platform::Vec3 TutorialTargetBase::Position() const {
    const platform::Transform* target = _target.Get();
    // A target whose object went keeps the pointer where the target itself sits.
    return target ? target->Position() : GetTransform().Position();
}

void TutorialTargetBase::Activate() {
    // Set before the hook runs, so code reached through OnActivate, including a completion raised
    // there, already sees IsActive() as true.
    _isActive = true;
    OnActivate();
}

void TutorialTargetBase::Deactivate() {
    _isActive = false;
    OnDeactivate();
}

// Raising Activated is the default hook, so an override that does not call this one sends no
// event.
void TutorialTargetBase::OnActivate() {
    Activated.Invoke();
}

void TutorialTargetBase::OnDeactivate() {
    Deactivated.Invoke();
}

void TutorialTargetBase::Complete() {
    Completed.Invoke();
}

// ---- Overlay and world bases --------------------------------------------------------------------

void TutorialTargetUIElement::Describe(platform::TypeBuilder<TutorialTargetUIElement>& t) {
    t.Base<TutorialTargetBase>()
        .Field("PointerPositionOffset", &TutorialTargetUIElement::_pointerPositionOffset)
        .Field("SizeDeltaOffset", &TutorialTargetUIElement::_sizeDeltaOffset);
}

platform::Vec3 TutorialTargetUIElement::Position() const {
    const platform::Transform* target = _target.Get();
    // If the configured transform is gone, the target's own object supplies the rectangle. A
    // rectangle from x 100 to 300 and y 40 to 100 gives (200, 70, 0).
    const platform::SceneObject& object = target ? target->GetSceneObject() : GetSceneObject();
    if (const auto* rect = object.GetComponent<platform::RectTransform>()) {
        const platform::Vec2 centre = rect->CanvasRect().Center();
        return {centre.x, centre.y, 0};
    }
    return TutorialTargetBase::Position();
}

void TutorialTargetWorldspace::Describe(platform::TypeBuilder<TutorialTargetWorldspace>& t) {
    t.Base<TutorialTargetBase>()
        .Field("CloseDistanceOffset", &TutorialTargetWorldspace::_closeDistanceOffset)
        .Field("CloseDistance", &TutorialTargetWorldspace::_closeDistance);
}

// ---- Button -------------------------------------------------------------------------------------

void TutorialTargetButtonClick::Describe(platform::TypeBuilder<TutorialTargetButtonClick>& t) {
    t.Base<TutorialTargetUIElement>().Field("_button", &TutorialTargetButtonClick::_button,
                                            platform::Required);
}

void TutorialTargetButtonClick::OnActivate() {
    // The listener is registered under the base pointer because Complete belongs to
    // TutorialTargetBase; OnDeactivate passes the same pointer and method so that the removal
    // matches this entry.
    if (platform::Button* button = _button.Get())
        button->onClick.AddListener(static_cast<TutorialTargetBase*>(this), &TutorialTargetBase::Complete);
    else
        KelvoLogger::Warning("A button tutorial target has no button: it can never be completed",
                             &GetSceneObject());
}

void TutorialTargetButtonClick::OnDeactivate() {
    if (platform::Button* button = _button.Get())
        button->onClick.RemoveListener(static_cast<TutorialTargetBase*>(this), &TutorialTargetBase::Complete);
}

// ---- Trigger volume -----------------------------------------------------------------------------

void TutorialTargetEnterTrigger::Describe(platform::TypeBuilder<TutorialTargetEnterTrigger>& t) {
    t.Base<TutorialTargetWorldspace>().Field("_trigger", &TutorialTargetEnterTrigger::_trigger,
                                             platform::Required);
}

void TutorialTargetEnterTrigger::OnActivate() {
    // A second activation without a deactivation between must not listen twice.
    OnDeactivate();
    SimpleTrigger* trigger = _trigger.Get();
    if (!trigger) {
        KelvoLogger::Warning("A trigger tutorial target has no trigger volume: it can never be completed",
                             &GetSceneObject());
        return;
    }
    trigger->OnEnter().Subscribe(this, &TutorialTargetEnterTrigger::HandleEnter);
    _listened.Reset(trigger);
}

void TutorialTargetEnterTrigger::OnDeactivate() {
    if (SimpleTrigger* trigger = _listened.Get())
        trigger->OnEnter().Unsubscribe(this, &TutorialTargetEnterTrigger::HandleEnter);
    _listened.Reset();
}

// The entering object is not examined: whatever the volume reports counts. The subscription stays,
// so a later entry raises Completed again until the target is deactivated.
void TutorialTargetEnterTrigger::HandleEnter(platform::SceneObject*) {
    Complete();
}

// ---- Enemy car ----------------------------------------------------------------------------------

void TutorialTarget_DestroyCar::Describe(platform::TypeBuilder<TutorialTarget_DestroyCar>& t) {
    t.Base<TutorialTargetWorldspace>();
}

void TutorialTarget_DestroyCar::OnActivate() {
    // The base hook raises Activated first, so its listeners hear it before Completed even when no
    // car is found and the target completes inside this call.
    TutorialTargetWorldspace::OnActivate();
    // Lets go of a car chosen by an earlier activation, whose death would otherwise still complete
    // this target.
    OnDeactivate();
    EnemyCarSpawner* spawner = EnemyCarSpawner::Instance();
    EnemyCar* car = spawner ? spawner->GetRandomCar() : nullptr;
    if (!car) {
        // Nothing left to destroy: the player has nothing to do here.
        Complete();
        return;
    }
    // The pointer follows the car.
    _target.Reset(&car->GetTransform());
    _car.Reset(car);
    car->OnDeath.AddListener(this, &TutorialTarget_DestroyCar::HandleDeath);
}

// Does not call the base hook, so no Deactivated is raised and OnActivate can use it as plain
// clean-up. _target keeps pointing at the car, and Position falls back to this object's own place
// once the car's transform is gone.
void TutorialTarget_DestroyCar::OnDeactivate() {
    if (EnemyCar* car = _car.Get())
        car->OnDeath.RemoveListener(this, &TutorialTarget_DestroyCar::HandleDeath);
    _car.Reset();
}

void TutorialTarget_DestroyCar::HandleDeath(EnemyCar*) {
    Complete();
}

// ---- Shields on the officer's stack -------------------------------------------------------------

void TutorialTarget_PickBrokenShield::Describe(platform::TypeBuilder<TutorialTarget_PickBrokenShield>& t) {
    t.Base<TutorialTargetWorldspace>()
        .Field("_playShieldStack", &TutorialTarget_PickBrokenShield::_playShieldStack, platform::Required)
        .Field("_checkState", &TutorialTarget_PickBrokenShield::_checkState)
        .Field("_collectAmount", &TutorialTarget_PickBrokenShield::_collectAmount)
        .Field("_currentCount", &TutorialTarget_PickBrokenShield::_currentCount);
}

void TutorialTarget_PickBrokenShield::Activate() {
    TutorialTargetWorldspace::Activate();
    // Without this, activating twice would subscribe twice and one landing shield would be counted
    // as two.
    if (ShieldObjectStack* listened = _listened.Get())
        listened->OnObjectReceiveComplete().Unsubscribe(this,
                                                        &TutorialTarget_PickBrokenShield::CheckForStack);
    ShieldObjectStack* stack = _playShieldStack.Get();
    if (!stack) {
        KelvoLogger::Warning("A shield tutorial target has no stack to watch: it can never be completed",
                             &GetSceneObject());
        return;
    }
    stack->OnObjectReceiveComplete().Subscribe(this, &TutorialTarget_PickBrokenShield::CheckForStack);
    _listened.Reset(stack);
}

void TutorialTarget_PickBrokenShield::Deactivate() {
    TutorialTargetWorldspace::Deactivate();
    if (ShieldObjectStack* stack = _listened.Get())
        stack->OnObjectReceiveComplete().Unsubscribe(this, &TutorialTarget_PickBrokenShield::CheckForStack);
    _listened.Reset();
}

// The state is judged when the shield lands, and a shield in another state is ignored. With
// _collectAmount 3, _checkState Broken and a count of 0, landings of Broken, another state,
// Broken, Broken give 1, 1, 2, 3 and complete on the last.
void TutorialTarget_PickBrokenShield::CheckForStack(ShieldObject* shield) {
    if (!shield || shield->State() != _checkState) return;
    ++_currentCount;
    // At least, not equal, because the count is kept: activated again at 3 of 3, the next matching
    // shield makes 4 and completes at once.
    if (_currentCount >= _collectAmount) Complete();
}

// ---- The car ------------------------------------------------------------------------------------

void TutorialTarget_ProgressTrigger::Describe(platform::TypeBuilder<TutorialTarget_ProgressTrigger>& t) {
    t.Base<TutorialTargetWorldspace>()
        .Field("_car", &TutorialTarget_ProgressTrigger::_car, platform::Required)
        .Field("_enter", &TutorialTarget_ProgressTrigger::_enter);
}

// Chooses by the value saved at activation, not by _enter, so that removal goes to the event that
// was subscribed: activated with _enter true, the target leaves OnDriverEnter even if _enter has
// since become false.
platform::SceneEvent<>* TutorialTarget_ProgressTrigger::Watched(Car& car) const {
    return _listenedEnter ? &car.OnDriverEnter : &car.OnDriverExit;
}

void TutorialTarget_ProgressTrigger::Activate() {
    TutorialTargetWorldspace::Activate();
    if (Car* listened = _listened.Get())
        Watched(*listened)->RemoveListener(this, &TutorialTarget_ProgressTrigger::HandleDriver);
    Car* car = _car.Get();
    _listened.Reset(car);
    if (!car) {
        KelvoLogger::Warning("A car tutorial target has no car: it can never be completed",
                             &GetSceneObject());
        return;
    }
    // Updated only after the old listener is off: Watched reads this value, and changing it sooner
    // could look for that listener on the wrong event.
    _listenedEnter = _enter;
    Watched(*car)->AddListener(this, &TutorialTarget_ProgressTrigger::HandleDriver);
}

void TutorialTarget_ProgressTrigger::Deactivate() {
    TutorialTargetWorldspace::Deactivate();
    if (Car* car = _listened.Get())
        Watched(*car)->RemoveListener(this, &TutorialTarget_ProgressTrigger::HandleDriver);
    _listened.Reset();
}

void TutorialTarget_ProgressTrigger::HandleDriver() {
    Complete();
}
