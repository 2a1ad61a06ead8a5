/*
 * Turns the overlay's anchors, canvas scales and transparency groups into answers computed on
 * request: where an element lies in screen pixels, how opaque it is, and which control a touch
 * reaches. Rectangles and group effects are not cached; each query walks up the Transform parents,
 * so a changed parent shows in the next call. Selectable::At joins the pieces, testing screen
 * rectangles, group raycast flags and canvas sorting order. The joystick asks it before claiming a
 * finger, then passes its deflection to JoystickState, which Direction() reads back. The Describe
 * functions register fields by member pointer under string keys, bypassing the setters, so several
 * computations guard their inputs again.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/JoystickState.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {

// ---- RectTransform ------------------------------------------------------------------------------

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::_anchorMin)
        .Field("anchorMax", &RectTransform::_anchorMax)
        .Field("pivot", &RectTransform::_pivot)
        .Field("anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("sizeDelta", &RectTransform::_sizeDelta);
}

// Resolves the anchors to edges inside the parent, then places the pivot and works back to the
// bottom left corner. In a 1080x1920 parent at the origin, anchors (0,1) to (1,1), pivot (0.5,1),
// position (0,-20) and size delta (-40,100) give width 1040 and height 100, pivot point
// (540,1900), and so x 20, y 1800.
Rect RectTransform::RectIn(const Rect& parent) const {
    Rect r;
    const float left = parent.x + _anchorMin.x * parent.width;
    const float right = parent.x + _anchorMax.x * parent.width;
    const float bottom = parent.y + _anchorMin.y * parent.height;
    const float top = parent.y + _anchorMax.y * parent.height;
    r.width = right - left + _sizeDelta.x;
    r.height = top - bottom + _sizeDelta.y;
    // The pivot fraction is applied twice: here to the anchors' span to find the reference point,
    // and below to the element's own size to step back from it. With equal anchors the span is
    // zero and this reduces to the anchor point plus the offset.
    const float pivotX = left + (right - left) * _pivot.x + _anchoredPosition.x;
    const float pivotY = bottom + (top - bottom) * _pivot.y + _anchoredPosition.y;
    r.x = pivotX - _pivot.x * r.width;
    r.y = pivotY - _pivot.y * r.height;
    return r;
}

Rect RectTransform::CanvasRect() const {
    if (const Canvas* c = GetSceneObject().GetComponent<Canvas>()) {
        const Vec2 size = c->Size();
        return {0, 0, size.x, size.y};
    }
    // Ancestors with neither a RectTransform nor a Canvas are passed over, so plain grouping
    // objects do not affect the layout.
    for (const Transform* p = GetTransform().Parent(); p; p = p->Parent()) {
        const SceneObject& o = p->GetSceneObject();
        // The recursion ends at the canvas: an ancestor holding both components returns the whole
        // canvas from the first branch of its own call. The Canvas test below therefore serves
        // only canvases without a RectTransform.
        if (const RectTransform* rt = o.GetComponent<RectTransform>()) return RectIn(rt->CanvasRect());
        if (const Canvas* c = o.GetComponent<Canvas>()) {
            const Vec2 size = c->Size();
            return RectIn({0, 0, size.x, size.y});
        }
    }
    // Outside any canvas: the screen, one unit a pixel.
    const Vec2 screen = Screen::Size();
    return RectIn({0, 0, screen.x, screen.y});
}

Canvas* RectTransform::GetCanvas() const {
    return GetSceneObject().GetComponentInParent<Canvas>();
}

// Scales position and size alike, which works because canvas units start at the screen's bottom
// left. Without a canvas the factor is 1, matching the fallback in CanvasRect that already
// measures in pixels.
Rect RectTransform::ScreenRect() const {
    const Rect r = CanvasRect();
    const Canvas* c = GetCanvas();
    const float s = c ? c->ScaleFactor() : 1.f;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

// ---- Canvas and groups --------------------------------------------------------------------------

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::_referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::_match)
        .Field("scaleMode", &Canvas::_scaleMode)
        .Field("sortingOrder", &Canvas::_sortingOrder);
}

void Canvas::SetReferenceResolution(Vec2 r) {
    _referenceResolution = {r.x > 0 ? r.x : 1, r.y > 0 ? r.y : 1};
}

// Non-positive sizes are replaced by 1, so there is no division by zero or logarithm of zero and
// the result stays positive for Size() to divide by. For a 1080x1920 reference, a 2340x1080 screen
// in ShorterSide mode gives 1080/1080 = 1.
float Canvas::ScaleFor(Vec2 screen, Vec2 reference, CanvasScaleMode mode, float match) {
    const float refW = reference.x > 0 ? reference.x : 1;
    const float refH = reference.y > 0 ? reference.y : 1;
    const float w = screen.x > 0 ? screen.x : 1;
    const float h = screen.y > 0 ? screen.y : 1;
    if (mode == CanvasScaleMode::ShorterSide) return std::min(w, h) / std::min(refW, refH);
    // Blending the ratios' logarithms keeps the blend symmetric: twice as wide and half as high
    // meet at 1, not at 1.25.
    const float logW = std::log2(w / refW);
    // On a 2160x1920 screen with a 1080x1920 reference the logarithms are 1 and 0; a match of 0.5
    // blends them to 0.5, and the scale is 2^0.5, about 1.41.
    const float logH = std::log2(h / refH);
    return std::exp2(LerpUnclamped(logW, logH, Clamp01(match)));
}

float Canvas::ScaleFactor() const {
    return ScaleFor(Screen::Size(), _referenceResolution, _scaleMode, _match);
}

Vec2 Canvas::Size() const {
    return Screen::Size() / ScaleFactor();
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::_alpha)
        .Field("interactable", &CanvasGroup::_interactable)
        .Field("blocksRaycasts", &CanvasGroup::_blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::_ignoreParentGroups)
        .Operation("SetAlpha", &CanvasGroup::SetAlpha)
        .Operation("SetInteractable", &CanvasGroup::SetInteractable);
}

void VerticalLayoutGroup::Describe(TypeBuilder<VerticalLayoutGroup>& t) {
    t.Field("spacing", &VerticalLayoutGroup::_spacing).Field("padding", &VerticalLayoutGroup::_padding);
}

// Running this every frame is stable because each child's height is read and written back
// unchanged. With padding 20, spacing 10 and a first child 100 high, the first top edge lies 20
// below the group's top and the second 130 below it. Children that are inactive or lack a
// RectTransform take no room and add no spacing.
void VerticalLayoutGroup::Arrange() {
    float y = _padding;
    for (Transform* child : GetTransform().Children()) {
        SceneObject& o = child->GetSceneObject();
        RectTransform* rt = o.GetComponent<RectTransform>();
        if (!rt || !o.ActiveSelf()) continue;
        const float height = rt->SizeDelta().y;
        rt->SetAnchorMin({0, 1});
        rt->SetAnchorMax({1, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetAnchoredPosition({0, -y});
        // Both vertical anchors are now at the top, so the size delta's y is the height outright,
        // while -2 * padding narrows the full-width span. The centred pivot splits that evenly
        // between left and right.
        rt->SetSizeDelta({-2 * _padding, height});
        y += height + _spacing;
    }
}

void CanvasGroup::SetAlpha(float alpha) {
    // NaN is caught before clamping because EffectiveAlpha multiplies alphas, and one NaN would
    // spread to everything below the group.
    _alpha = std::isnan(alpha) ? 0.f : Clamp01(alpha);
}

namespace {
// Calls f on every enabled group from the object up, stopping after a level whose group ignores
// the groups above; f returns false to stop early.
template <class F>
void ForEachGroup(const SceneObject& object, F f) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        bool stop = false;
        for (const auto& c : t->GetSceneObject().Components()) {
            const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->IsEnabled()) continue;
            if (!f(*g)) return;
            // Only noted here, not acted on, so other enabled groups on the same object still
            // count before the walk ends. A disabled group is skipped above and cannot cut off its
            // parents.
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        a *= g.Alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Plain assignment is enough: the first group that refuses ends the walk with false, so
        // reaching a later group means all earlier ones allowed it. With no enabled groups the
        // answer stays true.
        allowed = g.Interactable();
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        allowed = g.BlocksRaycasts();
        return allowed;
    });
    return allowed;
}

// ---- Image and Text -----------------------------------------------------------------------------

void Image::Describe(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::_sprite)
        .Field("color", &Image::_color)
        // Not "type": that key names the component in data.
        .Field("imageType", &Image::_type)
        .Field("fillMethod", &Image::_fillMethod)
        .Field("fillAmount", &Image::_fillAmount)
        .Field("raycastTarget", &Image::_raycastTarget)
        .Operation("SetFillAmount", &Image::SetFillAmount)
        .Operation("SetSprite", &Image::SetSprite);
}

void Image::SetFillAmount(float amount) {
    _fillAmount = std::isnan(amount) ? 0.f : Clamp01(amount);
}
void Image::SetAlpha(float a) {
    _color.a = std::isnan(a) ? 0.f : Clamp01(a);
}
void Image::Awake() {
    SetFillAmount(_fillAmount);
}

void Text::Describe(TypeBuilder<Text>& t) {
    t.Base<TextLabel>().Field("alignment", &Text::_alignment).Field("raycastTarget", &Text::_raycastTarget);
}

// ---- Controls -----------------------------------------------------------------------------------

void Selectable::Describe(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::_interactable)
        .Operation("Click", &Selectable::Click)
        .Operation("SetInteractable", &Selectable::SetInteractable);
}

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetSceneObject());
}

void Selectable::Click() {
    if (IsInteractable()) OnClick();
}

Selectable* Selectable::At(Vec2 screenPoint) {
    const Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    // Asked on every touch; the list keeps its room from one call to the next.
    static thread_local std::vector<Selectable*> all;
    // The list outlives the call, so the previous call's pointers must be dropped before it is
    // refilled.
    all.clear();
    engine->FindAll(all, false);
    Selectable* best = nullptr;
    int bestOrder = INT_MIN;
    for (Selectable* s : all) {
        // Only the enabled flag is tested, not IsInteractable(), which lets a greyed-out control
        // still be found and hold the touch.
        if (!s->IsEnabled()) continue;
        const RectTransform* rt = s->GetComponent<RectTransform>();
        if (!rt || !CanvasGroup::AllowsRaycasts(s->GetSceneObject())) continue;
        if (!rt->ScreenRect().Contains(screenPoint)) continue;
        const Canvas* c = rt->GetCanvas();
        const int order = c ? c->SortingOrder() : 0;
        // Equal orders replace the earlier find, which relies on FindAll listing controls in
        // hierarchy order. Hits with orders 0, 5, 5, 0 yield the third. Starting from INT_MIN lets
        // a canvas with a negative order win when nothing else is hit.
        if (order >= bestOrder) {  // later in the hierarchy is drawn above
            best = s;
            bestOrder = order;
        }
    }
    return best;
}

void Button::Describe(TypeBuilder<Button>& t) {
    t.Base<Selectable>().Field("onClick", &Button::onClick);
}

void Toggle::Describe(TypeBuilder<Toggle>& t) {
    t.Base<Selectable>()
        .Field("isOn", &Toggle::_isOn)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Operation("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool on) {
    if (_isOn == on) return;
    // Stored before the event, so listeners see the new value in IsOn(), and one that sets the
    // same value again returns at the check above instead of looping.
    _isOn = on;
    onValueChanged.Invoke(on);
}

void InputField::Describe(TypeBuilder<InputField>& t) {
    t.Base<Selectable>()
        .Field("text", &InputField::_text)
        .Field("characterLimit", &InputField::_characterLimit)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Operation("SetText", &InputField::SetText)
        .Operation("EndEdit", &InputField::EndEdit);
}

std::string InputField::Limited(std::string text) const {
    if (_characterLimit <= 0) return text;
    int characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == _characterLimit) {
            text.resize(i);
            break;
        }
    }
    return text;
}

void InputField::SetText(std::string text) {
    // Limited before comparing, so typing past the end of a full field leaves the text equal and
    // raises no event.
    text = Limited(std::move(text));
    if (text == _text) return;
    _text = std::move(text);
    onValueChanged.Invoke(_text);
}

void InputField::SetTextWithoutNotify(std::string text) {
    _text = Limited(std::move(text));
}

void InputField::EndEdit() {
    // Focus is dropped before the event, so a listener that disables the field does not make
    // OnDisable report the text a second time.
    _focused = false;
    onEndEdit.Invoke(_text);
}

void InputField::OnDisable() {
    // Hiding a field while it is edited commits what was typed, as leaving it would.
    if (_focused) EndEdit();
}

// ---- Joystick -----------------------------------------------------------------------------------

void FloatingJoystick::Describe(TypeBuilder<FloatingJoystick>& t) {
    t.Field("handleRange", &FloatingJoystick::_handleRange).Field("deadZone", &FloatingJoystick::_deadZone);
}

Vec2 FloatingJoystick::Direction() const {
    return JoystickState::Deflection();
}

float FloatingJoystick::PixelRange() const {
    const Canvas* c = GetSceneObject().GetComponentInParent<Canvas>();
    const float range = _handleRange > 0 ? _handleRange : 1;
    return range * (c ? c->ScaleFactor() : 1.f);
}

Vec2 FloatingJoystick::HandlePosition() const {
    return _origin + _deflection * PixelRange();
}

void FloatingJoystick::Release() {
    _finger = -1;
    _deflection = {0, 0};
}

void FloatingJoystick::Update() {
    // A held finger is followed first. If it has lifted or vanished, the search below runs in the
    // same call, so another finger landing in that frame can take over at once.
    if (_finger >= 0) {
        const Touch* t = Input::FindTouch(_finger);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
            Release();
        } else {
            Vec2 d = (t->position - _origin) / PixelRange();
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            // Distances are in units of the handle range. At a pixel range of 60, a finger 90
            // pixels to the right gives 1.5 and is cut to (1,0); 30 pixels gives 0.5; 3 pixels
            // gives 0.05, which the default dead zone of 0.1 turns to zero. The deflection is not
            // rescaled past the dead zone, so it starts at about 0.1 there.
            if (length > 1) d /= length;
            _deflection = length < _deadZone ? Vec2{0, 0} : d;
        }
    }
    if (_finger < 0) {
        for (const Touch& t : Input::Touches()) {
            // Only a touch in its first phase qualifies, so a finger that went down on a control,
            // or while another held the stick, does not become the stick by sliding or waiting.
            if (t.phase != TouchPhase::Began || Selectable::At(t.position)) continue;
            _finger = t.fingerId;
            _origin = t.position;
            _deflection = {0, 0};
            break;
        }
    }
    JoystickState::SetTouchDeflection(_deflection, _finger >= 0);
}

void FloatingJoystick::OnDisable() {
    // Clearing the finger and publishing zero here means a stick disabled while held does not
    // leave its last deflection reported, and the same finger is not resumed when it is enabled
    // again.
    Release();
    JoystickState::SetTouchDeflection({0, 0}, false);
}

}  // namespace platform
