#include "game/vehicles/Jail.h"

#include "game/foundation/GameplayEvents.h"
#include "game/foundation/KelvoLogger.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"

namespace {
const platform::Vec3 kDoorOpen{0, 330, 0};
const platform::Vec3 kDoorClosed{0, 180, 0};
constexpr float kDoorTurnSeconds = 0.4f;
}  // namespace

void Jail::Describe(platform::TypeBuilder<Jail>& t) {
    t.Field("_door", &Jail::_door)
        .Field("_exitPoint", &Jail::_exitPoint)
        .Field("_payPoint", &Jail::_payPoint)
        .Field("_moneyStack", &Jail::_moneyStack)
        .Field("_jailPoints", &Jail::_jailPoints)
        .Field("_officerIsInTrigger", &Jail::_officerIsInTrigger)
        .Field("_imprisonInterval", &Jail::_imprisonInterval)
        .Field("_currentTimer", &Jail::_currentTimer)
        .Field("OnImprisoningStart", &Jail::OnImprisoningStart)
        .Field("OnRowDirectorEmpty", &Jail::OnRowDirectorEmpty)
        .Operation("CheckInOfficer", &Jail::CheckInOfficer)
        .Operation("CheckOutOfficer", &Jail::CheckOutOfficer)
        .Operation("Imprison", &Jail::Imprison)
        .Operation("OpenDoor", &Jail::OpenDoor)
        .Operation("CloseDoor", &Jail::CloseDoor);
}

void Jail::Update() {
    // Keeps growing while nobody is taken, so the first prisoner goes in as soon as the officer
    // arrives.
    _currentTimer += platform::Time::DeltaTime();
    RowDirector* row = _currentRowDirector.Get();
    if (!row || !_officerIsInTrigger || _currentTimer < _imprisonInterval) return;
    if (Prisoner* prisoner = row->GetFirstPrisonerInRow()) {
        Imprison(prisoner);
        _currentTimer = 0;
    }
}

void Jail::Imprison(Prisoner* prisoner) {
    if (!prisoner) return;
    GameplayEvents::Get().OnPrisonerJailed.Invoke();
    OnImprisoningStart.Invoke();
    // Prisoners are destroyed once they have served their time: their links go here, or a long shift
    // would keep one for every prisoner ever taken in.
    std::erase_if(_prisoners, [](const platform::Ref<Prisoner>& p) { return !p; });
    _prisoners.emplace_back(prisoner);
    prisoner->SendToJail(GetRandomPosition(), _exitPoint.Get(), _payPoint.Get(), _moneyStack.Get());
    if (RowDirector* row = _currentRowDirector.Get(); row && !row->HasPrisoner()) OnRowDirectorEmpty.Invoke();
}

platform::Vec3 Jail::GetRandomPosition() const {
    const platform::Transform* a = _jailPoints.size() > 0 ? _jailPoints[0].Get() : nullptr;
    const platform::Transform* b = _jailPoints.size() > 1 ? _jailPoints[1].Get() : nullptr;
    if (!a || !b) {
        // Without two corners there is no cell floor to pick from: the jail's own spot stands in.
        KelvoLogger::Warning("The jail needs two jail points, the opposite corners of its cell.",
                             &GetSceneObject());
        const platform::Vec3 here = GetTransform().Position();
        return platform::Vec3(here.x, 0, here.z);
    }
    const platform::Vec3 p = a->Position(), q = b->Position();
    return platform::Vec3(platform::Random::Range(p.x, q.x), 0, platform::Random::Range(p.z, q.z));
}

void Jail::CheckInOfficer(platform::SceneObject* director) {
    // The zone reports the object whose collider entered, which may be a part of the officer.
    RowDirector* row = director ? director->GetComponentInParent<RowDirector>() : nullptr;
    if (!row) {
        KelvoLogger::Warning("Whoever entered the jail's zone leads no row of prisoners.", &GetSceneObject());
        return;
    }
    _currentRowDirector.Reset(row);
    _officerIsInTrigger = true;
}

void Jail::CheckOutOfficer() {
    _currentRowDirector.Reset();
    _officerIsInTrigger = false;
}

void Jail::OpenDoor(float delay) {
    platform::Transform* door = _door.Get();
    if (!door) {
        KelvoLogger::Warning("The jail has no door to open.", &GetSceneObject());
        return;
    }
    platform::DOLocalRotate(*door, kDoorOpen, kDoorTurnSeconds).SetDelay(delay);
}

void Jail::CloseDoor(float delay) {
    platform::Transform* door = _door.Get();
    if (!door) {
        KelvoLogger::Warning("The jail has no door to close.", &GetSceneObject());
        return;
    }
    platform::KillTweensOf(door);
    platform::DOLocalRotate(*door, kDoorClosed, kDoorTurnSeconds).SetDelay(delay);
}
