#pragma once
// The station's customers. A policeman comes in with a broken shield, queues at the giving counter
// and hands it to whoever serves there, queues at the receiving counter, takes a restored shield,
// pays in money notes onto the counter's pile and walks back out. He plays two queue actors in turn
// (the giver, then the receiver); the spawner keeps a fixed number of them waiting. At the door he is
// switched off and handed back to his spawner, who sends him in again as a later customer: copying
// the template is far too costly to do for every customer.
#include <vector>

#include "game/movement/CharacterControllerDestination.h"
#include "game/presentation/AnimatorWeightController.h"
#include "game/queues/QueueActorNavmeshBase.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "game/stacks/ObjectTravelAnimationSettings.h"
#include "game/stacks/ShieldObject.h"
#include "platform/events/Event.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Tween.h"

class Queue_ShieldGiver;
class Queue_ShieldReceiver;
class Spawner_Policeman;

class Actor_ShieldGiver : public QueueActorNavmeshBase {
public:
    static void Describe(platform::TypeBuilder<Actor_ShieldGiver>& t);

    // Raised when he is told to leave the giving queue.
    platform::Event<> OnShieldGiven;

    // Comes in holding a broken shield from the pool.
    void Start() override { TakeShield(); }
    // A broken shield from the pool into his hands, for a visit.
    void TakeShield();
    // The shield travels onto the serving carrier's stack; done at once.
    void Act() override;
    void Leave() override { OnShieldGiven.Invoke(); }

    void SetShieldStack(ShieldObjectStack* stack) { _shieldStack.Reset(stack); }
    ShieldObject* Shield() const { return _shieldObject.Get(); }

private:
    platform::Ref<platform::Transform> _shieldHoldPlace;
    platform::Ref<ShieldObject> _shieldObject;
    platform::Ref<ShieldObjectStack> _shieldStack;
};

class Actor_ShieldReceiver : public QueueActorNavmeshBase {
public:
    static void Describe(platform::TypeBuilder<Actor_ShieldReceiver>& t);

    platform::Event<> OnReceivedShield;
    platform::Event<> OnLeave;

    // Takes the topmost free shield off the counter into his hands, then pays note by note.
    void Act() override;
    void Leave() override { OnLeave.Invoke(); }

    void SetMoneyStack(MoneyStack* moneyStack) { _moneyStack.Reset(moneyStack); }
    void SetShieldStack(ShieldObjectStack* shieldStack) { _pickFromStack.Reset(shieldStack); }
    ShieldObject* ReceivedShield() const { return _receivedShield.Get(); }
    // Whether a hired cashier serves him: what he pays is then the staff's earnings.
    void SetServedByStaff(bool staff) { _servedByStaff = staff; }
    // At the end of a visit the shield he took away goes back to the pool, and he forgets the counter.
    void ReturnReceivedShield();

private:
    platform::Routine Payment();

    int _valuePerMoneyObject = 1;
    int _moneyObjectAmount = 1;
    float _dropInterval = 0.1f;
    platform::Ref<platform::Transform> _moneySpawnPosition;
    platform::Ref<MoneyStack> _moneyStack;
    platform::Ref<ShieldObjectStack> _pickFromStack;
    ObjectTravelAnimationSettings _shieldTravelSettings;
    platform::Ref<platform::Transform> _shieldHoldPoint;
    platform::Ref<ShieldObject> _receivedShield;
    bool _servedByStaff = false;
    platform::Tween _shieldRotation;
    platform::Tween _shieldJump;
};

class Policeman : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Policeman>& t);

    // Raised when he has taken his restored shield.
    platform::Event<Policeman*> OnShieldReceived;

    Actor_ShieldGiver* GiverActor() const { return _giverActor.Get(); }
    Actor_ShieldReceiver* ReceiverActor() const { return _receiverActor.Get(); }
    AnimatorWeightController* WeightController() const { return _weightController.Get(); }

    void SetQueues(Queue_ShieldGiver* giverQueue, Queue_ShieldReceiver* receiverQueue);
    void SetLeavePosition(platform::Vec3 leavePosition) { _leavePosition = leavePosition; }
    void JoinGiverQueue();
    // The spawner he is handed back to at the door; without one he is removed there.
    void SetSpawner(Spawner_Policeman* spawner) { _spawner.Reset(spawner); }
    // A policeman his spawner took back comes in again as a fresh copy of the template would: giving
    // actor on, receiving actor off, a broken shield in his hands. Position, queues and leave position
    // are the spawner's to set, as for a copy.
    void ComeBackIn();

    void Start() override;
    void OnDestroy() override;

    void ShieldGive();
    void ShieldReceive();
    // Walks to the leave position and is removed there.
    void Leave();

    bool IsLeaving() const { return _leaving; }

private:
    void LeavePositionReached();

    platform::Ref<Actor_ShieldGiver> _giverActor;
    platform::Ref<Actor_ShieldReceiver> _receiverActor;
    platform::Ref<CharacterControllerDestination> _characterController;
    platform::Ref<AnimatorWeightController> _weightController;
    platform::Ref<Queue_ShieldGiver> _giverQueue;
    platform::Ref<Queue_ShieldReceiver> _receiverQueue;
    platform::Vec3 _leavePosition{0.0f};
    bool _leaving = false;
    platform::Ref<Spawner_Policeman> _spawner;
};

class Spawner_Policeman : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Spawner_Policeman>& t);

    void Update() override;
    void RemovePoliceman(Policeman* policeman);
    // A policeman who walked out, switched off; the next spawn sends him in again.
    void TakeBack(Policeman* policeman);

    // The spawned policemen that have not received their shield yet.
    int WaitingCount() const { return static_cast<int>(_policemen.size()); }
    // Those who walked out and wait, switched off, to come in again.
    int PooledCount() const { return static_cast<int>(_pool.size()); }

private:
    Policeman* Spawn();
    bool CrowdHasRoom(const Policeman& templ);

    platform::Ref<Policeman> _shieldGiverTemplate;
    platform::Ref<Queue_ShieldGiver> _shieldGiverQueue;
    platform::Ref<Queue_ShieldReceiver> _receiverGiverQueue;
    platform::Ref<platform::Transform> _spawnPoint;
    int _spawnCount = 6;
    float _spawnInterval = 1.0f;
    float _time = 0;
    std::vector<platform::Ref<Policeman>> _policemen;
    std::vector<platform::Ref<Policeman>> _pool;
    bool _reportedCrowdFull = false;
};
