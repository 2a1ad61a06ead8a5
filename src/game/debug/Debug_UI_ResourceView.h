#pragma once
// One row of the debug menu's resources tab: the resource's icon (and name), the amount to add as
// typed, and the add button, whose onClick calls AddResource. Every change of the typed text is
// remembered by the menu.
#include <string>

#include "game/economy/Resource.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

class Debug_UI_Menu;

class Debug_UI_ResourceView : public platform::Behaviour {
public:
    // Shows `resource` with the amount the menu remembers for it.
    void Initialize(Resource* resource, Debug_UI_Menu* menu);
    void Start() override;
    void OnDestroy() override;

    void SaveDebugValue(std::string text);
    // Adds the typed whole number to the resource (a negative one takes away); any other text does
    // nothing. The amount stops at the ends of the int range rather than wrapping.
    void AddResource();

    Resource* GetResource() const { return _resource.Get(); }
    platform::InputField* AmountInput() const { return _amountInput.Get(); }

    static void Describe(platform::TypeBuilder<Debug_UI_ResourceView>& t);

private:
    platform::Ref<platform::Image> _resourceIcon;
    platform::Ref<platform::TextLabel> _resourceName;
    platform::Ref<platform::InputField> _amountInput;
    platform::Ref<Resource> _resource;
    platform::Ref<Debug_UI_Menu> _debugMenu;
};
