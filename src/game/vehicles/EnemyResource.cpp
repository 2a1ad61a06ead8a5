#include "game/vehicles/EnemyResource.h"

#include <algorithm>
#include <string>

#include "game/economy/Amounts.h"
#include "game/foundation/GameplayEvents.h"
#include "game/foundation/KelvoLogger.h"
#include "game/foundation/VectorExtensions.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "game/vehicles/Roads.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/tween/Tween.h"

namespace {
// The criminal is thrown up out of the wreck by a blast below it.
constexpr float kThrowHeight = 2;
constexpr float kBlastForce = 10;
constexpr float kBlastDepth = -2;
constexpr float kBlastRadius = 20;
constexpr float kBlastUpwardsModifier = 3;
// Flights differ by up to this much either way, so a drop of several does not land as one.
constexpr float kFlightSpread = 0.1f;
// A lying criminal is settled once he has come to rest, at the earliest this long after he was set up
// for collecting and at the latest that long (a body rolling on for ever must not keep him loose).
constexpr float kLandingTime = 2.5f;
constexpr float kLongestLanding = 8;
constexpr float kRestSpeed = 0.3f;
// The cars' surface must come this close to him for a car to drive into his pick-up volume (one
// thrown onto a roof beside the road is out of reach)...
constexpr platform::Vec3 kCarReach{1.5f, 1.0f, 1.5f};
// ...else he is moved to the nearest road.
}  // namespace

void EnemyResource::Describe(platform::TypeBuilder<EnemyResource>& t) {
    DescribeFields(t);
    t.Field("experience", &EnemyResource::experience)
        .Field("_level", &EnemyResource::_level)
        .Field("_giveXP", &EnemyResource::_giveXP)
        .Field("_returnToPoolAfter", &EnemyResource::_returnToPoolAfter)
        .Field("_rigidbody", &EnemyResource::_rigidbody)
        .Field("_collectTrigger", &EnemyResource::_collectTrigger)
        .Field("_resourceTravelSettings", &EnemyResource::_resourceTravelSettings)
        .Field("OnLevelSet", &EnemyResource::OnLevelSet)
        .Field("OnSetForCollect", &EnemyResource::OnSetForCollect)
        .Field("OnCollect", &EnemyResource::OnCollect)
        .Operation("SetLevel", &EnemyResource::SetLevel)
        .Operation("SetUpForCollect", &EnemyResource::SetUpForCollect)
        .Operation("JumpToCar", &EnemyResource::JumpToCar);
}

void EnemyResource::Awake() {
    AnimatedPooledObject::Awake();
    // A template that leaves the body empty means the one on the criminal itself.
    if (!_rigidbody) _rigidbody.Reset(GetComponent<platform::Rigidbody>());
    std::vector<platform::Collider*> colliders;
    GetSceneObject().GetComponentsInChildren(colliders, true);
    for (platform::Collider* c : colliders)
        if (!c->IsTrigger() && c != _collectTrigger.Get()) _bodyColliders.emplace_back(c);
}

void EnemyResource::SetFlying(bool flying) {
    for (const auto& c : _bodyColliders)
        if (platform::Collider* collider = c.Get()) collider->SetEnabled(!flying);
    if (platform::Rigidbody* body = _rigidbody.Get()) {
        body->SetIsKinematic(flying);
        if (!flying) {
            body->SetVelocity(platform::Vec3(0.0f));
            body->SetAngularVelocity(platform::Vec3(0.0f));
        }
    }
}

Car* EnemyResource::TargetCar() const {
    return _car.Get();
}

bool EnemyResource::IsWaitingForCollect() const {
    const platform::Collider* trigger = _collectTrigger.Get();
    return trigger && trigger->IsEnabled();
}

void EnemyResource::SetLevel(int level) {
    _level = level;
    OnLevelSet.Invoke();
}

void EnemyResource::Spawn() {
    AnimatedPooledObject::Spawn();
    // Handed out again: it lies waiting only once it is set up for that, and physics throws it again.
    if (platform::Collider* trigger = _collectTrigger.Get()) trigger->SetEnabled(false);
    _car.Reset();
    SetFlying(false);
}

void EnemyResource::Despawn() {
    AnimatedPooledObject::Despawn();
    Transform().SetLocalScale(platform::Vec3(1.0f));
}

void EnemyResource::Explode(platform::Transform* spawnPosition) {
    const platform::Vec2 c = VectorUtils::RandomInsideCircle(1.0f);
    const platform::Vec3 p = spawnPosition ? spawnPosition->Position() : Transform().Position();
    Transform().SetPosition(platform::Vec3(p.x + c.x, p.y + c.y + kThrowHeight, p.z));
    if (platform::Rigidbody* body = _rigidbody.Get()) {
        body->AddExplosionForce(kBlastForce, platform::Vec3(p.x, kBlastDepth, p.z), kBlastRadius,
                                kBlastUpwardsModifier, platform::ForceMode::Impulse);
    }
    if (PrisonerResourceManager* prisoners = PrisonerResourceManager::Instance()) {
        prisoners->RegisterCriminal(this);
    } else {
        KelvoLogger::Warning("There is no prisoner manager to count the criminal among the uncaught.",
                             &GetSceneObject());
    }
}

