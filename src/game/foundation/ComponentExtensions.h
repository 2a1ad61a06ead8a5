#pragma once
#include <functional>

#include "platform/core/Component.h"
#include "platform/routines/Routine.h"

struct ComponentExtensions {
    // Calls action once after delay seconds of game time (a delay of 0 or less: in the next frame,
    // never at once). The wait is a routine owned by behaviour, so if its scene object is deactivated
    // or destroyed first the call never happens; the handle can stop it earlier.
    static platform::RoutineHandle InvokeDelayed(platform::Component& behaviour, std::function<void()> action,
                                                 float delay);
};
