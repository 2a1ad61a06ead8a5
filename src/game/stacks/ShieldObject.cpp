/*
 * Keeps a shield's visible mesh in step with its state, resetting both on every spawn.
 */
#include "game/stacks/ShieldObject.h"

void ShieldObject::Describe(platform::TypeBuilder<ShieldObject>& t) {
    DescribeFields(t);
    t.Field("_state", &ShieldObject::_state).Field("_meshes", &ShieldObject::_meshes);
}

void ShieldObject::SetState(ShieldState state) {
    _state = state;
    ActivateCorrectMesh();
}

void ShieldObject::Spawn() {
    AnimatedPooledObject::Spawn();
    SetState(ShieldState::Broken);
}

void ShieldObject::ActivateCorrectMesh() {
    const int shown = static_cast<int>(_state);
    // Restored is 1, so only _meshes[1] is switched on; empty entries are skipped, and a missing
    // index shows nothing.
    for (size_t i = 0; i < _meshes.size(); ++i)
        if (platform::SceneObject* mesh = _meshes[i].Get()) mesh->SetActive(static_cast<int>(i) == shown);
}
