#include "game/vehicles/Car.h"
#include "game/foundation/GameplayEvents.h"

#include "game/foundation/KelvoLogger.h"
#include "game/movement/CharacterControllerDirection.h"
#include "game/vehicles/CarProgressTrigger.h"
#include "game/vehicles/CarStop.h"
#include "game/vehicles/PrisonerReleaser.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "game/vehicles/RowDirector.h"
#include "platform/physics/Collider.h"

namespace {
const platform::Vec3 kDoorOpen{0, 90, 0};
const platform::Vec3 kDoorClosed{0, 0, 0};
// Doors close (and the back door opens) a moment after they are asked to.
constexpr float kDoorDelay = 0.3f;
}  // namespace

void Car::Describe(platform::TypeBuilder<Car>& t) {
    t.Field("_getInTriggerObject", &Car::_getInTriggerObject)
        .Field("_carProgressTrigger", &Car::_carProgressTrigger)
        .Field("_carDoor", &Car::_carDoor)
        .Field("_backDoor", &Car::_backDoor)
        .Field("_carController", &Car::_carController)
        .Field("_prisonerReleaser", &Car::_prisonerReleaser)
        .Field("_carCamera", &Car::_carCamera)
        .Field("_driverJumpPoint", &Car::_driverJumpPoint)
        .Field("_resourceJumpPoint", &Car::_resourceJumpPoint)
        .Field("_maxFeedback", &Car::_maxFeedback)
        .Field("_driverScaleAndMoveSettings", &Car::_driverScaleAndMoveSettings)
        .Field("_driverExitScaleAndMoveSettings", &Car::_driverExitScaleAndMoveSettings)
        .Field("_currentDriver", &Car::_currentDriver)
        .Field("OnDriverEnter", &Car::OnDriverEnter)
        .Field("OnDriverExit", &Car::OnDriverExit)
        .Field("OnPrisonerReceive", &Car::OnPrisonerReceive)
        .Field("OnWarning", &Car::OnWarning)
        .Field("carStop", &Car::carStop)
        .Operation("SetDriver", &Car::SetDriver)
        .Operation("UnsetDriver", &Car::UnsetDriver)
        .Operation("CheckCarAvailability", &Car::CheckCarAvailability)
        .Operation("ReceiveDriver", &Car::ReceiveDriver)
        .Operation("ReleaseDriver", &Car::ReleaseDriver)
        .Operation("OpenDoor", &Car::OpenDoor)
        .Operation("CloseDoor", &Car::CloseDoor)
        .Operation("OpenBackDoor", &Car::OpenBackDoor)
        .Operation("CloseBackDoor", &Car::CloseBackDoor)
        .Operation("CheckFullStatus", &Car::CheckFullStatus);
}

void Car::Start() {
    // For the car's whole life: the indicator follows every change of the load and of the capacity.
    if (PrisonerResourceManager* manager = PrisonerResourceManager::Instance()) {
        manager->OnCapacityChange.Subscribe(this, &Car::CheckFullStatus);
        manager->OnPrisonersChange.Subscribe(this, &Car::CheckFullStatus);
        _listenedManager.Reset(manager);
    }
    CheckFullStatus();
}

void Car::OnDestroy() {
    if (PrisonerResourceManager* manager = _listenedManager.Get()) {
        manager->OnCapacityChange.Unsubscribe(this, &Car::CheckFullStatus);
        manager->OnPrisonersChange.Unsubscribe(this, &Car::CheckFullStatus);
    }
    _listenedManager.Reset();
}

void Car::OnTriggerEnter(platform::Collider& other) {
    // Leaving the stop's zone again changes nothing: the last stop entered is where the driver gets out.
    if (CarStop* stop = other.GetSceneObject().GetComponent<CarStop>()) carStop.Reset(stop);
}

void Car::SetDriver(platform::SceneObject* driver) {
    // While the car is driven the seat is taken: nobody else becomes its driver.
    if (_driven) return;
    _currentDriver.Reset(driver ? driver->GetComponent<ICarDriver>() : nullptr);
}

void Car::UnsetDriver() {
    // The get-in zone reports the driver leaving it when he jumps in and when the zone is switched off
    // under him; he is still the one at the wheel, and the one who gets out at the stop.
    if (_driven) return;
    _currentDriver.Reset();
}

