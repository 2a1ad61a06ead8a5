#pragma once
// Poses a character made of primitives (body, arms, legs as child objects) from its Animator, the way
// a skinned mesh would follow its clips: a walk cycle that follows the walk state's time (its pace is
// the state's speed times the speed parameter), arms blended forward by the carry layers' weight, a
// hammering motion while the work state plays. The rig only reads the animator; footsteps come from
// the walk state's clip events, so they stay in step with the legs without a second clock.
//
// It poses in LateUpdate, after the animators have evaluated in the frame's animation phase, so the
// pose drawn is the one of this frame's states. Each bone turns about its own origin: arms and legs
// are pivots at the shoulder and hip with their mesh as a child hanging below.
//
// Bones are paths below the rig's object; a bone that is not there is reported once and left out.
// Blends move towards their targets over `_blendTime`, so a character that stops or starts carrying
// eases into the new pose instead of snapping.
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

class ProceduralRig : public Behaviour {
public:
    void Awake() override;
    void LateUpdate() override;

    // How much of each motion the last pose held, 0..1.
    float WalkWeight() const { return _walkWeight; }
    float CarryWeight() const { return _carryWeight; }
    float WorkWeight() const { return _workWeight; }
    // 0..1 through the current walk and work cycles.
    float WalkPhase() const { return _walkPhase; }
    float WorkPhase() const { return _workPhase; }

    static void Describe(TypeBuilder<ProceduralRig>& t);

private:
    struct Bone {
        Ref<Transform> transform;
        Vec3 restPosition{0.0f};
        Quat restRotation{1, 0, 0, 0};
    };

    void ResolveBone(const std::string& path, Bone& bone);
    void ResolveLayers();
    // The phase of the named state on the base layer (current or cross-fading in); false when it is
    // not playing.
    bool StatePhase(int stateHash, float& phase) const;
    static void Pitch(Bone& bone, float degrees);

    // Configured.
    Ref<Animator> _animator;  // none: the Animator on this object
    std::string _speedParameter = "speed";
    std::string _walkState = "Walk";
    std::string _workState = "Work";
    std::vector<std::string> _carryLayers{"Carry"};
    std::string _body = "Body";
    std::string _leftArm = "Body/LeftArm";
    std::string _rightArm = "Body/RightArm";
    std::string _leftLeg = "LeftLeg";
    std::string _rightLeg = "RightLeg";
    float _fullSwingSpeed = 2;  // speed (units per second) at which the walk swings fully
    float _legSwing = 30;       // degrees either side
    float _armSwing = 25;
    float _bodyBob = 0.06f;     // units up between steps
    float _carryArmAngle = 75;  // degrees the arms are raised forward while carrying
    float _workArmAngle = 60;   // the raised arms' middle while working
    float _workSwing = 35;      // the hammer stroke either side of that
    float _blendTime = 0.15f;   // seconds to blend a motion fully in or out

    // Resolved.
    Bone _bodyBone, _leftArmBone, _rightArmBone, _leftLegBone, _rightLegBone;
    int _speedHash = 0, _walkHash = 0, _workHash = 0;
    std::vector<int> _carryLayerIndices;
    const RuntimeAnimatorController* _layersResolvedFor = nullptr;
    uint32_t _layersResolvedVersion = 0;

    // Playing.
    float _walkWeight = 0, _carryWeight = 0, _workWeight = 0;
    float _walkPhase = 0, _workPhase = 0;
};

}  // namespace platform
