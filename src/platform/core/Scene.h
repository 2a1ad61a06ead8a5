#pragma once
// A loaded scene: its root objects in scene order. The engine keeps one gameplay scene at a time plus
// the scene of objects that survive scene loads.
#include <string>
#include <vector>

#include "platform/core/SlotList.h"

namespace platform {

class SceneObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    const std::vector<SceneObject*>& Roots() const { return _roots.Items(); }
    bool IsLoading() const { return _loading; }

private:
    friend class Engine;
    friend class SceneObject;
    struct RootSlot {
        static size_t& Of(const SceneObject& o);  // the object's place among the roots
    };
    std::string _name;
    int _buildIndex;
    detail::SlotList<SceneObject, RootSlot> _roots;
    bool _loading = false;
};

}  // namespace platform
