/*
 * Turns a scene's JSON into a plan seen from above: grey outlines and the names of what can be
 * unlocked. LoadScenePlan reads the scene and passes its root objects to one PlanReader, whose
 * Object walks down the tree, merges each instance with its prefabs, and calls Mesh and Label,
 * which append to the shared plan. Finish sorts that plan and moves it out, so it must be the last
 * call. An unreadable scene is reported to the caller, while an unreadable prefab merely adds
 * nothing.
 */
#include "app/report/ScenePlan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/reflect/SceneData.h"

namespace app::report {

namespace {

using platform::Json;

// An object and up to eight prefabs below it; this ends the chain when a prefab builds on itself.
constexpr int kMaxPrefabDepth = 8;
// Ends the recursion when a prefab contains itself among its children, which the limit on prefab
// layers does not catch.
constexpr int kMaxObjectDepth = 64;

// Objects that move, or are drawn on the screen rather than in the world: not part of a plan.
bool Moves(const Json& object) {
    static constexpr std::string_view kMoving[] = {
        "CharacterController", "NavMeshAgent",  "Rigidbody", "Animator",
        "ProceduralRig",       "RectTransform", "Canvas"};
    const auto components = object.find("components");
    if (components == object.end() || !components->is_array()) return false;
    for (const Json& c : *components) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        const std::string& type = c["type"].get_ref<const std::string&>();
        if (std::find(std::begin(kMoving), std::end(kMoving), type) != std::end(kMoving)) return true;
    }
    return false;
}

bool HasComponent(const Json& object, std::string_view type) {
    const auto components = object.find("components");
    if (components == object.end() || !components->is_array()) return false;
    for (const Json& c : *components)
        if (c.is_object() && c.contains("type") && c["type"] == type) return true;
    return false;
}

// All or nothing: a missing key, a wrong length or one entry that is no number gives the whole
// fallback, which is how Object lets a value from a lower layer stand.
platform::Vec3 VectorOf(const Json& object, const char* key, platform::Vec3 fallback) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array() || it->size() != 3) return fallback;
    for (const Json& v : *it)
        if (!v.is_number()) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// The points of a mesh's unit shape that outline it from above, and its highest point.
std::vector<platform::Vec3> UnitOutline(const std::string& mesh) {
    std::vector<platform::Vec3> points;
    // Points at both ends, so a tilted shape's outline still covers its top and its bottom.
    auto ring = [&](float radius, float low, float high) {
        for (int i = 0; i < 16; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / 16;
            points.push_back({radius * std::cos(a), low, radius * std::sin(a)});
            points.push_back({radius * std::cos(a), high, radius * std::sin(a)});
        }
    };
    // A sphere is outlined by the cylinder around it, exact while upright and somewhat wide when
    // tilted. Unknown mesh names get the eight corners of a unit cube.
    if (mesh == "sphere")
        ring(0.5f, -0.5f, 0.5f);
    else if (mesh == "cylinder" || mesh == "capsule")
        ring(0.5f, -1, 1);
    else if (mesh == "cone")
        ring(0.5f, 0, 1);
    else if (mesh == "plane")
        points = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    else if (mesh != "quad")  // a quad stands upright: nothing to see from above
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) points.push_back({x, y, z});
    return points;
}

