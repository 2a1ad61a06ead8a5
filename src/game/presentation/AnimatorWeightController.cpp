/*
 * Rewrites all layer weights in one pass; an index matching no layer leaves them all at 0.
 */
#include "game/presentation/AnimatorWeightController.h"

void AnimatorWeightController::ChangeWeight(int layer, float weight) {
    platform::Animator* animator = _animator.Get();
    if (!animator) return;
    for (int i = 0; i < animator->LayerCount(); ++i) animator->SetLayerWeight(i, i == layer ? weight : 0.0f);
}
