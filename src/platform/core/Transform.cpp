/*
 * Keeps a tree of poses in which the local position, rotation and scale are the source, and the
 * world matrix and rotation are a cache. Pose setters end in one of the three local ones, which
 * mark the node and its subtree dirty; LocalToWorld rebuilds a dirty node after its ancestors.
 * World setters first convert their value into the parent's space. A clean node therefore has
 * clean ancestors, and a change to a local value or parent link has to be followed by Invalidate.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"

namespace platform {

const Object* detail::TransformOwner(const Transform* t) {
    return &t->GetSceneObject();
}

void Transform::Invalidate() {
    if (_dirty) return;  // the subtree below is already invalid
    _dirty = true;
    for (Transform* c : _children.Items()) c->Invalidate();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    Invalidate();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    _localRotation = glm::normalize(q);
    Invalidate();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    Invalidate();
}
glm::vec3 Transform::LocalEulerAngles() const {
    return ToEuler(_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(Euler(degrees));
}

const glm::mat4& Transform::LocalToWorld() const {
    if (_dirty) {
        glm::mat4 local = TRS(_localPosition, _localRotation, _localScale);
        if (_parent) {
            // This call refreshes the parent's cache, so the Rotation call below finds it clean.
            // The rotation is kept as its own quaternion product because the matrix also carries
            // scale.
            _localToWorld = _parent->LocalToWorld() * local;
            _worldRotation = glm::normalize(_parent->Rotation() * _localRotation);
        } else {
            _localToWorld = local;
            _worldRotation = _localRotation;
        }
        _dirty = false;
    }
    return _localToWorld;
}

glm::mat4 Transform::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

glm::quat Transform::Rotation() const {
    LocalToWorld();
    return _worldRotation;
}

// Multiplies the local scales up the chain, uncached: 2 under 3 gives 6. Rotations between levels
// are ignored, so with uneven scales the result can differ from what the matrix does.
glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = _localScale;
    for (Transform* p = _parent; p; p = p->_parent) s *= p->_localScale;
    return s;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(_parent ? glm::vec3(_parent->WorldToLocal() * glm::vec4(p, 1.f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent * local, so the parent's inverse on the left leaves the local part.
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * q : q);
}

glm::vec3 Transform::EulerAngles() const {
    return ToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(Euler(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorld() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocal() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return Rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(Rotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(LocalToWorld() * glm::vec4(v, 0.f));
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 dir = worldPoint - Position();
    // The limit is on the squared length: a point within about 1e-6 gives no usable direction, and
    // the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool relativeToSelf) {
    glm::quat r = Euler(eulerDegrees);
    if (relativeToSelf) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(_localRotation * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::Translate(const glm::vec3& delta, bool relativeToSelf) {
    // TransformDirection leaves scale out, so a delta of (0, 0, 1) moves one world unit along
    // Forward even at scale 5.
    SetPosition(Position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

// Only unlinks; refreshing the cached world values and telling the owner are left to the caller.
void Transform::Detach() {
    if (!_parent) return;
    _parent->_children.Remove(*this);
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    glm::vec3 worldPos = Position();
    glm::quat worldRot = Rotation();
    glm::vec3 worldScale = LossyScale();
    Transform* old = _parent;
    Detach();
    _parent = parent;
    if (parent) parent->_children.PushBack(*this);
    _dirty = false;
    // Invalidate returns at once on a dirty node, so the flag has to be false here for the walk to
    // reach the children.
    Invalidate();
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.f);
        // World scale 2 under a parent scale of 4 becomes local 0.5; a zero parent component keeps
        // the world value instead of dividing by zero.
        auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : a; };
        SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)});
    }
    // Runs last, so the owner sees the new link and the final pose; the early returns above skip
    // it.
    _owner->OnParentChanged(old ? &old->GetSceneObject() : nullptr);
}

size_t Transform::SiblingIndex() const {
    if (!_parent) return _owner->RootIndex();
    return _parent->_children.IndexOf(*this);
}

void Transform::SetSiblingIndex(size_t index) {
    if (!_parent) return;
    _parent->_children.Move(*this, index);
}

// Each round takes one name and descends to the first child that has it, without trying a later
// sibling of the same name if the rest fails. A missing name gives null, an empty path this
// transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->_children.Items()) {
            if (c->GetSceneObject().Name() == part) {
                next = c;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

}  // namespace platform
