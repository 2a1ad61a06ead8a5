#pragma once
// Makes exactly one layer of a character's state machine count (carrying, aiming, idle hands).
#include "platform/animation/Animator.h"
#include "platform/reflect/TypeRegistry.h"

class AnimatorWeightController : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<AnimatorWeightController>& t) {
        t.Field("_animator", &AnimatorWeightController::_animator)
            .Operation("ChangeWeight", &AnimatorWeightController::ChangeWeight)
            .Operation("ChangeWeightOf", &AnimatorWeightController::ChangeWeightOf);
    }

    // The layer gets the weight, every other layer 0. Scene events give both as a list ([1, 0.5]);
    // clip events give their int and float parameters.
    void ChangeWeight(int layer, float weight);
    // That layer at full weight, for events that name the layer only.
    void ChangeWeightOf(int layer) { ChangeWeight(layer, 1); }

protected:
    platform::Ref<platform::Animator> _animator;
};
