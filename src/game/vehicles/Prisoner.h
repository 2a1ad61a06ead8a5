#pragma once
// A criminal released from the police car at the station. He jumps out of the car onto a drop point,
// follows the officer in a row, and once the jail takes him walks to its pay point, pays in money
// notes onto the jail's pile, walks into the cell, serves his time, walks out and is removed.
#include "game/movement/CharacterControllerDestination.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "game/stacks/ObjectScaleAnimationSettings.h"
#include "game/vehicles/PrisonerFollowTargetProvider.h"
#include "platform/events/SceneEvent.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Tween.h"

class Prisoner : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Prisoner>& t);

    platform::SceneEvent<> OnImprisonSet;
    platform::SceneEvent<> OnLevelSet;
    platform::SceneEvent<> OnImprison;
    // Raised when he has landed from the car and walks again; the release puts him into the row.
    platform::SceneEvent<Prisoner*> OnJumpFinish;

    // 1-based criminal level; every change applies the level's record (through OnLevelSet).
    int Level() const { return _level; }
    void SetLevel(int level);
    bool Imprisoned() const { return _imprisoned; }
    void SetImprisoned(bool imprisoned);
    int MoneyValuePerObject() const { return _valuePerMoneyObject; }
    void SetMoneyValuePerObject(int value) { _valuePerMoneyObject = value; }
    int MoneyObjectAmount() const { return _moneyObjectAmount; }
    PrisonerFollowTargetProvider* TargetProvider() const { return _targetProvider.Get(); }
    CharacterControllerDestination* DestinationController() const { return _destinationController.Get(); }

    // Out of the car: at the spawn point with the given scale, then the jump onto the drop point.
    void SetUpPrisonerForRelease(platform::Vec3 startScale, platform::Transform* spawnPoint,
                                 platform::Transform* jumpPoint);
    // Becomes a child of `target`, landing beside those that are still attached to it (1.3 apart).
    void JumpTo(platform::Transform* target);
    // Leaves the row for his stay in the jail.
    void SendToJail(platform::Vec3 jailPosition, platform::Transform* exitPoint,
                    platform::Transform* payPoint, MoneyStack* moneyStack);
    // Pays his notes onto the pile, 0.1 s apart; ends 0.1 s after the last.
    platform::Routine DropMoney(MoneyStack* moneyStack);

    void Awake() override;
    void OnDestroy() override;

private:
    platform::Routine Stay(platform::Vec3 jailPosition, platform::Ref<platform::Transform> exitPoint,
                           platform::Ref<platform::Transform> payPoint, platform::Ref<MoneyStack> moneyStack);
    void JumpFinished();
    void DestinationReached() { _destinationReached = true; }
    // Sets off for the point; the stay waits for DestinationReached.
    void GoTo(platform::Vec3 destination);
    // Walks to the point and ends on arrival, or once he has tried for _giveUpWalkAfter: a full row
    // crowds the pay point and the cell, and one who can never get close enough must not wait there
    // for ever (he pays, or serves, where he stands).
    platform::Routine WalkTo(platform::Vec3 destination);

    int _level = 1;
    bool _imprisoned = false;
    float _prisonTime = 20;
    float _disappearTime = 20;
    float _giveUpWalkAfter = 10;
    platform::Ref<PrisonerFollowTargetProvider> _targetProvider;
    platform::Ref<CharacterControllerDestination> _destinationController;
    platform::Ref<platform::NavMeshAgent> _prisonerAgent;
    ObjectScaleAndMoveAnimationSettings _tweenSettings;
    int _valuePerMoneyObject = 1;
    int _moneyObjectAmount = 1;
    platform::Ref<platform::Transform> _moneySpawnPosition;

    platform::Sequence _jump;
    bool _destinationReached = false;
    // The controller DestinationReached is listened on, so the listener comes off the same one.
    platform::Ref<CharacterControllerDestination> _listenedController;
};
