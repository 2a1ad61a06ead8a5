#pragma once
// The progress zone beside the police car. Its completion puts the officer into the car while he
// still stands in it, so the car resets the zone itself right then: progress back to 0, filling
// stopped, the start delay armed again, and nothing completes again under him as he jumps in.
#include "game/zones/ProgressTrigger.h"

class CarProgressTrigger : public ProgressTrigger {
public:
    static void Describe(platform::TypeBuilder<CarProgressTrigger>& t) {
        t.Base<ProgressTrigger>().Operation("HandleTriggerExitManual",
                                            &CarProgressTrigger::HandleTriggerExitManual);
    }

    // The exit handling with nobody leaving.
    void HandleTriggerExitManual() { HandleTriggerExit(nullptr); }
};
