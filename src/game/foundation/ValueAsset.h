#pragma once
// Shared observable values kept as configuration assets: several components point at one asset and
// see the same value, and whoever changes it (a stat upgrade, a debug tool) notifies all of them.
// The run-time value is never saved; owners re-derive it at start-up.
#include <string>
#include <utility>

#include "platform/core/Asset.h"
#include "platform/events/Event.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"

template <class T>
class ValueAsset : public platform::Asset {
public:
    // Raised with the new value after every real change.
    platform::Event<T> ValueChanged;

    virtual const T& Value() const { return _value; }
    // Setting the value it already has is not a change: listeners would otherwise redo work (refresh
    // labels, re-apply speeds) on every redundant write.
    virtual void SetValue(T v) {
        if (v == _value) return;
        _value = std::move(v);
        ValueChanged.Invoke(_value);
    }

    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        t.Field("_value", &ValueAsset::_value);
    }

protected:
    ValueAsset() = default;
    T _value{};
};

class AnimationCurveAsset : public ValueAsset<platform::AnimationCurve> {
public:
    static void Describe(platform::TypeBuilder<AnimationCurveAsset>& t) { DescribeFields(t); }
};

class BoolAsset : public ValueAsset<bool> {
public:
    static void Describe(platform::TypeBuilder<BoolAsset>& t) { DescribeFields(t); }
};

// Also the base of the stat assets.
class FloatAsset : public ValueAsset<float> {
public:
    static void Describe(platform::TypeBuilder<FloatAsset>& t) { DescribeFields(t); }
};

class IntAsset : public ValueAsset<int> {
public:
    static void Describe(platform::TypeBuilder<IntAsset>& t) { DescribeFields(t); }
};

class StringAsset : public ValueAsset<std::string> {
public:
    static void Describe(platform::TypeBuilder<StringAsset>& t) { DescribeFields(t); }
};

class Vector2Asset : public ValueAsset<platform::Vec2> {
public:
    static void Describe(platform::TypeBuilder<Vector2Asset>& t) { DescribeFields(t); }
};

class Vector3Asset : public ValueAsset<platform::Vec3> {
public:
    static void Describe(platform::TypeBuilder<Vector3Asset>& t) { DescribeFields(t); }
};
