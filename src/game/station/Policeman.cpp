/*
 * Runs a customer's visit from door to door, and the spawner that reuses the customers.
 * Spawner_Policeman::Update runs a timer and calls Spawn, which takes a man from _pool or copies
 * the template and joins him to the giving queue. At each counter the queue actor's Act does the
 * handover, and the actors report back through events. Policeman answers these by swapping the
 * actors, joining the second queue and walking out. He leaves _policemen when he gets his shield
 * but enters _pool only at the door, so in between he is in neither list.
 */
#include "game/station/Policeman.h"

#include <string>

#include "game/foundation/GameplayEvents.h"
#include "game/foundation/KelvoLogger.h"
#include "game/foundation/ListExtensions.h"
#include "game/presentation/PlayableManager.h"
#include "game/station/ShieldCarriers.h"
#include "game/station/ShieldQueues.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/reflect/SceneData.h"

namespace {
// Made once: the effect is asked for by a name too long to be built for free on every pick-up.
const std::string kShieldPickupEffect = "fx_shield_pickup";
}  // namespace

void Actor_ShieldGiver::Describe(platform::TypeBuilder<Actor_ShieldGiver>& t) {
    t.Base<QueueActorNavmeshBase>()
        .Field("_shieldHoldPlace", &Actor_ShieldGiver::_shieldHoldPlace)
        .Field("_shieldObject", &Actor_ShieldGiver::_shieldObject)
        .Field("_shieldStack", &Actor_ShieldGiver::_shieldStack);
}

// Start calls this for the first visit and ComeBackIn for later ones. If the pool is missing or
// gives nothing, he comes in without a new shield; Act copes with empty hands, so the visit goes
// on.
void Actor_ShieldGiver::TakeShield() {
    auto* pool = ShieldObjectPool::GetPool();
    if (!pool) {
        KelvoLogger::Error("No shield pool to take the policeman's broken shield from.", &GetSceneObject());
        return;
    }
    // The spawner sends nobody in while the pool has every shield out (the pool says so once).
    ShieldObject* shield = pool->GetObject();
    if (!shield) return;
    _shieldObject.Reset(shield);
    platform::Transform& t = shield->Transform();
    // The parent is set first because the local position and rotation below are measured from it:
    // the shield ends exactly on the hold place, or on his own origin when none is set.
    t.SetParent(_shieldHoldPlace ? _shieldHoldPlace.Get() : &GetTransform(), true);
    t.SetLocalPosition(platform::Vec3(0.0f));
    t.SetLocalRotation(platform::Quat(1, 0, 0, 0));
}

// Started and finished are raised within the one call, and finished is raised on the failing
// branch too, so a missing shield or stack does not leave the action open.
void Actor_ShieldGiver::Act() {
    RaiseActionStartedEvent();
    ShieldObject* shield = _shieldObject.Get();
    if (ShieldObjectStack* stack = _shieldStack.Get(); stack && shield) {
        stack->ReceiveObject(shield);
        // He lets go of the shield once the stack has it, so Shield() gives null from here on and
        // a second Act could not hand the same shield over again.
        _shieldObject.Reset();
        GameplayEvents::Get().OnShieldHandedIn.Invoke();
    } else {
        KelvoLogger::Warning("The policeman has no shield or nobody to give it to.", &GetSceneObject());
    }
    RaiseActionFinishedEvent();
}

void Actor_ShieldReceiver::Describe(platform::TypeBuilder<Actor_ShieldReceiver>& t) {
    t.Base<QueueActorNavmeshBase>()
        // What a policeman pays is the station's income; a note worth less than nothing would take
        // money from the officer who picks it up.
        .Field("_valuePerMoneyObject", &Actor_ShieldReceiver::_valuePerMoneyObject,
               platform::FieldRange{0, 1000000})
        .Field("_moneyObjectAmount", &Actor_ShieldReceiver::_moneyObjectAmount, platform::FieldRange{0, 1000})
        .Field("_dropInterval", &Actor_ShieldReceiver::_dropInterval)
        .Field("_moneySpawnPosition", &Actor_ShieldReceiver::_moneySpawnPosition)
        .Field("_moneyStack", &Actor_ShieldReceiver::_moneyStack)
        .Field("_pickFromStack", &Actor_ShieldReceiver::_pickFromStack)
        .Field("_shieldTravelSettings", &Actor_ShieldReceiver::_shieldTravelSettings)
        .Field("_shieldHoldPoint", &Actor_ShieldReceiver::_shieldHoldPoint)
        .Validate([](const Actor_ShieldReceiver& a, platform::Validation& v) {
            if (a._valuePerMoneyObject == 0)
                v.Warning("_valuePerMoneyObject",
                          "a policeman paying notes worth 0 brings the station nothing");
            if (a._moneyObjectAmount == 0)
                v.Warning("_moneyObjectAmount", "a policeman paying no notes brings the station nothing");
        });
}

