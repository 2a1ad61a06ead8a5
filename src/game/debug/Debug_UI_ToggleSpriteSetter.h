#pragma once
// Shows a toggle's state in a picture: _image gets _onSprite while the toggle on its object is on,
// _offSprite while it is off.
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

class Debug_UI_ToggleSpriteSetter : public platform::Behaviour {
public:
    void Start() override;
    void OnDestroy() override;
    void SetCorrectSprite(bool value);

    static void Describe(platform::TypeBuilder<Debug_UI_ToggleSpriteSetter>& t) {
        t.Field("_image", &Debug_UI_ToggleSpriteSetter::_image, platform::Required)
            .Field("_onSprite", &Debug_UI_ToggleSpriteSetter::_onSprite)
            .Field("_offSprite", &Debug_UI_ToggleSpriteSetter::_offSprite)
            .Operation("SetCorrectSprite", &Debug_UI_ToggleSpriteSetter::SetCorrectSprite);
    }

private:
    platform::Ref<platform::Image> _image;
    std::string _onSprite;
    std::string _offSprite;
    platform::Ref<platform::Toggle> _toggle;
};
