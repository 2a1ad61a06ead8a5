#pragma once
// Overlay controls the player presses: buttons, toggles and text fields. A control reacts only while
// it is interactable, active and enabled, and no transparency group above it forbids interaction.
//
// Touches reach controls through the presentation system: a touch that begins and ends on the same
// control clicks it (the topmost one: later in the hierarchy, or on a canvas with a higher sorting
// order). Tests call Click() directly; it behaves like that tap.
#include <string>

#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"
#include "platform/math/Math.h"

namespace platform {

template <class T>
class TypeBuilder;

class Selectable : public Behaviour {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    // Interactable, active and enabled, and allowed by the groups above.
    bool IsInteractable() const;

    // A tap on the control.
    void Click();

    // The topmost control whose rectangle holds the screen point and that touches may reach
    // (raycasts not blocked off by a group), or null. Interactable or not: a disabled button still
    // catches the touch, so the joystick does not start under it.
    static Selectable* At(Vec2 screenPoint);

    static void Describe(TypeBuilder<Selectable>& t);

protected:
    virtual void OnClick() = 0;

private:
    bool _interactable = true;
};

class Button : public Selectable {
public:
    SceneEvent<> onClick;

    static void Describe(TypeBuilder<Button>& t);

protected:
    void OnClick() override { onClick.Invoke(); }
};

class Toggle : public Selectable {
public:
    SceneEvent<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { _isOn = on; }

    static void Describe(TypeBuilder<Toggle>& t);

protected:
    void OnClick() override { SetIsOn(!_isOn); }

private:
    bool _isOn = true;
};

// A one-line text field. A tap focuses it; the text changes through SetText (the window's text
// input, or code); EndEdit (enter, focus lost) reports the final text.
class InputField : public Selectable {
public:
    SceneEvent<std::string> onValueChanged;
    SceneEvent<std::string> onEndEdit;

    const std::string& Text() const { return _text; }
    // Cut to characterLimit characters (UTF-8 aware; 0: no limit); raises onValueChanged when the
    // text changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit) { _characterLimit = limit < 0 ? 0 : limit; }

    bool IsFocused() const { return _focused; }
    // Ends editing: drops the focus and raises onEndEdit with the text (even if the field was not
    // focused, so code can commit a value it set).
    void EndEdit();

    void OnDisable() override;

    static void Describe(TypeBuilder<InputField>& t);

protected:
    void OnClick() override { _focused = true; }

private:
    std::string Limited(std::string text) const;

    std::string _text;
    int _characterLimit = 0;
    bool _focused = false;
};

}  // namespace platform