// Only the failing branch raises the finished event here. On the normal path Payment raises it
// after the last note, so the action lasts as long as the paying does.
void Actor_ShieldReceiver::Act() {
    RaiseActionStartedEvent();
    ShieldObjectStack* counter = _pickFromStack.Get();
    // A missing counter gives -1, the same as a counter without a free shield, so both end in the
    // branch below. An index of 0 or more therefore also proves that counter is set, and it is
    // used without a further check.
    const int index =
        counter ? ObjectStackExtensions::FindLastIndex(*counter, ShieldCarrierRules::IsFree) : -1;
    platform::Transform* hold = _shieldHoldPoint ? _shieldHoldPoint.Get() : &GetTransform();
    if (index < 0) {
        // The counter holds its line while it has nothing ready, so this is a wiring fault; he
        // neither takes nor pays anything.
        KelvoLogger::Warning("No free shield on the counter for the policeman.", &GetSceneObject());
        RaiseActionFinishedEvent();
        return;
    }
    ShieldObject* shield = counter->GetObject(index);
    _receivedShield.Reset(shield);
    platform::Transform& t = shield->Transform();
    t.SetParent(hold, true);

    const float duration = _shieldTravelSettings.Duration;
    // The turn is 0.01 s shorter than the jump: with a Duration of 0.5 it takes 0.49 s, so it is
    // over before the jump completes and its callback runs.
    _shieldRotation = platform::DORotate(t, platform::Vec3(-90, 0, 0), duration - 0.01f,
                                         platform::RotateMode::WorldAxisAdd);
    platform::Ref<ShieldObject> held(shield);
    platform::Ref<platform::Transform> holdRef(hold);
    // The landing point is the hold point's position at this moment, passed as a plain value.
    _shieldJump = platform::DOJump(t, hold->Position(), _shieldTravelSettings.AnimPower, 1, duration);
    // The callback runs later, when the shield or the hold point may be gone, so it keeps Refs and
    // asks them again instead of keeping pointers.
    _shieldJump.OnComplete([held, holdRef] {
        ShieldObject* s = held.Get();
        if (!s) return;
        PlayableManager::PlayAtPosition(kShieldPickupEffect, s->Transform().Position());
        if (platform::Transform* h = holdRef.Get()) s->Transform().SetParent(h, true);
    });

    // The payment is not tied to the landing: the routine is started and the event raised while
    // the shield is still in the air.
    StartRoutine(Payment());
    OnReceivedShield.Invoke();
}

// Both tweens are stopped before the shield goes back. Otherwise they could go on moving a shield
// that someone else already holds, and the jump's callback would hang it under this man's hold
// point again. A second call finds no shield and returns early.
void Actor_ShieldReceiver::ReturnReceivedShield() {
    _shieldRotation.Kill(false);
    _shieldJump.Kill(false);
    _moneyStack.Reset();
    _pickFromStack.Reset();
    ShieldObject* shield = _receivedShield.Get();
    _receivedShield.Reset();
    if (!shield) return;
    // Out of his hands first: the pool hands it out again under whoever takes it next.
    shield->Transform().SetParent(nullptr, true);
    shield->ReturnToPool();
}