void Car::CheckCarAvailability() {
    const PrisonerReleaser* releaser = _prisonerReleaser.Get();
    const RowDirector* row = releaser ? releaser->RowDirector() : nullptr;
    if (!row) {
        // Without the officer's row there is nobody to ask; the car stays usable.
        KelvoLogger::Warning("The car does not know the officer's row of prisoners; letting the driver in.",
                             &GetSceneObject());
    } else if (row->HasPrisoner()) {
        OnWarning.Invoke();
        return;
    }
    ReceiveDriver();
}

void Car::ReceiveDriver() {
    ICarDriver* driver = _currentDriver.Get();
    if (!driver) {
        KelvoLogger::Warning("Nobody stands at the car to get in.", &GetSceneObject());
        return;
    }
    // Driven from here on: switching the get-in zone off below reports the driver leaving it.
    _driven = true;
    driver->GetInCar(this);
    if (platform::VirtualCamera* camera = _carCamera.Get()) camera->GetSceneObject().SetActive(true);
    if (CharacterControllerDirection* controller = _carController.Get()) {
        controller->SetEnabled(true);
    } else {
        KelvoLogger::Warning("The car has no movement controller; it cannot be driven.", &GetSceneObject());
    }
    // Back to 0, so that the zone does not complete again under the hidden driver.
    if (CarProgressTrigger* zone = _carProgressTrigger.Get()) zone->HandleTriggerExitManual();
    if (platform::SceneObject* zone = _getInTriggerObject.Get()) zone->SetActive(false);
    OnDriverEnter.Invoke();
    GameplayEvents::Get().OnDriverEntered.Invoke();
    OpenDoor();
}

void Car::ReleaseDriver() {
    ICarDriver* driver = _currentDriver.Get();
    // Someone merely standing at the parked car is not in it: there is nobody to let out.
    if (!driver || !_driven) return;
    CarStop* stop = carStop.Get();
    if (!stop || !stop->JumpOutPosition()) {
        // Nowhere to land: the driver stays in and the car stays driven.
        KelvoLogger::Warning(stop ? "The parking stop has no jump-out position; the driver stays in."
                                  : "The car is at no parking stop yet; the driver stays in.",
                             &GetSceneObject());
        return;
    }
    stop->Align(this);
    driver->GetOutCar();
    if (platform::VirtualCamera* camera = _carCamera.Get()) camera->GetSceneObject().SetActive(false);
    if (platform::SceneObject* zone = _getInTriggerObject.Get()) zone->SetActive(true);
    if (CharacterControllerDirection* controller = _carController.Get()) controller->SetEnabled(false);
    _driven = false;
    OnDriverExit.Invoke();
    GameplayEvents::Get().OnDriverExited.Invoke();
    _currentDriver.Reset();
    OpenDoor();
}

void Car::TurnDoor(platform::Ref<platform::Transform>& door, platform::Tween& turn, platform::Vec3 angles,
                   float duration, float delay, const char* which) {
    platform::Transform* hinge = door.Get();
    if (!hinge) {
        KelvoLogger::Warning(std::string("The car has no ") + which + " to turn.", &GetSceneObject());
        return;
    }
    // The turn that completes is the one calling here (an open closing its door): it ends by itself.
    if (turn.IsActive() && !turn.IsComplete()) turn.Kill();
    turn = platform::DOLocalRotate(*hinge, angles, duration).SetDelay(delay);
}

void Car::OpenDoor() {
    TurnDoor(_carDoor, _carDoorTurn, kDoorOpen, ExitAnimations().TravelAnimationSettings.Duration, 0,
             "driver's door");
    // Every open swings the door shut again by itself.
    if (_carDoorTurn.IsActive()) {
        _carDoorTurn.OnComplete([self = platform::Ref<Car>(this)] {
            if (Car* car = self.Get()) car->CloseDoor();
        });
    }
}

void Car::CloseDoor() {
    TurnDoor(_carDoor, _carDoorTurn, kDoorClosed, ScaleAndMoveSettings().TravelAnimationSettings.Duration,
             kDoorDelay, "driver's door");
}

void Car::OpenBackDoor() {
    TurnDoor(_backDoor, _backDoorTurn, kDoorOpen, ExitAnimations().TravelAnimationSettings.Duration,
             kDoorDelay, "back door");
}

void Car::CloseBackDoor() {
    TurnDoor(_backDoor, _backDoorTurn, kDoorClosed, ScaleAndMoveSettings().TravelAnimationSettings.Duration,
             kDoorDelay, "back door");
}

void Car::CheckFullStatus() {
    const PrisonerResourceManager* manager = PrisonerResourceManager::Instance();
    if (!manager) return;
    if (platform::SceneObject* indicator = _maxFeedback.Get()) indicator->SetActive(manager->IsFull());
}
