#pragma once
// A top-down plan of a scene, read from its data file (and the prefabs it places) without building it:
// the footprint of every mesh that stands still (floors, roads, walls, buildings, tables, pads),
// each in a grey of its own colour's lightness, for the heatmaps to be drawn over. Things that move
// (people, cars, anything with a body or an agent) and the interface are left out; so are objects
// switched off in the scene, unless they wait to be bought (an unlockable's parts).
#include <filesystem>
#include <string>
#include <vector>

#include "app/report/Canvas.h"
#include "platform/math/Math.h"

namespace app::report {

struct PlanShape {
    std::vector<platform::Vec2> outline;  // convex, in world x and z
    float top = 0;                        // the highest point, metres
    Rgba fill;
};

// The name of something the player buys (an unlockable object), over what it covers.
struct PlanLabel {
    std::string text;
    platform::Vec2 min, max;  // world x and z
};

struct ScenePlan {
    std::vector<PlanShape> shapes;  // lowest first, so walls and roofs cover the floors
    std::vector<PlanLabel> labels;
};

// `scene` is relative to the assets folder (like "scenes/Gameplay.json"). A scene that cannot be read
// gives an empty plan, with the reason in `error`.
ScenePlan LoadScenePlan(const std::filesystem::path& assetsDir, const std::filesystem::path& scene,
                        std::string* error = nullptr);

}  // namespace app::report