// Pays _moneyObjectAmount notes of _valuePerMoneyObject each, with a wait after each one. With 5
// notes worth 10 and an interval of 0.1 the pile gets 50, and the finished event comes after the
// fifth wait, about 0.5 s from the start.
platform::Routine Actor_ShieldReceiver::Payment() {
    const platform::WaitSeconds betweenNotes{_dropInterval};
    for (int i = 0; i < _moneyObjectAmount; ++i) {
        // Pool and pile are looked up again for each note, because the routine sleeps in between
        // and ReturnReceivedShield may have cleared the pile meanwhile.
        auto* pool = Demo_MoneyObjectPool::GetPool();
        MoneyStack* pile = _moneyStack.Get();
        if (!pool || !pile) {
            KelvoLogger::Warning("The policeman has no money pool or pile to pay into.", &GetSceneObject());
            break;
        }
        Demo_MoneyObject* note = pool->GetObject();
        if (!note) {
            // Every note of the pool is out: he keeps this note's money and pays it once one is back.
            --i;
            // The continue runs the loop's ++i after the --i above: at i = 2 the count goes to 1
            // and back to 2, so the same note is tried again. Without the wait the loop would spin
            // without letting the game go on, and no note could come back.
            co_await betweenNotes;
            continue;
        }
        // Value and place are set before the pile takes the note, since a pooled note may still
        // carry those of its last use.
        note->SetValue(_valuePerMoneyObject);
        const platform::Transform* from = _moneySpawnPosition ? _moneySpawnPosition.Get() : &GetTransform();
        note->Transform().SetPosition(from->Position());
        pile->ReceiveObject(note);
        GameplayEvents::Get().OnNotePaidOut.Invoke();
        // Raised note by note with the value of one note: 5 notes worth 10 give five events of 10,
        // not one of 50.
        if (_servedByStaff) GameplayEvents::Get().OnStaffEarned.Invoke(_valuePerMoneyObject);
        co_await betweenNotes;
    }
    // Also reached after the break above and with an amount of 0, so an action that pays nothing
    // still finishes.
    RaiseActionFinishedEvent();
}

void Policeman::Describe(platform::TypeBuilder<Policeman>& t) {
    t.Field("_giverActor", &Policeman::_giverActor, platform::Required)
        .Field("_receiverActor", &Policeman::_receiverActor, platform::Required)
        .Field("_characterController", &Policeman::_characterController)
        .Field("_weightController", &Policeman::_weightController)
        .Field("_giverQueue", &Policeman::_giverQueue)
        .Field("_receiverQueue", &Policeman::_receiverQueue)
        .Field("_leavePosition", &Policeman::_leavePosition)
        .Operation("JoinGiverQueue", &Policeman::JoinGiverQueue);
}

void Policeman::SetQueues(Queue_ShieldGiver* giverQueue, Queue_ShieldReceiver* receiverQueue) {
    _giverQueue.Reset(giverQueue);
    _receiverQueue.Reset(receiverQueue);
}

// Spawn does not go through here: it calls Join on the queue itself, after SetQueues. Calling this
// for a man it sent in would ask the queue to take him twice.
void Policeman::JoinGiverQueue() {
    if (Queue_ShieldGiver* queue = _giverQueue.Get()) queue->Join(_giverActor.Get());
}

// Sets the starting state, giver on and receiver off, which ShieldGive later swaps. The three
// subscriptions carry the visit from step to step, so without both actors he would never get past
// the giving queue. ComeBackIn restores the same switches but does not subscribe again.
void Policeman::Start() {
    Actor_ShieldGiver* giver = _giverActor.Get();
    Actor_ShieldReceiver* receiver = _receiverActor.Get();
    if (!giver || !receiver) {
        KelvoLogger::Error("The policeman needs his giving and receiving actors.", &GetSceneObject());
        return;
    }
    receiver->SetEnabled(false);
    giver->OnShieldGiven.Subscribe(this, &Policeman::ShieldGive);
    receiver->OnLeave.Subscribe(this, &Policeman::Leave);
    receiver->OnReceivedShield.Subscribe(this, &Policeman::ShieldReceive);
}

// He may be destroyed while walking out, when the subscription made in Leave still stands.
// LeavePositionReached relies on this too when it destroys him for want of a spawner.
void Policeman::OnDestroy() {
    if (CharacterControllerDestination* controller = _characterController.Get())
        controller->DestinationReached.Unsubscribe(this, &Policeman::LeavePositionReached);
}

// The receiver is switched on before it joins, so that it is awake when the queue starts to direct
// him. The giver is switched off, so that only one of the two actors reacts to his arrivals.
void Policeman::ShieldGive() {
    Actor_ShieldReceiver* receiver = _receiverActor.Get();
    if (receiver) receiver->SetEnabled(true);
    if (Actor_ShieldGiver* giver = _giverActor.Get()) giver->SetEnabled(false);
    if (Queue_ShieldReceiver* queue = _receiverQueue.Get()) queue->Join(receiver);
    if (AnimatorWeightController* weights = _weightController.Get()) weights->ChangeWeight(1, 0);
}