// Andrew's monotone chain.
std::vector<platform::Vec2> ConvexHull(std::vector<platform::Vec2> points) {
    // The chain needs points ordered by x, then y; both passes below rely on it.
    std::sort(points.begin(), points.end(),
              [](platform::Vec2 a, platform::Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    std::vector<platform::Vec2> hull(points.size() * 2);
    // Positive for a left turn. The loops drop the middle point at 0 or less, so duplicates and
    // points along a straight edge disappear.
    auto cross = [](platform::Vec2 o, platform::Vec2 a, platform::Vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The second pass walks back from right to left; `lower` keeps it from removing points of the
    // first chain.
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    // The start point was added again at the end and is dropped here. Points all on one line leave
    // two, which Mesh rejects.
    hull.resize(k - 1);
    return hull;
}

// The mesh's colour as a grey of the same lightness, kept between the darkest and lightest greys a
// heat colour still shows on.
Rgba GreyOf(const Json& renderer, float top) {
    float lightness = 0.8f;
    if (renderer.contains("color") && renderer["color"].is_string())
        if (auto colour = platform::Color::FromHex(renderer["color"].get<std::string>()))
            lightness = 0.2126f * colour->r + 0.7152f * colour->g + 0.0722f * colour->b;
    // Lightness 0 to 1 becomes 120 to 235; a mesh without a readable colour counts as 0.8 and gets
    // 212, or 182 if tall.
    float grey = 120 + 115 * std::clamp(lightness, 0.0f, 1.0f);
    if (top > 1.2f) grey -= 30;  // walls and buildings stand out from the floor around them
    return Rgba::Grey(static_cast<std::uint8_t>(std::clamp(grey, 60.0f, 240.0f)));
}

class PlanReader {
public:
    explicit PlanReader(std::filesystem::path assetsDir) : _assets(std::move(assetsDir)) {}

    void Object(const Json& spec, const glm::mat4& parent, bool parentUnlockable, int depth) {
        if (!spec.is_object() || depth > kMaxObjectDepth) return;
        // An instance of a prefab: the prefab's own parts (and those of the prefabs it builds on) under
        // the instance's transform, then the instance's additions.
        std::vector<const Json*> layers{&spec};
        for (const Json* layer = &spec; layer->contains("prefab") && layers.size() <= kMaxPrefabDepth;) {
            if (!(*layer)["prefab"].is_string()) break;
            layer = Prefab((*layer)["prefab"].get<std::string>());
            if (!layer) break;
            layers.push_back(layer);
        }
        // The instance comes first in `layers`, so its value overrides those of its prefabs.
        auto first = [&](const char* key) -> const Json* {
            for (const Json* l : layers)
                if (l->contains(key)) return &(*l)[key];
            return nullptr;
        };
        // An inactive object is dropped with its children, unless its direct parent is unlockable:
        // what is hidden until bought still belongs in the plan.
        if (const Json* active = first("active");
            active && active->is_boolean() && !active->get<bool>() && !parentUnlockable)
            return;
        for (const Json* l : layers)
            if (Moves(*l)) return;
        platform::Vec3 position{0}, rotation{0}, scale{1};
        // Runs from the deepest prefab up to the instance, each layer replacing only what it sets:
        // an instance with just a position keeps its prefab's scale.
        for (auto l = layers.rbegin(); l != layers.rend(); ++l) {
            position = VectorOf(**l, "position", position);
            rotation = VectorOf(**l, "rotation", rotation);
            scale = VectorOf(**l, "scale", scale);
        }
        const glm::mat4 world = parent * platform::TRS(position, platform::Euler(rotation), scale);
        bool unlockable = false;
        for (const Json* l : layers) {
            unlockable = unlockable || HasComponent(*l, "UnlockableObject");
            if (const auto components = l->find("components");
                components != l->end() && components->is_array())
                for (const Json& c : *components)
                    if (c.is_object() && c.value("type", "") == "MeshRenderer") Mesh(c, world);
        }
        // Taken after the object's own meshes, so the label's box covers the shapes of its
        // children only, and an unlockable without drawn children gets no name.
        const size_t firstShape = _plan.shapes.size();
        for (auto l = layers.rbegin(); l != layers.rend(); ++l)
            if (const auto children = (*l)->find("children"); children != (*l)->end() && children->is_array())
                for (const Json& child : *children) Object(child, world, unlockable, depth + 1);
        if (unlockable && _plan.shapes.size() > firstShape && spec.contains("name") &&
            spec["name"].is_string())
            Label(spec["name"].get<std::string>(), firstShape);
    }

    ScenePlan Finish() {
        // Low shapes first, so that higher ones are painted over them; equal heights keep the
        // scene's order. Label uses indexes into the shapes, so sorting has to wait until all
        // objects are read.
        std::stable_sort(_plan.shapes.begin(), _plan.shapes.end(),
                         [](const PlanShape& a, const PlanShape& b) { return a.top < b.top; });
        return std::move(_plan);
    }

private:
    void Mesh(const Json& renderer, const glm::mat4& world) {
        const std::string mesh = renderer.value("mesh", std::string("cube"));
        std::vector<platform::Vec2> footprint;
        float top = -1e9f;
        for (const platform::Vec3& p : UnitOutline(mesh)) {
            const glm::vec4 w = world * glm::vec4(p, 1);
            footprint.push_back({w.x, w.z});
            top = std::max(top, w.y);
        }
        PlanShape shape;
        shape.outline = ConvexHull(std::move(footprint));
        // Quads, and flat shapes seen exactly edge on, have no area from above and are left out.
        if (shape.outline.size() < 3) return;
        shape.top = top;
        shape.fill = GreyOf(renderer, top);
        _plan.shapes.push_back(std::move(shape));
    }

    // Needs at least one shape from firstShape on, which Object checks; Mesh stores no outline
    // under three points, so front() exists.
    void Label(std::string name, size_t firstShape) {
        PlanLabel label;
        std::replace(name.begin(), name.end(), '_', ' ');
        label.text = std::move(name);
        label.min = label.max = _plan.shapes[firstShape].outline.front();
        for (size_t i = firstShape; i < _plan.shapes.size(); ++i)
            for (const platform::Vec2& p : _plan.shapes[i].outline)
                label.min = glm::min(label.min, p), label.max = glm::max(label.max, p);
        _plan.labels.push_back(std::move(label));
    }

    // Each file is read once, and a failed read is remembered as empty too. The caller gets null
    // for it and goes on without that layer.
    const Json* Prefab(const std::string& file) {
        auto it = _prefabs.find(file);
        if (it == _prefabs.end()) {
            std::vector<platform::DataError> errors;
            it = _prefabs.emplace(file, platform::SceneData::ReadDataFile(_assets / file, errors)).first;
        }
        return it->second && it->second->is_object() ? &*it->second : nullptr;
    }

    std::filesystem::path _assets;
    // Object holds pointers into these documents while its recursion adds more; a std::map leaves
    // existing entries in place, which a vector would not.
    std::map<std::string, std::optional<Json>> _prefabs;
    ScenePlan _plan;
};

}  // namespace

ScenePlan LoadScenePlan(const std::filesystem::path& assetsDir, const std::filesystem::path& scene,
                        std::string* error) {
    std::vector<platform::DataError> errors;
    std::optional<Json> document = platform::SceneData::ReadDataFile(assetsDir / scene, errors);
    if (!document || !document->is_object() || !document->contains("objects") ||
        !(*document)["objects"].is_array()) {
        // `error` may be null. A file that was read but lacks a list of objects leaves no read
        // error, so it gets a message of its own.
        if (error) *error = errors.empty() ? scene.string() + " has no objects" : errors.front().ToString();
        return {};
    }
    PlanReader reader(assetsDir);
    for (const Json& object : (*document)["objects"]) reader.Object(object, glm::mat4(1), false, 0);
    return reader.Finish();
}

}  // namespace app::report
