#pragma once
// Saves and restores the notes lying in a money pile: a JSON array of the notes' values, in the
// pile's order. Restored notes are placed at once, without animation or events. Without a saved
// entry the pile keeps whatever it started with.
//
// A pile restores no more notes than the money pool can hand out; the worth of the others is added
// to the notes it keeps, so the pile is worth what was saved and the next save holds it folded.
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
        t.Field("_saveKey", &MoneyStackSaver::_saveKey, platform::Required)
            .Field("_moneyStack", &MoneyStackSaver::_moneyStack, platform::Required);
    }

private:
    // Adds the worth of the notes past `kept` to the first `kept` values, as evenly as they hold it,
    // and drops the others; reports it once.
    void FoldInto(std::vector<int>& values, size_t kept, long long surplus);

    std::string _saveKey;
    platform::Ref<MoneyStack> _moneyStack;
    // The worth of a saved pile that no note could be had for at load; saved back with the pile.
    int _unrestoredValue = 0;
};
