/*
 * Keeps each object's effective active state in step with its own flag and its ancestors' states.
 * A change of flag or parent first walks the subtree, updating states and collecting the affected
 * components in scratch lists; only then does the engine get both lists, so the whole subtree
 * already holds its new state when activation is applied.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Engine.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, std::string name) : _engine(&engine), _transform(*this) {
    SetName(std::move(name));
}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::Create(std::string name, Transform* parent) {
    return Engine::Current().NewObject(std::move(name), parent);
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    Transform* parent = _transform.Parent();
    bool parentActive = parent ? parent->GetSceneObject()._activeInHierarchy : true;
    Engine::ScratchLease scratch(*_engine);
    RefreshHierarchyActive(parentActive, scratch->activated, scratch->deactivated);
    _engine->ApplyActivation(scratch->activated, scratch->deactivated);
}

void SceneObject::RefreshHierarchyActive(bool parentActive, std::vector<Component*>& activated,
                                         std::vector<Component*>& deactivated) {
    // Under an inactive parent, SetActive(true) only records the flag: `now` stays false, the
    // lists stay empty, and the flag takes effect once the parent becomes active.
    bool now = parentActive && _activeSelf;
    if (now == _activeInHierarchy) return;  // the subtree below keeps its state too
    _activeInHierarchy = now;
    for (auto& c : _components) (now ? activated : deactivated).push_back(c.get());
    for (Transform* child : _transform.Children())
        child->GetSceneObject().RefreshHierarchyActive(now, activated, deactivated);
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, uint8_t hooks) {
    Component& c = *component;
    // The owner is set and the component stored before Attach, because on an active object its
    // creation hook runs at once. Moving the unique_ptr leaves the component where it is, so `c`
    // stays valid.
    c._owner = this;
    _components.push_back(std::move(component));
    _engine->Attach(*this, c, hooks);
    return c;
}

bool SceneObject::SurvivesSceneLoads() const {
    return _scene == &_engine->PersistentScene();
}

size_t& Scene::RootSlot::Of(const SceneObject& o) {
    return o._rootSlot;
}

size_t SceneObject::RootIndex() const {
    if (!_scene) return 0;
    const auto& roots = _scene->_roots;
    // An object that is not a root gets the root count, one past the last index: 3 in a scene with
    // three roots.
    return roots.Contains(*this) ? roots.IndexOf(*this) : roots.Size();
}

void SceneObject::OnParentChanged(SceneObject* oldParent) {
    _engine->RootsChanged(*this, oldParent);
    Transform* parent = _transform.Parent();
    bool parentActive = parent ? parent->GetSceneObject()._activeInHierarchy : true;
    Engine::ScratchLease scratch(*_engine);
    RefreshHierarchyActive(parentActive, scratch->activated, scratch->deactivated);
    _engine->ApplyActivation(scratch->activated, scratch->deactivated);
}

}  // namespace platform
