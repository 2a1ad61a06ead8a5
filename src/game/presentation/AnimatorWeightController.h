#pragma once
// Makes exactly one layer of a character's state machine count (carrying, aiming, idle hands).
#include "platform/animation/Animator.h"
#include "platform/reflect/TypeRegistry.h"

class AnimatorWeightController : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<AnimatorWeightController>& t) {
        t.Field("_animator", &AnimatorWeightController::_animator)
            .Operation("ChangeWeight", &AnimatorWeightController::ChangeWeightOf);
    }

    // The layer gets the weight, every other layer 0.
    void ChangeWeight(int layer, float weight);
    // The one-argument form scene events and clip events can call: that layer at full weight.
    void ChangeWeightOf(int layer) { ChangeWeight(layer, 1); }

protected:
    platform::Ref<platform::Animator> _animator;
};
