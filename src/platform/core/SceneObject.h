#pragma once
// A thing in a scene: a name, an active flag, a layer and tag, one Transform and an ordered list of
// components. Scene objects are created and owned by the Engine; hold them through Ref.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class Component;
class Scene;
class Engine;

class SceneObject final : public Object {
public:
    // Creates an active root object in the engine's active scene.
    static SceneObject& Create(std::string name = "Object", Transform* parent = nullptr);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene* GetScene() const { return _scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Activation runs creation and enable hooks of the subtree; deactivation runs disable hooks and
    // ends the routines the subtree's components own.
    void SetActive(bool active);

    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer & 31; }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // Adds a component; on an active object its creation (and enable) hook runs at once.
    template <class T, class... A>
    T& AddComponent(A&&... args);
    Component& AddComponent(std::unique_ptr<Component> component, uint8_t hooks);

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Calls f(T&) on each of those, in the same order, without making a list: for per-frame and
    // per-event work. `f` must not add, remove or reparent components or objects of the subtree.
    template <class T, class F>
    void ForEachComponentInChildren(F&& f, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    bool IsDestroyRequested() const { return _destroyRequested; }
    bool SurvivesSceneLoads() const;

    // Internal: called by Transform when the parent changes.
    void OnParentChanged(SceneObject* oldParent);
    size_t RootIndex() const;

    explicit SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;

private:
    friend class Engine;
    friend class Scene;

    // Recomputes activeInHierarchy for this subtree, collecting the components whose state changes.
    void RefreshHierarchyActive(bool parentActive, std::vector<Component*>& activated,
                                std::vector<Component*>& deactivated);

    Engine* _engine;
    Transform _transform;
    mutable size_t _rootSlot = 0;  // the place among its scene's roots, while it is one
    size_t _objectSlot = 0;        // the place in the engine's list of all objects
    std::vector<std::unique_ptr<Component>> _components;
    Scene* _scene = nullptr;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
    int _layer = 0;
    std::string _tag = "Untagged";
};

}  // namespace platform

#include "platform/core/Component.h"

namespace platform {

template <class T, class... A>
T& SceneObject::AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    AddComponent(std::move(c), HooksOf<T>());
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (auto& c : _components) {
        if (c->_destroyRequested) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyRequested) out.push_back(t);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform.Children())
        if (T* t = child->GetSceneObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    ForEachComponentInChildren<T>([&out](T& t) { out.push_back(&t); }, includeInactive);
}

template <class T, class F>
void SceneObject::ForEachComponentInChildren(F&& f, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyRequested) f(*t);
    for (Transform* child : _transform.Children())
        child->GetSceneObject().ForEachComponentInChildren<T>(f, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->Parent())
        if (T* c = t->GetSceneObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace platform
