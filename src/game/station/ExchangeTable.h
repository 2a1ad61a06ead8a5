#pragma once
// The exchange table turns broken shields into restored ones, one at a time: its drop zone takes
// broken shields off a carrier's back onto the input stack, the work routine moves each to the work
// point, lets the worker figure work for a fixed time and puts it, restored, on the output stack,
// and its pick-up zone hands restored shields to a carrier with space.
//
// The zones listen to their trigger volume's enter and exit events (the volume is set in the scene);
// the scene decides which carriers they serve by where it puts them.
#include <vector>

#include "game/stacks/ObjectTravelAnimationSettings.h"
#include "game/stacks/ShieldObject.h"
#include "game/station/ShieldCarriers.h"
#include "game/zones/SimpleTrigger.h"
#include "platform/animation/Animator.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"

class ExchangeTable : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<ExchangeTable>& t);

    platform::SceneEvent<> OnExchangeBegin;
    platform::SceneEvent<> OnExchangeEnd;
    // The input stack gained or lost a shield, or the capacity was set.
    platform::SceneEvent<> OnStateChanged;

    int MaxBrokenShield() const { return _maxBrokenShield; }
    void SetMaxBrokenShield(int capacity);
    int CurrentShieldAmount() const;
    // Quietly raises the capacity (no OnStateChanged).
    void AddCapacity(int extraCapacity) { _maxBrokenShield += extraCapacity; }

    platform::Transform* PickPoint() const { return _pickPoint.Get(); }
    void SetPickPoint(platform::Transform* point) { _pickPoint.Reset(point); }
    platform::Transform* DropPoint() const { return _dropPoint.Get(); }
    void SetDropPoint(platform::Transform* point) { _dropPoint.Reset(point); }

    ShieldObjectStack* BrokenShields() const { return _brokenShields.Get(); }
    ShieldObjectStack* RestoredShields() const { return _restoredShields.Get(); }
    float ExchangeTime() const { return _exchangeTime; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnBrokenShieldAdded(ShieldObject* clothes);
    void HandleStackChanged(ShieldObject* _);

private:
    platform::Routine WorkRoutine();

    int _maxBrokenShield = 0;
    platform::Ref<ShieldObjectStack> _brokenShields;
    platform::Ref<ShieldObjectStack> _restoredShields;
    platform::Ref<platform::Animator> _workerAnimator;
    platform::Ref<platform::Transform> _clothesChangePoint;
    ObjectTravelAnimationSettings _pickAnimation;
    float _exchangeTime = 1;
    platform::Ref<platform::Transform> _pickPoint;
    platform::Ref<platform::Transform> _dropPoint;
    bool _blueStackReceivedObject = false;
};

// The table's drop zone: one broken shield every _pickInterval from the carrier with the highest
// priority, while the input stack is below the table's capacity.
class ExchangeTable_BrokenShieldCollector : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<ExchangeTable_BrokenShieldCollector>& t);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPickerEnteredTrigger(platform::SceneObject* pickerObject);
    void OnPickerExitedTrigger(platform::SceneObject* pickerObject);
    // Postpones the next transfer by a full interval.
    void ResetTime() { _time = _pickInterval; }
    static bool WorkerHasObject(const platform::Ref<Worker_BrokenShieldCollector>& worker);
    static bool CompareCollectors(const platform::Ref<Worker_BrokenShieldCollector>& collector1,
                                  const platform::Ref<Worker_BrokenShieldCollector>& collector2);
    Worker_BrokenShieldCollector* GetPrioritizedWorker() const;
    void PutObjectOnStack();

    const std::vector<platform::Ref<Worker_BrokenShieldCollector>>& EnteredCollectors() const {
        return _enteredCollectors;
    }

private:
    platform::Ref<SimpleTrigger> _trigger;
    std::vector<platform::Ref<Worker_BrokenShieldCollector>> _enteredCollectors;
    float _pickInterval = 0.2f;
    platform::Ref<ExchangeTable> _exchangeTable;
    platform::Ref<ShieldObjectStack> _brokenShieldStack;
    float _time = 0;
};

// The table's pick-up zone: the top restored shield every _pickInterval to the carrier with space
// and the highest priority.
class ExchangeTable_RestoredShieldGiver : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<ExchangeTable_RestoredShieldGiver>& t);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPickerEnteredTrigger(platform::SceneObject* pickerObject);
    void OnPickerExitedTrigger(platform::SceneObject* pickerObject);
    void ResetTime() { _time = _pickInterval; }
    static bool CollectorCanCollect(const platform::Ref<Worker_RestoredShieldCollector>& collector);
    static bool ChooseBetterCollector(const platform::Ref<Worker_RestoredShieldCollector>& c1,
                                      const platform::Ref<Worker_RestoredShieldCollector>& c2);
    Worker_RestoredShieldCollector* GetProiritizedCollector() const;
    void GiveObjectFromStack();

private:
    platform::Ref<SimpleTrigger> _trigger;
    std::vector<platform::Ref<Worker_RestoredShieldCollector>> _enteredCollectors;
    float _pickInterval = 0.2f;
    platform::Ref<ShieldObjectStack> _restoredStack;
    float _time = 0;
};
