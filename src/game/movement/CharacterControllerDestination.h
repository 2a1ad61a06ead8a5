#pragma once
// Walks a character the game moves by itself (policemen, workers, assistants, the CEO, prisoners,
// enemy cars) to destinations over the navigation surface. It wraps one navigation agent: the agent
// plans and moves; this component keeps the agent's speed at base speed × intensity, turns the
// character towards where it goes (when asked to), and raises DestinationReached once per
// destination, which is what queue actors, workers and prisoners wait for.
#include "game/foundation/ValueReference.h"
#include "game/movement/ICharacterMovementController.h"
#include "game/movement/IMovingObject.h"
#include "platform/core/Component.h"
#include "platform/events/Event.h"
#include "platform/math/Math.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/reflect/TypeRegistry.h"

class CharacterControllerDestination : public platform::Behaviour,
                                       public ICharacterMovementController,
                                       public IMovingObject {
public:
    // Who turns the character.
    enum class RotationUpdater { None = 0, Controller = 1, NavigationAgent = 2 };

    static void Describe(platform::TypeBuilder<CharacterControllerDestination>& t);

    // Raised once per destination, at the earliest in the frame after SetDestination.
    platform::Event<> DestinationReached;

    // Starts a new trip and re-arms DestinationReached (also for the spot the character stands on).
    void SetDestination(platform::Vec3 destination);

    bool UpdateRotation() const { return _rotationUpdater == RotationUpdater::Controller; }
    float CurrentMoveSpeed() const override;
    float RemainingDistance() const;
    float StoppingDistance() const;
    void SetStoppingDistance(float distance);
    float BaseMoveSpeed() const { return _baseMoveSpeed.Value(); }
    // Through the reference (a shared speed asset is not changed from here), then the agent follows.
    void SetBaseMoveSpeed(float speed);
    float MoveIntensity() const override { return _moveIntensity; }
    void SetMoveIntensity(float intensity);
    RotationUpdater RotationUpdateHandler() const { return _rotationUpdater; }
    void SetRotationUpdateHandler(RotationUpdater updater);

    // Agent speed = intensity × base speed.
    void UpdateAgentSpeed();

    platform::NavMeshAgent* Agent() const { return _agent.Get(); }
    void SetAgent(platform::NavMeshAgent* agent) { _agent.Reset(agent); }
    FloatReference& BaseMoveSpeedReference() { return _baseMoveSpeed; }
    bool HasReachedDestination() const { return _reachedDestination; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

protected:
    void ApplyRotationHandler();
    void RotateTowardsVelocity();
    bool AgentArrived() const;

    platform::Ref<platform::NavMeshAgent> _agent;
    RotationUpdater _rotationUpdater = RotationUpdater::None;
    bool _moveSpeedAffectsRotationSpeed = true;
    float _rotationSpeed = 360;
    FloatReference _baseMoveSpeed;
    float _moveIntensity = 1;
    bool _reachedDestination = true;
};
