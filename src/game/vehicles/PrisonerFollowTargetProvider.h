#pragma once
// Keeps a prisoner walking behind the one before him in the officer's row. When he is taken off the
// row the follow stops and he walks at his full speed again: the follow had slowed him to match the
// gap left to the one in front.
#include "game/movement/FollowTargetDestinationProvider.h"

class PrisonerFollowTargetProvider : public FollowTargetDestinationProvider {
public:
    static void Describe(platform::TypeBuilder<PrisonerFollowTargetProvider>& t) {
        t.Base<FollowTargetDestinationProvider>();
    }

    void StopProviding() override;
};
