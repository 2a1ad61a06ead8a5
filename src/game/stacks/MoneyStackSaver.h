#pragma once
// Saves and restores the notes lying in a money pile: a JSON array of the notes' values, in the
// pile's order. Restored notes are placed at once, without animation or events. Without a saved
// entry the pile keeps whatever it started with.
#include <string>
#include <vector>

#include "game/stacks/Demo_MoneyObject.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class MoneyStackSaver : public platform::Behaviour {
public:
    void Start() override;
    void OnDestroy() override;
    void Load();
    void Save();

    void Configure(std::string saveKey, MoneyStack* moneyStack) {
        _saveKey = std::move(saveKey);
        _moneyStack.Reset(moneyStack);
    }
    const std::string& SaveKey() const { return _saveKey; }
    MoneyStack* Stack() const { return _moneyStack.Get(); }

    static void Describe(platform::TypeBuilder<MoneyStackSaver>& t) {
        t.Field("_saveKey", &MoneyStackSaver::_saveKey).Field("_moneyStack", &MoneyStackSaver::_moneyStack);
    }

private:
    std::string _saveKey;
    platform::Ref<MoneyStack> _moneyStack;
};
