#pragma once
// How a surface is drawn: a shader name, a main colour and named vector, colour and float properties
// that the shader reads. Game code changes properties by id (Shader::PropertyToID, computed once),
// so a change every frame is an integer lookup.
//
//   {"type": "Material", "name": "CarBody", "shader": "flat", "color": "#3060C0",
//    "vectors": {"_WindDirection": [1, 0, 0, 0]}, "floats": {"_Glossiness": 0.2}}
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/math/Math.h"
#include "platform/render/NameHash.h"

namespace platform {

template <class T>
class TypeBuilder;

class Shader {
public:
    static int PropertyToID(std::string_view name) { return NameHash(name); }
    // The ids of the main colour (the material's `color`).
    static constexpr int kColorId = NameHash("_Color");
    static constexpr int kBaseColorId = NameHash("_BaseColor");
};

class Material : public Asset {
public:
    Material() = default;
    // A copy with the same shader and properties (a renderer's own instance).
    void CopyFrom(const Material& other);

    const std::string& ShaderName() const { return _shader; }
    void SetShaderName(std::string shader) { _shader = std::move(shader); }

    const platform::Color& GetColor() const { return _color; }
    void SetColor(const platform::Color& c) { _color = c; }

    // Vectors and colours share one table (a colour is its four channels). The main colour answers to
    // "_Color" and "_BaseColor" as well. Reading a property that was never set gives zero.
    void SetVector(int id, Vec4 value);
    void SetVector(std::string_view name, Vec4 value) { SetVector(Shader::PropertyToID(name), value); }
    Vec4 GetVector(int id) const;
    Vec4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    void SetColor(int id, const platform::Color& c) { SetVector(id, c.ToVec4()); }
    platform::Color GetColor(int id) const { return platform::Color::FromVec4(GetVector(id)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    float GetFloat(int id) const;
    bool HasProperty(int id) const;

    void OnLoaded() override;
    static void Describe(TypeBuilder<Material>& t);

private:
    struct VectorProperty {
        int id;
        Vec4 value;
    };
    struct FloatProperty {
        int id;
        float value;
    };
    void Index();

    std::string _shader = "flat";
    platform::Color _color;
    std::map<std::string, Vec4> _vectorsByName;  // as written in data
    std::map<std::string, float> _floatsByName;
    std::vector<VectorProperty> _vectors;
    std::vector<FloatProperty> _floats;
};

}  // namespace platform
