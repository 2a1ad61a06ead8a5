#pragma once
// The project's physics settings, an asset (config/Physics.json): the world gravity, the names of
// the 32 layers and the pairs of layers that do not collide (nor report triggers). The physics world
// takes them when it is made and again when the asset is loaded.
//   {"type": "PhysicsSettings", "name": "PhysicsSettings", "gravity": [0, -9.81, 0],
//    "layerNames": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Player"],
//    "ignoredCollisions": [{"a": "Player", "b": "Money"}],
//    "queriesHitTriggers": true}
// Layers are named by their entry in `layerNames` (or by number, "8").
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;

struct IgnoredLayerPair {
    std::string a;
    std::string b;
    static void Describe(TypeBuilder<IgnoredLayerPair>& t);
};

class PhysicsSettings : public Asset {
public:
    Vec3 gravity{0, -9.81f, 0};
    std::vector<std::string> layerNames{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    std::vector<IgnoredLayerPair> ignoredCollisions;
    bool queriesHitTriggers = true;

    void OnLoaded() override;
    static void Describe(TypeBuilder<PhysicsSettings>& t);
};

}  // namespace platform
