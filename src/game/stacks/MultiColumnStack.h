#pragma once
// A grid of _xRows x _zRows columns, filled layer by layer: along x, then z, then the next layer up.
// The grid is centred on the stack's origin in x and z and rises from it in y. Only the top object
// is taken out; nothing else moves.
#include <algorithm>

#include "game/stacks/AnimatedObjectStack.h"

template <class TObject>
class MultiColumnStack : public AnimatedObjectStack<TObject> {
    using Base = AnimatedObjectStack<TObject>;

public:
    struct GridPoint {
        int x = 0, y = 0, z = 0;
    };

    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        Base::DescribeFields(t);
        // The layout divides by _xRows * _zRows, which must not overflow.
        t.Field("_xRows", &MultiColumnStack::_xRows, platform::FieldRange{0, 1000})
            .Field("_zRows", &MultiColumnStack::_zRows, platform::FieldRange{0, 1000})
            .Field("_objectSize", &MultiColumnStack::_objectSize)
            .Field("_objectMargin", &MultiColumnStack::_objectMargin);
    }

    virtual platform::Vec3 GetObjectArea() { return _objectSize + _objectMargin; }
    virtual platform::Vec3 GetHalfObjectArea() { return GetObjectArea() * 0.5f; }
    virtual platform::Vec3 GetHalfStackArea(int yRows) { return GetStackArea(yRows) * 0.5f; }
    virtual platform::Vec3 GetStackArea(int yRows) {
        const platform::Vec3 area = GetObjectArea();
        return {area.x * static_cast<float>(XRows()), area.y * static_cast<float>(yRows),
                area.z * static_cast<float>(ZRows())};
    }
    virtual int GetObjectX(int index) { return index % XRows(); }
    virtual int GetObjectZ(int index) { return (index / XRows()) % ZRows(); }
    virtual int GetObjectY(int index) { return index / (XRows() * ZRows()); }
    virtual GridPoint GetObjectPoint(int index) {
        return {GetObjectX(index), GetObjectY(index), GetObjectZ(index)};
    }

    platform::Vec3 GetObjectPosition(int index) override {
        const platform::Vec3 area = GetObjectArea();
        const GridPoint p = GetObjectPoint(index);
        return area *
                   platform::Vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)) +
               GetHalfObjectArea() - GetHalfStackArea(0);
    }
    platform::Vec3 GetObjectRotation(int) override { return platform::Vec3(0.0f); }

    TObject* GetObject() override {
        if (this->ObjectCount() == 0) return nullptr;
        TObject* o = this->_objectList.back().Get();
        this->_objectList.pop_back();
        this->RaiseGiveObjectEvent(o);
        return o;
    }

protected:
    // Data may leave a row count at 0; a grid always has at least one column each way.
    int XRows() const { return std::max(1, _xRows); }
    int ZRows() const { return std::max(1, _zRows); }

    int _xRows = 3;
    int _zRows = 3;
    platform::Vec3 _objectSize{0.2f, 0.2f, 0.2f};
    platform::Vec3 _objectMargin{0.1f, 0.1f, 0.1f};
};