void Policeman::ShieldReceive() {
    if (AnimatorWeightController* weights = _weightController.Get()) weights->ChangeWeight(2, 1);
    // This frees his place: the spawner's RemovePoliceman takes him off the waiting list, so the
    // next customer can come in while he is still paying.
    OnShieldReceived.Invoke(this);
    // At debug level: one line per customer would flood a long run's log at the usual level.
    platform::log::Debug("RECEIVED");
}

// Without a controller he cannot walk, so he is destroyed where he stands and never reaches the
// spawner's pool.
void Policeman::Leave() {
    _leaving = true;
    CharacterControllerDestination* controller = _characterController.Get();
    if (!controller) {
        platform::Engine::Destroy(GetSceneObject());
        return;
    }
    // Subscribed only for the walk out, because he uses the same controller throughout his visit.
    // It is done before SetDestination, so an arrival reported at once is not missed.
    controller->DestinationReached.Subscribe(this, &Policeman::LeavePositionReached);
    controller->SetDestination(_leavePosition);
}

// The spawner gets him last, once the shield is back and he is switched off, because from TakeBack
// on Spawn may send him in again.
void Policeman::LeavePositionReached() {
    Spawner_Policeman* spawner = _spawner.Get();
    if (!spawner) {
        platform::Engine::Destroy(GetSceneObject());
        return;
    }
    // If this subscription stayed, the first arrival of his next visit would be taken for the door
    // and he would be switched off in the middle of the station.
    if (CharacterControllerDestination* controller = _characterController.Get())
        controller->DestinationReached.Unsubscribe(this, &Policeman::LeavePositionReached);
    if (Actor_ShieldReceiver* receiver = _receiverActor.Get()) {
        receiver->StopStandingTurn();
        receiver->ReturnReceivedShield();
    }
    if (Actor_ShieldGiver* giver = _giverActor.Get()) giver->StopStandingTurn();
    GetSceneObject().SetActive(false);
    spawner->TakeBack(this);
}

void Policeman::ComeBackIn() {
    _leaving = false;
    Actor_ShieldGiver* giver = _giverActor.Get();
    // Switched while he is still off, so only the giving actor wakes up (and listens for arrivals).
    if (giver) {
        giver->SetEnabled(true);
        giver->SetShieldStack(nullptr);  // the giving queue names the next carrier
    }
    if (Actor_ShieldReceiver* receiver = _receiverActor.Get()) receiver->SetEnabled(false);
    GetSceneObject().SetActive(true);  // the animator starts over from its default weights
    // Start gave him the shield of his first visit; a returning man has to get his here.
    if (giver) giver->TakeShield();
}

void Spawner_Policeman::Describe(platform::TypeBuilder<Spawner_Policeman>& t) {
    t.Field("_shieldGiverTemplate", &Spawner_Policeman::_shieldGiverTemplate, platform::Required)
        .Field("_shieldGiverQueue", &Spawner_Policeman::_shieldGiverQueue, platform::Required)
        .Field("_receiverGiverQueue", &Spawner_Policeman::_receiverGiverQueue)
        .Field("_spawnPoint", &Spawner_Policeman::_spawnPoint)
        // How many policemen may wait at once; none leaves the station without customers.
        .Field("_spawnCount", &Spawner_Policeman::_spawnCount, platform::FieldRange{0, 1000})
        .Field("_spawnInterval", &Spawner_Policeman::_spawnInterval)
        .Field("_time", &Spawner_Policeman::_time)
        .Validate([](const Spawner_Policeman& s, platform::Validation& v) {
            if (s._spawnCount == 0) v.Warning("_spawnCount", "with a count of 0 no policeman ever comes");
        });
}

// The timer is reset only when somebody was sent in. While the station is full or Spawn refuses,
// _time runs on below 0 and the try is repeated at each update. With a count of 6 and an interval
// of 1, after 5 s of a full house _time is about -4; as soon as one man gets his shield, the next
// update sends one in and sets _time back to 1.
void Spawner_Policeman::Update() {
    _time -= platform::Time::DeltaTime();
    // One destroyed before he got his shield can never get it: he no longer holds a place.
    std::erase_if(_policemen, [](const platform::Ref<Policeman>& p) { return !p; });
    if (_time > 0 || static_cast<int>(_policemen.size()) >= _spawnCount) return;
    if (Spawn()) _time = _spawnInterval;
}

