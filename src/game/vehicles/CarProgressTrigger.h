#pragma once
// The progress zone beside the police car. Getting in hides the officer inside the car, which ends
// his overlap with the zone in a way the zone would not hear of in time, so the car resets the zone
// itself: progress back to 0, filling stopped, the start delay armed again for the next visit.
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
