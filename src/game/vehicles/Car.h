#pragma once
// The player's police car. The officer gets in through the progress zone beside it (unless he still
// leads prisoners on foot), drives it with the joystick through its direction controller, and gets out
// at the last parking stop the car rolled into, where the car is aligned with the stop and the
// carried prisoners can be released. The car is either parked (get-in zone active, controller
// disabled, car camera off) or driven (the driver hidden inside, zone off, controller on, camera on).
//
// The scene wires the zones, buttons and reactions to the operations below; nothing in the game's
// code calls them except the driver and the enemy cars' criminals (OnPrisonerReceive).
#include "game/stacks/ObjectScaleAnimationSettings.h"
#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

class Car;
class CarStop;
class CarProgressTrigger;
class CharacterControllerDirection;
class PrisonerReleaser;
class PrisonerResourceManager;

// What a car needs of whoever drives it.
class ICarDriver {
public:
    virtual ~ICarDriver() = default;
    // Starts getting into `car`.
    virtual void GetInCar(Car* car) = 0;
    // The driver's own transform.
    virtual platform::Transform& DriverTransform() = 0;
    // Starts getting out of the car the driver is in.
    virtual void GetOutCar() = 0;
};

class Car : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Car>& t);

    platform::SceneEvent<> OnDriverEnter;
    platform::SceneEvent<> OnDriverExit;
    // Raised by each captured criminal when it has flown into the car.
    platform::SceneEvent<> OnPrisonerReceive;
    // The officer may not take the car (he still leads prisoners).
    platform::SceneEvent<> OnWarning;

    // The last parking stop whose zone the car entered; kept when the car drives off again.
    platform::Ref<CarStop> carStop;

    platform::Transform* DriverJumpPoint() const { return _driverJumpPoint.Get(); }
    platform::Transform* ResourceJumpPoint() const { return _resourceJumpPoint.Get(); }
    // The get-in and get-out animations of the driver.
    const ObjectScaleAndMoveAnimationSettings& ScaleAndMoveSettings() const { return _driverScaleAndMoveSettings; }
    const ObjectScaleAndMoveAnimationSettings& ExitAnimations() const { return _driverExitScaleAndMoveSettings; }
    ICarDriver* CurrentDriver() const { return _currentDriver.Get(); }
    PrisonerReleaser* Releaser() const { return _prisonerReleaser.Get(); }

    // The driver is whoever stands at the parked car (the ICarDriver on `driver`, or none). Both are
    // ignored while the car is driven.
    void SetDriver(platform::SceneObject* driver);
    void UnsetDriver();
    // The entry gate: a warning while the officer's row holds a prisoner, otherwise ReceiveDriver.
    void CheckCarAvailability();
    // The current driver gets in and the car is driven.
    void ReceiveDriver();
    // The current driver gets out at the recorded stop and the car is parked.
    void ReleaseDriver();
    void OpenDoor();
    void CloseDoor();
    void OpenBackDoor();
    void CloseBackDoor();
    // The full indicator shows exactly while the carried prisoners fill the capacity.
    void CheckFullStatus();

    // Whether the car is being driven (between ReceiveDriver and ReleaseDriver).
    bool IsDriven() const { return _driven; }

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    void TurnDoor(platform::Ref<platform::Transform>& door, platform::Tween& turn, platform::Vec3 angles,
                  float duration, float delay, const char* which);

    platform::Ref<platform::SceneObject> _getInTriggerObject;
    platform::Ref<CarProgressTrigger> _carProgressTrigger;
    platform::Ref<platform::Transform> _carDoor;
    platform::Ref<platform::Transform> _backDoor;
    platform::Ref<CharacterControllerDirection> _carController;
    platform::Ref<PrisonerReleaser> _prisonerReleaser;
    platform::Ref<platform::VirtualCamera> _carCamera;
    platform::Ref<platform::Transform> _driverJumpPoint;
    platform::Ref<platform::Transform> _resourceJumpPoint;
    platform::Ref<platform::SceneObject> _maxFeedback;
    ObjectScaleAndMoveAnimationSettings _driverScaleAndMoveSettings;
    ObjectScaleAndMoveAnimationSettings _driverExitScaleAndMoveSettings;
    platform::Ref<ICarDriver> _currentDriver;

    bool _driven = false;
    // One turn at a time per door: a new open or close replaces the one still running or waiting.
    platform::Tween _carDoorTurn;
    platform::Tween _backDoorTurn;
    // The manager whose changes we listen to, so the listeners come off the same one.
    platform::Ref<PrisonerResourceManager> _listenedManager;
};
