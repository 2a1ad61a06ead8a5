/*
 * Totals a handed-over pile, credits the sum to the money resource and shows it as floating text
 * before the base picker takes the notes.
 */
#include "game/stacks/Demo_MoneyObjectPicker.h"

#include "game/economy/Amounts.h"
#include "game/foundation/GameplayEvents.h"
#include "game/presentation/PlayableManager.h"
#include "game/presentation/PlayableTextFadeAway.h"

void Demo_MoneyObjectPicker::Pickup(std::vector<Demo_MoneyObject*> objects) {
    if (objects.empty()) return;
    // Summed wide: a pile of notes worth the most an int holds must not wrap into a debt.
    long long amount = 0;
    for (const Demo_MoneyObject* note : objects) {
        // Null entries add no worth and raise no event, but stay in the list given to the base
        // picker.
        if (!note) continue;
        amount += note->Value();
        GameplayEvents::Get().OnNotePickedUp.Invoke();
    }
    if (Resource* money = _moneyResource.Get())
        money->SetAmount(AddAmount(money->Amount(), amount, "the money", &GetSceneObject()));
    // The wide sum is clamped to fit an int, so 3000000000 shows as 2147483647.
    StartAnimation(SaturatingAdd(0, amount));
    PooledObjectPicker::Pickup(std::move(objects));
}

void Demo_MoneyObjectPicker::StartAnimation(int amount) {
    auto pool = PlayableManager::GetPool("fade_text");
    if (!pool) return;
    if (auto* text = pool->GetObject<PlayableTextFadeAway>())
        text->Play(GetTransform().Position() + platform::Vec3(0, 2, 0), "+" + std::to_string(amount));
}