void EnemyResource::SetUpForCollect() {
    _lyingFor = 0;
    _reachChecked = false;
    if (platform::Collider* trigger = _collectTrigger.Get()) {
        trigger->SetEnabled(true);
    } else {
        KelvoLogger::Warning("The criminal has no pick-up volume: no car can collect it.", &GetSceneObject());
    }
    OnSetForCollect.Invoke();
}

void EnemyResource::OnTriggerEnter(platform::Collider& other) {
    if (!IsWaitingForCollect()) return;
    Car* car = other.GetSceneObject().GetComponent<Car>();
    if (!car) return;
    // A full car leaves it lying.
    const PrisonerResourceManager* prisoners = PrisonerResourceManager::Instance();
    if (!prisoners || prisoners->IsFull()) return;
    JumpToCar(car);
}

void EnemyResource::Update() {
    if (_reachChecked || !IsWaitingForCollect()) return;
    _lyingFor += platform::Time::DeltaTime();
    if (_lyingFor < kLandingTime) return;
    const platform::Rigidbody* body = _rigidbody.Get();
    const bool atRest = !body || body->IsKinematic() || glm::length(body->Velocity()) < kRestSpeed;
    if (!atRest && _lyingFor < kLongestLanding) return;
    _reachChecked = true;
    BringWithinReachOfTheCars();
    // Landed, he lies still where he is and only his pick-up volume stays on: his body would wall in
    // a car that is full and cannot take him (a few lying round it held one for hours), and nothing
    // needs to knock him about any more.
    SetFlying(true);
}

void EnemyResource::BringWithinReachOfTheCars() {
    const platform::NavigationSystem* navigation = platform::NavigationSystem::TryGet();
    if (!navigation) return;
    const platform::Vec3 at = Transform().Position();
    platform::Vec3 road;
    if (navigation->SamplePosition(kRoadAgentType, at, kCarReach, road)) return;  // a car gets to him
    if (!NearestRoad(kRoadAgentType, at, road)) return;                           // no roads near
    Transform().SetPosition(road + platform::Vec3(0, 0.1f, 0));
    if (platform::Rigidbody* body = _rigidbody.Get()) {
        body->SetVelocity(platform::Vec3(0.0f));
        body->SetAngularVelocity(platform::Vec3(0.0f));
    }
}

void EnemyResource::JumpToCar(Car* car) {
    if (!car) {
        // Nothing to fly to: it lies waiting for a car to drive into it instead.
        KelvoLogger::Warning("The criminal was sent to no car: it lies waiting.", &GetSceneObject());
        SetUpForCollect();
        return;
    }
    _car.Reset(car);
    GameplayEvents::Get().OnCriminalCaptured.Invoke();
    if (platform::Collider* trigger = _collectTrigger.Get()) trigger->SetEnabled(false);

    const float d = _resourceTravelSettings.TravelAnimationSettings.Duration;
    const float flight = std::max(0.0f, platform::Random::Range(d - kFlightSpread, d + kFlightSpread));

    // Granted at once, before the criminal reaches the car: the level-up does not wait for the flight.
    if (Resource* xp = experience.Get()) {
        xp->SetAmount(AddAmount(xp->Amount(), _giveXP, "the experience", xp));
    } else {
        KelvoLogger::Warning("The criminal has no experience resource to credit.", &GetSceneObject());
    }
    if (PrisonerResourceManager* prisoners = PrisonerResourceManager::Instance()) {
        prisoners->UnregisterCriminal(this);
        prisoners->AddPrisoner(_level);
    } else {
        KelvoLogger::Warning("There is no prisoner manager to carry the caught criminal.", &GetSceneObject());
    }
    // Raised once it counts as caught, so what the scene calls here (the stage's finish, say) no
    // longer waits for it.
    OnCollect.Invoke();

    SetFlying(true);
    platform::Transform* jumpPoint = car->ResourceJumpPoint();
    platform::Transform& to = jumpPoint ? *jumpPoint : car->GetTransform();
    CancelAnimation(false);
    platform::Tween tween = platform::DOFollow(Transform(), platform::Ref<platform::Transform>(&to), flight);
    tween.SetEase(platform::Ease::InOutQuad).SetDelay(std::max(0.0f, _returnToPoolAfter));
    BeginAnimation(tween, [this] { Landed(); });
}

void EnemyResource::Landed() {
    if (Car* car = _car.Get()) car->OnPrisonerReceive.Invoke();
    _car.Reset();
    ReturnToPool();
}
