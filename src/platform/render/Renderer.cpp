/*
 * Decides which material and colour a renderer draws with: its own copy once GetMaterial has made
 * one, else the shared material.
 */
#include "platform/render/Renderer.h"

#include "platform/reflect/TypeRegistry.h"

namespace platform {

void Renderer::Describe(TypeBuilder<Renderer>& t) {
    t.Field("sharedMaterial", &Renderer::_sharedMaterial)
        .Field("color", &Renderer::_tint)
        .Field("castShadows", &Renderer::_castShadows)
        .Operation("SetEnabled", &Component::SetEnabled);
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Base<Renderer>().Field("mesh", &MeshRenderer::_mesh);
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

// This destroys the own copy, even when the same material is set again, so references from
// GetMaterial end here.
void Renderer::SetSharedMaterial(Material* material) {
    _sharedMaterial.Reset(material);
    _instance.reset();
}

// The copy is taken once; later changes to the shared material do not reach it.
Material& Renderer::GetMaterial() {
    if (!_instance) {
        _instance = std::make_unique<Material>();
        if (Material* shared = _sharedMaterial.Get()) {
            _instance->CopyFrom(*shared);
            _instance->SetName(shared->Name() + " (Instance)");
        }
    }
    return *_instance;
}

const Material* Renderer::DrawMaterial() const {
    if (_instance) return _instance.get();
    return _sharedMaterial.Get();
}

platform::Color Renderer::DrawColor() const {
    const Material* m = DrawMaterial();
    // Without a material the base is white, which leaves the tint unchanged: a red of 0.5 under a
    // tint of 0.5 gives 0.25.
    const platform::Color base = m ? m->GetColor() : platform::Color::White();
    return {base.r * _tint.r, base.g * _tint.g, base.b * _tint.b, base.a * _tint.a};
}

}  // namespace platform
