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

// A renderer of one of the generated meshes ("cube", "sphere", "cylinder", "capsule", "plane",
// "quad", or a compound the renderer knows by name).
class MeshRenderer : public Renderer {
public:
    const std::string& Mesh() const { return _mesh; }
    void SetMesh(std::string mesh) { _mesh = std::move(mesh); }
    static void Describe(TypeBuilder<MeshRenderer>& t);

private:
    std::string _mesh = "cube";
};

}  // namespace platform
