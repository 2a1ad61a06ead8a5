/*
 * Awake gathers the object's IResetable components once; both calls then walk that list in order
 * and skip a reference that comes back null.
 */
#include "game/vehicles/CarReseter.h"

void CarReseter::Awake() {
    std::vector<IResetable*> found;
    GetSceneObject().GetComponents<IResetable>(found);
    _resetables.assign(found.begin(), found.end());
}

void CarReseter::ResetCarInput() {
    for (const auto& ref : _resetables)
        if (IResetable* r = ref.Get()) r->ResetValues();
}

void CarReseter::RevertCarInput() {
    for (const auto& ref : _resetables)
        if (IResetable* r = ref.Get()) r->RevertValues();
}
