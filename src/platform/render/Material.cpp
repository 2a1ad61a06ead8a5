/*
 * Holds a material's shader, colour and extra properties, the latter in two forms: maps keyed by
 * name, which are reflected, and flat lists keyed by property id, which the getters and setters
 * scan. Loading builds the lists from the maps; later sets change only the lists.
 */
#include "platform/render/Material.h"

#include "platform/reflect/TypeRegistry.h"

namespace platform {

void Material::Describe(TypeBuilder<Material>& t) {
    t.Field("shader", &Material::_shader)
        .Field("color", &Material::_color)
        .Field("vectors", &Material::_vectorsByName)
        .Field("floats", &Material::_floatsByName);
}

void Material::OnLoaded() {
    Index();
}

// Clearing first keeps a repeated call from adding duplicates, but it also drops values set by id
// since, as those never reach the maps.
void Material::Index() {
    _vectors.clear();
    _floats.clear();
    for (const auto& [name, v] : _vectorsByName) _vectors.push_back({Shader::PropertyToID(name), v});
    for (const auto& [name, f] : _floatsByName) _floats.push_back({Shader::PropertyToID(name), f});
}

// Copies the id lists too rather than re-indexing, so values set at run time carry over.
void Material::CopyFrom(const Material& other) {
    _shader = other._shader;
    _color = other._color;
    _vectorsByName = other._vectorsByName;
    _floatsByName = other._floatsByName;
    _vectors = other._vectors;
    _floats = other._floats;
}

void Material::SetVector(int id, Vec4 value) {
    // Both colour ids share _color: a value set through one is read back through the other.
    if (id == Shader::kColorId || id == Shader::kBaseColorId) {
        _color = platform::Color::FromVec4(value);
        return;
    }
    for (VectorProperty& p : _vectors) {
        if (p.id == id) {
            p.value = value;
            return;
        }
    }
    _vectors.push_back({id, value});
}

Vec4 Material::GetVector(int id) const {
    if (id == Shader::kColorId || id == Shader::kBaseColorId) return _color.ToVec4();
    for (const VectorProperty& p : _vectors)
        if (p.id == id) return p.value;
    return Vec4{0};
}

void Material::SetFloat(int id, float value) {
    for (FloatProperty& p : _floats) {
        if (p.id == id) {
            p.value = value;
            return;
        }
    }
    _floats.push_back({id, value});
}

// An unset id reads as 0; HasProperty tells that from a stored 0.
float Material::GetFloat(int id) const {
    for (const FloatProperty& p : _floats)
        if (p.id == id) return p.value;
    return 0;
}

bool Material::HasProperty(int id) const {
    if (id == Shader::kColorId || id == Shader::kBaseColorId) return true;
    for (const VectorProperty& p : _vectors)
        if (p.id == id) return true;
    for (const FloatProperty& p : _floats)
        if (p.id == id) return true;
    return false;
}

}  // namespace platform
