#include "game/demo/Demo_NewGameMoneyPile.h"

#include <optional>

#include "game/foundation/KelvoLogger.h"
#include "game/persistence/SaveManager.h"

void Demo_NewGameMoneyPile::Start() {
    const MoneyStackSaver* saver = _moneyStackSaver.Get();
    MoneyStack* stack = saver ? saver->Stack() : nullptr;
    if (!stack) {
        KelvoLogger::Warning("The new game money pile needs the saver of a money stack", &GetSceneObject());
        return;
    }
    // The saver reads the same key at its own start; whichever starts first, the pile is filled once.
    if (SaveManager::Download<std::optional<std::vector<int>>>(saver->SaveKey())) return;
    auto* pool = Demo_MoneyObjectPool::GetPool();
    if (!pool) {
        KelvoLogger::Error("No money pool to lay the starting notes from", &GetSceneObject());
        return;
    }
    std::vector<Demo_MoneyObject*> notes;
    notes.reserve(_noteValues.size());
    for (int value : _noteValues) {
        Demo_MoneyObject* note = pool->GetObject();
        if (!note) continue;
        note->SetValue(value);
        notes.push_back(note);
    }
    stack->InitializeWithObjects(notes);
}

int Demo_NewGameMoneyPile::TotalValue() const {
    int total = 0;
    for (int v : _noteValues) total += v;
    return total;
}
