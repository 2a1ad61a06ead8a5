#include "game/movement/CharacterControllerDestination.h"

#include "game/foundation/KelvoLogger.h"
#include "game/movement/CharacterRotation.h"
#include "platform/core/Time.h"

namespace {
// Below 1 unit per second a character is arriving or standing: it keeps its facing.
constexpr float kMinTurnSpeedSquared = 1.0f;
// An agent still following its path counts as arrived only once it has slowed to about 4.47 units
// per second, so arrival is not reported while it still rushes past the end.
constexpr float kMaxArrivalSpeedSquared = 20.0f;

float SquaredLength(platform::Vec3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
}  // namespace

void CharacterControllerDestination::Describe(platform::TypeBuilder<CharacterControllerDestination>& t) {
    t.Field("_agent", &CharacterControllerDestination::_agent, platform::Required)
        .Field("_rotationUpdater", &CharacterControllerDestination::_rotationUpdater)
        .Field("_moveSpeedAffectsRotationSpeed",
               &CharacterControllerDestination::_moveSpeedAffectsRotationSpeed)
        .Field("_rotationSpeed", &CharacterControllerDestination::_rotationSpeed)
        .Field("_baseMoveSpeed", &CharacterControllerDestination::_baseMoveSpeed)
        .Field("_moveIntensity", &CharacterControllerDestination::_moveIntensity)
        .Operation("SetMoveIntensity", &CharacterControllerDestination::SetMoveIntensity)
        .Operation("UpdateAgentSpeed", &CharacterControllerDestination::UpdateAgentSpeed);
}

void CharacterControllerDestination::Awake() {
    // A scene that leaves the field empty means the agent on the character itself.
    if (!_agent) _agent.Reset(GetComponent<platform::NavMeshAgent>());
    _reachedDestination = true;  // nothing to report before the first destination
}

void CharacterControllerDestination::OnEnable() {
    _baseMoveSpeed.ValueChanged().Subscribe(this, &CharacterControllerDestination::UpdateAgentSpeed);
    UpdateAgentSpeed();
}

void CharacterControllerDestination::OnDisable() {
    _baseMoveSpeed.ValueChanged().Unsubscribe(this, &CharacterControllerDestination::UpdateAgentSpeed);
}

void CharacterControllerDestination::Start() {
    if (!_agent) {
        KelvoLogger::Warning("CharacterControllerDestination has no navigation agent.", &GetSceneObject());
    }
    ApplyRotationHandler();
    UpdateAgentSpeed();
}

void CharacterControllerDestination::Update() {
    RotateTowardsVelocity();
    if (!_reachedDestination && AgentArrived()) {
        _reachedDestination = true;
        DestinationReached.Invoke();
    }
}

void CharacterControllerDestination::SetDestination(platform::Vec3 destination) {
    _reachedDestination = false;
    if (platform::NavMeshAgent* agent = _agent.Get()) agent->SetDestination(destination);
}

float CharacterControllerDestination::CurrentMoveSpeed() const {
    const platform::NavMeshAgent* agent = _agent.Get();
    return agent ? glm::length(agent->Velocity()) : 0.0f;
}

float CharacterControllerDestination::RemainingDistance() const {
    const platform::NavMeshAgent* agent = _agent.Get();
    return agent ? agent->RemainingDistance() : 0.0f;
}

float CharacterControllerDestination::StoppingDistance() const {
    const platform::NavMeshAgent* agent = _agent.Get();
    return agent ? agent->StoppingDistance() : 0.0f;
}

void CharacterControllerDestination::SetStoppingDistance(float distance) {
    if (platform::NavMeshAgent* agent = _agent.Get()) agent->SetStoppingDistance(distance);
}

void CharacterControllerDestination::SetBaseMoveSpeed(float speed) {
    _baseMoveSpeed.SetValue(speed);
    UpdateAgentSpeed();
}

void CharacterControllerDestination::SetMoveIntensity(float intensity) {
    _moveIntensity = intensity;
    UpdateAgentSpeed();
}

void CharacterControllerDestination::SetRotationUpdateHandler(RotationUpdater updater) {
    if (updater == _rotationUpdater) return;
    _rotationUpdater = updater;
    ApplyRotationHandler();
}

void CharacterControllerDestination::UpdateAgentSpeed() {
    if (platform::NavMeshAgent* agent = _agent.Get()) agent->SetSpeed(_moveIntensity * BaseMoveSpeed());
}

void CharacterControllerDestination::ApplyRotationHandler() {
    if (platform::NavMeshAgent* agent = _agent.Get()) {
        agent->SetUpdateRotation(_rotationUpdater == RotationUpdater::NavigationAgent);
    }
}

void CharacterControllerDestination::RotateTowardsVelocity() {
    if (_rotationUpdater != RotationUpdater::Controller) return;
    const platform::NavMeshAgent* agent = _agent.Get();
    if (!agent) return;
    const platform::Vec3 v = agent->Velocity();
    if (SquaredLength(v) <= kMinTurnSpeedSquared) return;
    const platform::Quat target = platform::LookRotation({v.x, 0, v.z}, {0, 1, 0});
    float maxDegrees = _rotationSpeed * platform::Time::DeltaTime();
    if (_moveSpeedAffectsRotationSpeed) maxDegrees *= CurrentMoveSpeed();
    platform::Transform& t = GetTransform();
    t.SetRotation(CharacterRotation::TurnTowards(t.Rotation(), target, maxDegrees));
}

bool CharacterControllerDestination::AgentArrived() const {
    const platform::NavMeshAgent* agent = _agent.Get();
    if (!agent) return false;
    if (agent->PathPending()) return false;
    // An agent on its surface with no path left has ended its trip. Its own arrival check allows a
    // little more than a very short stopping distance, so measured again here it can stand a few
    // hundredths beyond it for ever, and the arrival would never be reported.
    if (agent->IsOnNavMesh() && !agent->HasPath()) return true;
    if (agent->RemainingDistance() > agent->StoppingDistance()) return false;
    return !agent->HasPath() || SquaredLength(agent->Velocity()) <= kMaxArrivalSpeedSquared;
}
