#pragma once
// The overlay the UI is drawn on, and transparency groups within it.
//
// A canvas is laid out at its reference resolution and scaled to the screen. By default the scale is
// the geometric blend of the width ratio and the height ratio by matchWidthOrHeight (0: follow the
// width, 1: the height). With the ShorterSide mode it is the screen's shorter side over the
// reference's shorter side: the HUD is as large on a tall phone as on a wide monitor of the same
// shorter side, and never narrower than its reference along that side, so corner panels laid out for
// 1080 units never run into each other from 9:19.5 portrait to 16:9 landscape. Canvases with a
// higher sorting order are drawn (and touched) on top.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class CanvasScaleMode { MatchWidthOrHeight, ShorterSide };

class Canvas : public Behaviour {
public:
    // The scale a canvas of this reference resolution and mode has on a screen of this size.
    static float ScaleFor(Vec2 screen, Vec2 reference, CanvasScaleMode mode, float match);

    CanvasScaleMode ScaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { _scaleMode = mode; }
    Vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vec2 r);
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float m) { _match = Clamp01(m); }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas in its own units (the screen divided by the scale factor).
    Vec2 Size() const;

    static void Describe(TypeBuilder<Canvas>& t);

private:
    Vec2 _referenceResolution{1080, 1920};
    float _match = 0.5f;
    CanvasScaleMode _scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    int _sortingOrder = 0;
};

// Fades and switches a part of the UI as one: its alpha multiplies the alphas of everything below
// it, and with interactable or blocksRaycasts off nothing below can be pressed. Groups nest (their
// effects combine) unless one ignores the groups above it.
class CanvasGroup : public Behaviour {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);  // clamped to [0,1]
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { _ignoreParentGroups = on; }

    // What the enabled groups on the object and above it make of an element there.
    static float EffectiveAlpha(const SceneObject& object);
    static bool AllowsInteraction(const SceneObject& object);
    static bool AllowsRaycasts(const SceneObject& object);

    static void Describe(TypeBuilder<CanvasGroup>& t);

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

// Lays its active children out in one column from its top down: each child keeps its height and
// spans the group's width less the padding, `spacing` apart. Rows added at run time (copies of a
// template) fall into place at the end of the frame they appear in.
class VerticalLayoutGroup : public Behaviour {
public:
    float Spacing() const { return _spacing; }
    float Padding() const { return _padding; }

    void LateUpdate() override { Arrange(); }
    void Arrange();

    static void Describe(TypeBuilder<VerticalLayoutGroup>& t);

private:
    float _spacing = 0;
    float _padding = 0;
};

}  // namespace platform
