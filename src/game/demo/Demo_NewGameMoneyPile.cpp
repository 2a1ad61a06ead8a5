#include "game/demo/Demo_NewGameMoneyPile.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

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
    // The value of the notes the pool could not make (it has every note out) goes onto the notes made,
    // so the pile holds the money it was meant to.
    int64_t unmade = 0;
    for (int value : _noteValues) {
        Demo_MoneyObject* note = pool->GetObject();
        if (!note) {
            unmade += value;
            continue;
        }
        note->SetValue(value);
        notes.push_back(note);
    }
    for (auto it = notes.rbegin(); it != notes.rend() && unmade != 0; ++it) {
        const int64_t total = static_cast<int64_t>((*it)->Value()) + unmade;
        const int64_t kept =
            std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        (*it)->SetValue(static_cast<int>(kept));
        unmade = total - kept;
    }
    if (unmade != 0) {
        KelvoLogger::Error("The money pool made too few starting notes to hold " + std::to_string(unmade) +
                               " of the pile's money",
                           &GetSceneObject());
    }
    stack->InitializeWithObjects(notes);
}

int Demo_NewGameMoneyPile::TotalValue() const {
    int total = 0;
    for (int v : _noteValues) total += v;
    return total;
}
