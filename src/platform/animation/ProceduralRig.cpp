#include "platform/animation/ProceduralRig.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

void ProceduralRig::Describe(TypeBuilder<ProceduralRig>& t) {
    t.Field("_animator", &ProceduralRig::_animator)
        .Field("_speedParameter", &ProceduralRig::_speedParameter)
        .Field("_walkState", &ProceduralRig::_walkState)
        .Field("_workState", &ProceduralRig::_workState)
        .Field("_carryLayers", &ProceduralRig::_carryLayers)
        .Field("_body", &ProceduralRig::_body)
        .Field("_leftArm", &ProceduralRig::_leftArm)
        .Field("_rightArm", &ProceduralRig::_rightArm)
        .Field("_leftLeg", &ProceduralRig::_leftLeg)
        .Field("_rightLeg", &ProceduralRig::_rightLeg)
        .Field("_fullSwingSpeed", &ProceduralRig::_fullSwingSpeed)
        .Field("_legSwing", &ProceduralRig::_legSwing)
        .Field("_armSwing", &ProceduralRig::_armSwing)
        .Field("_bodyBob", &ProceduralRig::_bodyBob)
        .Field("_carryArmAngle", &ProceduralRig::_carryArmAngle)
        .Field("_workArmAngle", &ProceduralRig::_workArmAngle)
        .Field("_workSwing", &ProceduralRig::_workSwing)
        .Field("_blendTime", &ProceduralRig::_blendTime);
}

void ProceduralRig::Awake() {
    if (!_animator) _animator.Reset(GetComponent<Animator>());
    if (!_animator) log::Warn("procedural rig on '{}' has no animator to follow", GetSceneObject().Name());
    _speedHash = Animator::StringToHash(_speedParameter);
    _walkHash = Animator::StringToHash(_walkState);
    _workHash = Animator::StringToHash(_workState);
    // The pose as built is the rest pose: every motion is an offset from it.
    ResolveBone(_body, _bodyBone);
    ResolveBone(_leftArm, _leftArmBone);
    ResolveBone(_rightArm, _rightArmBone);
    ResolveBone(_leftLeg, _leftLegBone);
    ResolveBone(_rightLeg, _rightLegBone);
}

void ProceduralRig::ResolveBone(const std::string& path, Bone& bone) {
    bone = Bone{};
    if (path.empty()) return;  // a rig may leave a limb out on purpose
    Transform* t = GetTransform().Find(path);
    if (!t) {
        log::Warn("procedural rig on '{}': no bone '{}'", GetSceneObject().Name(), path);
        return;
    }
    bone.transform.Reset(t);
    bone.restPosition = t->LocalPosition();
    bone.restRotation = t->LocalRotation();
}

void ProceduralRig::ResolveLayers() {
    Animator* animator = _animator.Get();
    const RuntimeAnimatorController* controller = animator ? animator->Controller() : nullptr;
    const uint32_t version = controller ? controller->Version() : 0;
    if (controller == _layersResolvedFor && version == _layersResolvedVersion) return;
    _layersResolvedFor = controller;
    _layersResolvedVersion = version;
    _carryLayerIndices.clear();
    if (!controller) return;
    for (const std::string& name : _carryLayers) {
        const int index = animator->GetLayerIndex(name);
        if (index < 0) {
            log::Warn("procedural rig on '{}': the animator has no layer '{}'", GetSceneObject().Name(),
                      name);
            continue;
        }
        _carryLayerIndices.push_back(index);
    }
}

bool ProceduralRig::StatePhase(int stateHash, float& phase) const {
    const Animator* animator = _animator.Get();
    AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
    if (!info.valid || info.nameHash != stateHash) {
        info = animator->GetNextStateInfo(0);
        if (!info.valid || info.nameHash != stateHash) return false;
    }
    const float t = info.normalizedTime;
    phase = info.loop ? t - std::floor(t) : Clamp01(t);
    return true;
}

void ProceduralRig::Pitch(Bone& bone, float degrees) {
    if (Transform* t = bone.transform.Get()) t->SetLocalRotation(bone.restRotation * Euler(degrees, 0, 0));
}

void ProceduralRig::LateUpdate() {
    Animator* animator = _animator.Get();
    if (!animator || !animator->Controller()) return;
    ResolveLayers();

    // What the animator asks for this frame.
    const float speed = animator->GetFloat(_speedHash);
    float walkTarget = 0;
    if (StatePhase(_walkHash, _walkPhase) && speed > 0 && _fullSwingSpeed > 0)
        walkTarget = Clamp01(speed / _fullSwingSpeed);
    const float workTarget = StatePhase(_workHash, _workPhase) ? 1.0f : 0.0f;
    float carryTarget = 0;
    for (int layer : _carryLayerIndices) carryTarget = std::max(carryTarget, animator->GetLayerWeight(layer));

    // Eased towards it; a phase that is no longer playing keeps its last value while its motion fades.
    const float step = _blendTime > 0 ? Time::DeltaTime() / _blendTime : 1.0f;
    _walkWeight = MoveTowards(_walkWeight, walkTarget, step);
    _workWeight = MoveTowards(_workWeight, workTarget, step);
    _carryWeight = MoveTowards(_carryWeight, carryTarget, step);

    // Positive pitch swings a hanging limb backwards (+Z is forward, limbs hang along -Y). The left
    // leg is furthest forward at a quarter of the cycle and the right one at three quarters: the
    // walk state's footstep events sit there.
    const float walkWave = std::sin(2 * kPi * _walkPhase);
    const float leg = _legSwing * walkWave * _walkWeight;
    Pitch(_leftLegBone, -leg);
    Pitch(_rightLegBone, leg);

    // Arms swing against the legs, are raised by carrying, and hammering overrides both.
    const float swing = _armSwing * walkWave * _walkWeight;
    const float hammer = -(_workArmAngle + _workSwing * std::sin(2 * kPi * _workPhase));
    auto arm = [&](float walkAngle) {
        const float carried = Lerp(walkAngle, -_carryArmAngle, _carryWeight);
        return Lerp(carried, hammer, _workWeight);
    };
    Pitch(_leftArmBone, arm(swing));
    Pitch(_rightArmBone, arm(-swing));

    // The body is lowest as a foot lands and highest as the legs pass each other.
    if (Transform* body = _bodyBone.transform.Get()) {
        const float bob = _bodyBob * _walkWeight * std::abs(std::cos(2 * kPi * _walkPhase));
        body->SetLocalPosition(_bodyBone.restPosition + Vec3(0.0f, bob, 0.0f));
    }
}

}  // namespace platform
