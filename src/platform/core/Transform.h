#pragma once
// Position, rotation and scale of a scene object, relative to its parent. World values are derived
// and cached; a change invalidates the cache of the whole subtree below.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

#include "platform/core/SlotList.h"

namespace platform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetSceneObject() const { return *_owner; }

    // Local pose.
    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World pose.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;  // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;  // rotation and scale

    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
    void Rotate(const glm::vec3& eulerDegrees, bool relativeToSelf = true);
    void Translate(const glm::vec3& delta, bool relativeToSelf = true);

    // Hierarchy. With keepWorldPose the object stays where it is in the world.
    Transform* Parent() const { return _parent; }
    void SetParent(Transform* parent, bool keepWorldPose = true);
    size_t ChildCount() const { return _children.Size(); }
    Transform* GetChild(size_t index) const { return _children.At(index); }
    const std::vector<Transform*>& Children() const { return _children.Items(); }
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    Transform* Find(std::string_view childName) const;  // direct children, or "a/b/c" paths
    Transform& Root();
    bool IsChildOf(const Transform& other) const;  // true for itself too

private:
    friend class Engine;  // unlinks destroyed objects without the re-parenting hooks
    struct ChildSlot {
        static size_t& Of(const Transform& t) { return t._childSlot; }
    };

    void Invalidate();
    void Detach();

    SceneObject* _owner;
    glm::vec3 _localPosition{0.f};
    glm::quat _localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 _localScale{1.f};
    Transform* _parent = nullptr;
    detail::SlotList<Transform, ChildSlot> _children;
    mutable size_t _childSlot = 0;  // the place among the parent's children
    mutable glm::mat4 _localToWorld{1.f};
    mutable glm::quat _worldRotation{1.f, 0.f, 0.f, 0.f};
    mutable bool _dirty = true;
};

}  // namespace platform
