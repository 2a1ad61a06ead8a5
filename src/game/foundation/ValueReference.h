#pragma once
// A setting that is either a constant typed in place (local mode, `useValue` true) or a link to a
// value asset (asset mode). Components read it as a plain value:
//
//   FloatReference _baseMoveSpeed = 5.0f;
//   float speed = _baseMoveSpeed;                 // or _baseMoveSpeed.Value()
//   _baseMoveSpeed.ValueChanged().Subscribe(this, &Mover::OnSpeedChanged);
//
// Data is expected to name the same asset in `assetReference` (read) and `_assetReference`
// (change subscriptions); code can set both at once with UseAsset.
#include <utility>

#include "game/foundation/KelvoLogger.h"
#include "game/foundation/ValueAsset.h"
#include "platform/core/Object.h"
#include "platform/events/Event.h"
#include "platform/reflect/TypeRegistry.h"

template <class T, class TAsset>
class ValueReference {
public:
    bool useValue = true;
    T _value{};
    platform::Ref<TAsset> assetReference;
    bool editAsset = false;  // a flag of the editing tools; nothing at run time reads it
    platform::Ref<TAsset> _assetReference;

    // An asset-mode reference whose asset is missing falls back to its local value.
    const T& Value() const {
        if (useValue) return _value;
        if (const TAsset* asset = assetReference.Get()) return asset->Value();
        return _value;
    }
    operator const T&() const { return Value(); }

    // Only local mode can be written: the asset is shared, and a component quietly changing it
    // would change every other user of that asset.
    void SetValue(T v) {
        if (!useValue) {
            KelvoLogger::Warning("You are trying to modify asset reference value!", assetReference.Get());
            return;
        }
        _value = std::move(v);
    }

    // Where change subscriptions go: the asset's event in asset mode, the reference's own list in
    // local mode (which nothing raises; a component that changes its local value updates its
    // dependants itself). Subscribe and unsubscribe while in the same mode. An asset-mode reference
    // without an asset falls back to its own list, as its value does.
    platform::Event<T>& ValueChanged() {
        if (!useValue) {
            if (TAsset* asset = _assetReference.Get()) return asset->ValueChanged;
        }
        return _valueChanged;
    }

    // Asset mode on the given asset (for code that builds components; data sets the fields).
    void UseAsset(TAsset* asset) {
        useValue = false;
        assetReference.Reset(asset);
        _assetReference.Reset(asset);
    }

    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        t.Field("useValue", &ValueReference::useValue)
            .Field("_value", &ValueReference::_value)
            .Field("assetReference", &ValueReference::assetReference)
            .Field("editAsset", &ValueReference::editAsset)
            .Field("_assetReference", &ValueReference::_assetReference);
    }

protected:
    ValueReference() = default;
    explicit ValueReference(T value) : _value(std::move(value)) {}

private:
    platform::Event<T> _valueChanged;
};

class AnimationCurveReference : public ValueReference<platform::AnimationCurve, AnimationCurveAsset> {
public:
    AnimationCurveReference() = default;
    AnimationCurveReference(platform::AnimationCurve value) : ValueReference(std::move(value)) {}
    static void Describe(platform::TypeBuilder<AnimationCurveReference>& t) { DescribeFields(t); }
};

class BoolReference : public ValueReference<bool, BoolAsset> {
public:
    BoolReference() = default;
    BoolReference(bool value) : ValueReference(value) {}
    static void Describe(platform::TypeBuilder<BoolReference>& t) { DescribeFields(t); }
};

class FloatReference : public ValueReference<float, FloatAsset> {
public:
    FloatReference() = default;
    FloatReference(float value) : ValueReference(value) {}
    static void Describe(platform::TypeBuilder<FloatReference>& t) { DescribeFields(t); }
};

class IntReference : public ValueReference<int, IntAsset> {
public:
    IntReference() = default;
    IntReference(int value) : ValueReference(value) {}
    static void Describe(platform::TypeBuilder<IntReference>& t) { DescribeFields(t); }
};

class StringReference : public ValueReference<std::string, StringAsset> {
public:
    StringReference() = default;
    StringReference(std::string value) : ValueReference(std::move(value)) {}
    static void Describe(platform::TypeBuilder<StringReference>& t) { DescribeFields(t); }
};

class Vector2Reference : public ValueReference<platform::Vec2, Vector2Asset> {
public:
    Vector2Reference() = default;
    Vector2Reference(platform::Vec2 value) : ValueReference(value) {}
    static void Describe(platform::TypeBuilder<Vector2Reference>& t) { DescribeFields(t); }
};

class Vector3Reference : public ValueReference<platform::Vec3, Vector3Asset> {
public:
    Vector3Reference() = default;
    Vector3Reference(platform::Vec3 value) : ValueReference(value) {}
    static void Describe(platform::TypeBuilder<Vector3Reference>& t) { DescribeFields(t); }
};
