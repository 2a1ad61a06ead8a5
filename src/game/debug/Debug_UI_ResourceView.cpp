/*
 * Ties an input field to one resource and to the menu's remembered amounts. Initialize stores both
 * references and fills the field, Start begins listening, and from then on each edit is put into
 * the menu's SaveData and saved. The text is parsed only when AddResource runs, so unfinished or
 * invalid text is still remembered but adds nothing.
 */
#include "game/debug/Debug_UI_ResourceView.h"

#include "game/debug/Debug_UI_Menu.h"
#include "game/economy/Amounts.h"

void Debug_UI_ResourceView::Describe(platform::TypeBuilder<Debug_UI_ResourceView>& t) {
    t.Field("_resourceIcon", &Debug_UI_ResourceView::_resourceIcon)
        .Field("_resourceName", &Debug_UI_ResourceView::_resourceName)
        .Field("_amountInput", &Debug_UI_ResourceView::_amountInput, platform::Required)
        .Field("_resource", &Debug_UI_ResourceView::_resource)
        .Field("_debugMenu", &Debug_UI_ResourceView::_debugMenu)
        .Operation("AddResource", &Debug_UI_ResourceView::AddResource);
}

void Debug_UI_ResourceView::Initialize(Resource* resource, Debug_UI_Menu* menu) {
    _debugMenu.Reset(menu);
    platform::InputField* input = _amountInput.Get();
    if (menu && resource && input) {
        const auto& amounts = menu->SaveData.ResourcesAddAmounts;
        // Without a remembered entry the field keeps the text it was copied with. Filling it
        // without a notification avoids treating the restored text as an edit.
        if (auto it = amounts.find(resource->Id()); it != amounts.end())
            input->SetTextWithoutNotify(it->second);
    }
    _resource.Reset(resource);
    if (!resource) return;
    if (platform::Image* icon = _resourceIcon.Get()) icon->SetSprite(resource->Icon());
    // The id stands in when the resource has no display name, so the row can still be told apart.
    if (platform::TextLabel* name = _resourceName.Get())
        name->SetText(resource->DisplayName().empty() ? resource->Id() : resource->DisplayName());
}

void Debug_UI_ResourceView::Start() {
    if (platform::InputField* input = _amountInput.Get())
        input->onValueChanged.AddListener(this, &Debug_UI_ResourceView::SaveDebugValue);
}

void Debug_UI_ResourceView::OnDestroy() {
    // Removes the same object and method pair that Start added, so the field no longer calls a
    // destroyed row.
    if (platform::InputField* input = _amountInput.Get())
        input->onValueChanged.RemoveListener(this, &Debug_UI_ResourceView::SaveDebugValue);
}

void Debug_UI_ResourceView::SaveDebugValue(std::string text) {
    Debug_UI_Menu* menu = _debugMenu.Get();
    const Resource* resource = _resource.Get();
    if (!menu || !resource) return;
    // Keyed by the resource's id, the same key Initialize looks up, and stored exactly as typed.
    menu->SaveData.ResourcesAddAmounts[resource->Id()] = std::move(text);
    menu->Save();
}

void Debug_UI_ResourceView::AddResource() {
    Resource* resource = _resource.Get();
    const platform::InputField* input = _amountInput.Get();
    if (!resource || !input) return;
    const std::optional<int> amount = Debug_UI_Menu::ParseInt(input->Text());
    if (!amount) return;
    // The sum goes through AddAmount, which keeps it within the int range: an amount of 50 with
    // "-20" typed becomes 30.
    resource->SetAmount(AddAmount(resource->Amount(), *amount, "the resource " + resource->Id(), resource));
}