// Gives null when nobody can be sent in. The checks for wiring, crowd and shields come before
// _pool is touched, so a refusal costs no pooled man. With no shield pool at all the shield check
// lets him pass, and TakeShield logs the error.
Policeman* Spawner_Policeman::Spawn() {
    const Policeman* templ = _shieldGiverTemplate.Get();
    Queue_ShieldGiver* giverQueue = _shieldGiverQueue.Get();
    if (!templ || !giverQueue) {
        KelvoLogger::Warning("The policeman spawner needs a template and a giving queue.", &GetSceneObject());
        return nullptr;
    }
    if (!CrowdHasRoom(*templ)) return nullptr;
    // Each comes in holding a broken shield: while the pool has every shield out, nobody is sent in.
    if (auto* shields = ShieldObjectPool::GetPool(); shields && !shields->CanGetObject()) return nullptr;
    const platform::Transform& at = _spawnPoint ? *_spawnPoint.Get() : GetTransform();
    Policeman* policeman = nullptr;
    // Takes the man who came back last. Entries whose policeman was destroyed while waiting give
    // null and are dropped; if none is left, a copy is made below.
    while (!policeman && !_pool.empty()) {
        policeman = _pool.back().Get();
        _pool.pop_back();
    }
    if (policeman) {
        // He keeps his subscription to RemovePoliceman from his first visit.
        policeman->GetTransform().SetPositionAndRotation(at.Position(), at.Rotation());
        policeman->ComeBackIn();
    } else {
        platform::SceneObject& copy =
            platform::Instantiate(templ->GetSceneObject(), at.Position(), at.Rotation());
        policeman = copy.GetComponent<Policeman>();
        if (!policeman) return nullptr;
        // Done for a copy only: both links outlast his time in the pool, and subscribing again on
        // each visit would add to the one he has.
        policeman->SetSpawner(this);
        policeman->OnShieldReceived.Subscribe(this, &Spawner_Policeman::RemovePoliceman);
    }
    // Queues and leave position are in place before Join, because ShieldGive and Leave read them
    // later in the visit. He leaves by the spot where he came in.
    policeman->SetQueues(giverQueue, _receiverGiverQueue.Get());
    policeman->SetLeavePosition(at.Position());
    giverQueue->Join(policeman->GiverActor());
    // From here he counts towards _spawnCount, until he gets his shield or is destroyed.
    _policemen.emplace_back(policeman);
    return policeman;
}

// A template without an agent, a scene without navigation or an agent type without a surface sets
// no limit, so the answer is true.
bool Spawner_Policeman::CrowdHasRoom(const Policeman& templ) {
    // He walks in the navigation crowd of his agent type; with no room there he would stand at the
    // door, so nobody is sent in until someone leaves.
    const auto* agent = templ.GetComponent<platform::NavMeshAgent>();
    const auto* navigation = platform::NavigationSystem::TryGet();
    const platform::NavMeshSurface* surface =
        agent && navigation ? navigation->SurfaceFor(agent->AgentTypeName()) : nullptr;
    if (!surface || surface->HasRoomForAgent()) return true;
    // Update may ask again every frame while the surface is full, so the flag keeps this to one
    // warning for the spawner's lifetime.
    if (!_reportedCrowdFull) {
        _reportedCrowdFull = true;
        KelvoLogger::Warning("The navigation surface '" + surface->GetSceneObject().Name() +
                                 "' is full (maxAgents " + std::to_string(surface->AgentCapacity()) +
                                 ") with " + std::to_string(_policemen.size()) + " of _spawnCount " +
                                 std::to_string(_spawnCount) +
                                 " policemen in; the rest are sent in as others leave",
                             &GetSceneObject());
    }
    return false;
}

// Only ends his waiting: he himself goes on to pay and walk out. A man who is not on the list
// changes nothing.
void Spawner_Policeman::RemovePoliceman(Policeman* policeman) {
    auto it = std::find_if(_policemen.begin(), _policemen.end(),
                           [policeman](const platform::Ref<Policeman>& p) { return p.Get() == policeman; });
    if (it != _policemen.end()) _policemen.erase(it);
}

// Expects a man who is already switched off, and only once per visit: if he were listed twice,
// Spawn could send him in again in the middle of a visit.
void Spawner_Policeman::TakeBack(Policeman* policeman) {
    if (policeman) _pool.emplace_back(policeman);
}
