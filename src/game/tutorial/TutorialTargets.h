#pragma once
// What a tutorial step asks the player to do, one thing at a time. While a target is current a pointer
// shows where it is (TutorialPointers.h); the pointer that takes the target activates it, and an
// active target listens for its own completion: a button clicked, a volume entered, an enemy car
// destroyed, shields landing on the officer's stack, the officer getting into or out of the car.
//
// Targets are the scene's own objects, each beside or pointing at what it watches; the analytics
// logger of a step sits on its target and hears Activated and Completed.
#include <cstdint>

#include "game/stacks/ShieldObject.h"
#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {
class Button;
}
class Car;
class EnemyCar;
class SimpleTrigger;

enum class TutorialTargetType : int32_t {
    Worldspace = 0,  // a place in the game world
    UIElement = 1,   // an element of the screen overlay
};

class TutorialTargetBase : public platform::Behaviour {
public:
    platform::SceneEvent<> Completed;
    platform::SceneEvent<> Activated;
    platform::SceneEvent<> Deactivated;

    // Between activation and deactivation.
    bool IsActive() const { return _isActive; }

    virtual TutorialTargetType Type() const = 0;
    // Where the pointer points: the world position of the target transform.
    virtual platform::Vec3 Position() const;
    platform::Transform* Target() const { return _target.Get(); }

    // An empty target transform is the component's own.
    void Awake() override;
    virtual void Activate();
    virtual void Deactivate();
    // Raises Completed whether active or not: scene events may complete a target on their own.
    void Complete();

    static void Describe(platform::TypeBuilder<TutorialTargetBase>& t);

protected:
    virtual void OnActivate();
    virtual void OnDeactivate();

    platform::Ref<platform::Transform> _target;

private:
    bool _isActive = false;
};

// A button or panel of the overlay. Its position is in canvas units (the centre of the element's
// rectangle), the overlay pointer's own space.
class TutorialTargetUIElement : public TutorialTargetBase {
public:
    TutorialTargetType Type() const override { return TutorialTargetType::UIElement; }
    platform::Vec3 Position() const override;
    // Added to the target's position to place the pointer.
    platform::Vec3 PointerPositionOffset() const { return _pointerPositionOffset; }
    platform::Vec2 SizeDeltaOffset() const { return _sizeDeltaOffset; }

    static void Describe(platform::TypeBuilder<TutorialTargetUIElement>& t);

protected:
    platform::Vec3 _pointerPositionOffset{0.0f};
    platform::Vec2 _sizeDeltaOffset{0.0f};
};

// A place in the game world.
class TutorialTargetWorldspace : public TutorialTargetBase {
public:
    TutorialTargetType Type() const override { return TutorialTargetType::Worldspace; }
    // Where the world arrow hovers above the target once the officer is close.
    platform::Vec3 CloseDistanceOffset() const { return _closeDistanceOffset; }
    // Below this distance the officer counts as close.
    float CloseDistance() const { return _closeDistance; }

    static void Describe(platform::TypeBuilder<TutorialTargetWorldspace>& t);

protected:
    platform::Vec3 _closeDistanceOffset{0, 3, 0};
    float _closeDistance = 5;
};

// Done when the button is clicked while the target is active. It neither raises Activated nor
// Deactivated: it only listens to the button in between.
class TutorialTargetButtonClick : public TutorialTargetUIElement {
public:
    static void Describe(platform::TypeBuilder<TutorialTargetButtonClick>& t);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    platform::Ref<platform::Button> _button;
};

// Done when anything the trigger volume accepts enters it while the target is active. Like the button
// target it raises neither Activated nor Deactivated.
class TutorialTargetEnterTrigger : public TutorialTargetWorldspace {
public:
    static void Describe(platform::TypeBuilder<TutorialTargetEnterTrigger>& t);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void HandleEnter(platform::SceneObject* entered);

    platform::Ref<SimpleTrigger> _trigger;
    // The volume listened to, so the listener comes off the same one.
    platform::Ref<SimpleTrigger> _listened;
};

// Done when one live enemy car, chosen at random on activation, dies; at once when there is none. The
// pointer follows the chosen car.
class TutorialTarget_DestroyCar : public TutorialTargetWorldspace {
public:
    static void Describe(platform::TypeBuilder<TutorialTarget_DestroyCar>& t);
    EnemyCar* ChosenCar() const { return _car.Get(); }

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void HandleDeath(EnemyCar* car);

    platform::Ref<EnemyCar> _car;
};

// Done when `_collectAmount` shields in `_checkState` have landed on the officer's stack while the
// target was active. The count is kept across activations.
class TutorialTarget_PickBrokenShield : public TutorialTargetWorldspace {
public:
    void Activate() override;
    void Deactivate() override;
    int CurrentCount() const { return _currentCount; }

    static void Describe(platform::TypeBuilder<TutorialTarget_PickBrokenShield>& t);

private:
    void CheckForStack(ShieldObject* shield);

    platform::Ref<ShieldObjectStack> _playShieldStack;
    ShieldObject::ShieldState _checkState = ShieldObject::ShieldState::Broken;
    int _collectAmount = 1;
    int _currentCount = 0;
    platform::Ref<ShieldObjectStack> _listened;
};

// Done when the driver gets into the car (`_enter`) or out of it while the target is active.
class TutorialTarget_ProgressTrigger : public TutorialTargetWorldspace {
public:
    void Activate() override;
    void Deactivate() override;

    static void Describe(platform::TypeBuilder<TutorialTarget_ProgressTrigger>& t);

private:
    void HandleDriver();
    platform::SceneEvent<>* Watched(Car& car) const;

    platform::Ref<Car> _car;
    bool _enter = true;
    platform::Ref<Car> _listened;
    bool _listenedEnter = true;
};
