#pragma once
// Stacks that sway with their carrier: every level is pushed back along the stack's local z by the
// shift source on the same object. Objects that are not flying follow the sway every frame; flying
// ones head for the slot computed when their flight began.
#include "game/stacks/MultiColumnStack.h"
#include "game/stacks/ObjectStackShiftSource.h"
#include "game/stacks/SingleColumnStack.h"

// The sway shared by both layouts: Layout is the stack it decorates, ShiftHeight the level a slot
// sways at.
template <class Layout>
class ShiftedObjectStack : public Layout {
public:
    void Awake() override {
        _shifter.Reset(this->template GetComponent<IObjectStackShiftSource>());
        Layout::Awake();
    }

    void Update() override { ShiftObjects(); }

    platform::Vec3 GetObjectPosition(int index) override {
        return Layout::GetObjectPosition(index) + GetShiftDelta(index);
    }

    virtual platform::Vec3 GetShiftDelta(int index) {
        IObjectStackShiftSource* shifter = _shifter.Get();
        if (!shifter) return platform::Vec3(0.0f);
        return platform::Vec3(0.0f, 0.0f, -1.0f) * shifter->GetShiftAmount(ShiftHeight(index));
    }

    virtual void ShiftObjects() {
        for (int i = 0; i < this->ObjectCount(); ++i) {
            auto* o = this->ObjectAt(i);
            if (o && !o->IsAnimating()) o->Transform().SetLocalPosition(GetObjectPosition(i));
        }
    }

protected:
    virtual float ShiftHeight(int index) = 0;

    platform::Ref<IObjectStackShiftSource> _shifter;
};

template <class TObject>
class ShiftedSingleColumnStack : public ShiftedObjectStack<SingleColumnStack<TObject>> {
public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        SingleColumnStack<TObject>::DescribeFields(t);
    }

protected:
    float ShiftHeight(int index) override { return static_cast<float>(index); }
};

template <class TObject>
class ShiftedMultiColumnObjectStack : public ShiftedObjectStack<MultiColumnStack<TObject>> {
public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        MultiColumnStack<TObject>::DescribeFields(t);
    }

protected:
    // A grid sways by layer.
    float ShiftHeight(int index) override { return static_cast<float>(this->GetObjectY(index)); }
};
