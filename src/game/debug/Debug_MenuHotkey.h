#pragma once
// Opens and closes the debug menu from the keyboard (F1) by flipping the toggle that shows it, so the
// key and the corner button always agree.
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Selectable.h"

class Debug_MenuHotkey : public platform::Behaviour {
public:
    void Update() override;

    static void Describe(platform::TypeBuilder<Debug_MenuHotkey>& t) {
        t.Field("_toggle", &Debug_MenuHotkey::_toggle, platform::Required);
    }

private:
    platform::Ref<platform::Toggle> _toggle;
};
