#pragma once
// A scene component that reads its own record from the save document. SceneObjectsDataLoader calls
// Load() once per scene load, before the ordinary creation hooks; loadables must not depend on one
// another's order.
class ILoadable {
public:
    virtual ~ILoadable() = default;
    virtual void Load() = 0;
};
