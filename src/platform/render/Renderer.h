#pragma once
// Something drawn in the world with a material. `enabled` (the component's) shows and hides it.
// The material is shared with every renderer that names it, until GetMaterial() is called: from then
// on the renderer draws with its own copy, so one car's paint can change without repainting them all.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace platform {

template <class T>
class TypeBuilder;

class Renderer : public Behaviour {
public:
    Renderer();
    ~Renderer() override;

    Material* SharedMaterial() const { return _sharedMaterial.Get(); }
    // Drops the renderer's own copy, if it had one.
    void SetSharedMaterial(Material* material);
    // The renderer's own copy, made on first use from the shared material (or a plain one).
    Material& GetMaterial();
    bool HasOwnMaterial() const { return _instance != nullptr; }
    // What it draws with: its own copy, else the shared material, else none.
    const Material* DrawMaterial() const;

    // A tint on top of the material's colour (white: none).
    const platform::Color& Tint() const { return _tint; }
    void SetTint(const platform::Color& c) { _tint = c; }
    // The colour it is drawn in: the material's main colour times the tint.
    platform::Color DrawColor() const;

    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool cast) { _castShadows = cast; }

    static void Describe(TypeBuilder<Renderer>& t);

private:
    Ref<Material> _sharedMaterial;
    std::unique_ptr<Material> _instance;
    platform::Color _tint;
    bool _castShadows = true;
};

// A renderer of one of the generated meshes, each of unit size around the object's origin:
// "cube" (also "box"), "bevelledBox" (a cube with chamfered edges), "sphere" (diameter 1),
// "capsule" and "cylinder" (diameter 1, height 2, along y), "cone" (base diameter 1, height 1,
// pointing up), "plane" (10 x 10 on the ground, facing up) and "quad" (1 x 1, facing -z).
// Props and characters are prefabs of several of these. An unknown name draws a cube.
class MeshRenderer : public Renderer {
public:
    const std::string& Mesh() const { return _mesh; }
    void SetMesh(std::string mesh) { _mesh = std::move(mesh); }
    static void Describe(TypeBuilder<MeshRenderer>& t);

private:
    std::string _mesh = "cube";
};

}  // namespace platform
