#pragma once
// An object tree as a value: each object's settings, its components with every configured field, and
// its children, with references written as paths inside the tree. Two trees that were built different
// ways (placed in a scene, inside a prefab, copied from a template) compare equal when they would
// behave the same; where they differ, the JSON shows the first difference.
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Codec.h"
#include "platform/reflect/TypeRegistry.h"

namespace testsupport {

class ObjectTreeSnapshot final : public platform::SaveContext {
public:
    // The root's own name and pose are left out: they belong to where the tree was put.
    static platform::Json Of(const platform::SceneObject& root) {
        ObjectTreeSnapshot writer(root);
        return writer.Object(root, true);
    }

    // A reference into the tree: {"ref": "Path/From/Root"} for an object (a transform is written as its
    // object), with "slot" for a component;
    // one that leaves the tree names what it leads to, so a reference that should have stayed inside
    // shows up as different.
    platform::Json WriteReference(const platform::Object* target) override {
        using platform::Json;
        if (!target) return nullptr;
        if (auto* asset = dynamic_cast<const platform::Asset*>(target)) return Json{{"asset", asset->Name()}};
        const platform::SceneObject* owner = dynamic_cast<const platform::SceneObject*>(target);
        Json slot;
        if (auto* c = dynamic_cast<const platform::Component*>(target)) {
            owner = &c->GetSceneObject();
            const auto& all = owner->Components();
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i].get() == c) slot = i;
        }
        if (!owner) return Json{{"outside", "?"}};
        std::string path;
        const platform::Transform* t = &owner->GetTransform();
        for (; t && t != &_root.GetTransform(); t = t->Parent())
            path = path.empty() ? t->GetSceneObject().Name() : t->GetSceneObject().Name() + "/" + path;
        Json ref = t ? Json{{"ref", path}} : Json{{"outside", owner->Name()}};
        if (!slot.is_null()) ref["slot"] = slot;
        return ref;
    }

private:
    explicit ObjectTreeSnapshot(const platform::SceneObject& root) : _root(root) {}

    platform::Json Object(const platform::SceneObject& o, bool isRoot) {
        using platform::Json;
        Json spec{{"active", o.ActiveSelf()}, {"layer", o.Layer()}, {"tag", o.Tag()}};
        const platform::Transform& t = o.GetTransform();
        if (!isRoot) {
            spec["name"] = o.Name();
            spec["position"] = platform::detail::WriteVector(&t.LocalPosition()[0], 3);
            spec["rotation"] = platform::detail::WriteRotation(t.LocalRotation());
        }
        spec["scale"] = platform::detail::WriteVector(&t.LocalScale()[0], 3);
        Json components = Json::array();
        for (const auto& c : o.Components()) {
            const platform::TypeInfo* type = platform::TypeRegistry::Instance().TypeOf(*c);
            Json cj{{"type", type ? type->name : "?"}, {"enabled", c->IsEnabled()}};
            if (type)
                for (const platform::FieldInfo* f : type->AllFields())
                    cj[f->name] = f->write(type->InstanceFor(f, c.get()), *this);
            components.push_back(std::move(cj));
        }
        spec["components"] = std::move(components);
        Json children = Json::array();
        for (platform::Transform* child : t.Children())
            children.push_back(Object(child->GetSceneObject(), false));
        spec["children"] = std::move(children);
        return spec;
    }

    const platform::SceneObject& _root;
};

}  // namespace testsupport
