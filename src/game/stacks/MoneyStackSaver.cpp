#include "game/stacks/MoneyStackSaver.h"

#include <optional>

#include "game/foundation/KelvoLogger.h"
#include "game/persistence/SaveManager.h"

void MoneyStackSaver::Start() {
    SaveManager::OnUpload.Subscribe(this, &MoneyStackSaver::Save);
    Load();
}

void MoneyStackSaver::OnDestroy() {
    SaveManager::OnUpload.Unsubscribe(this, &MoneyStackSaver::Save);
}

void MoneyStackSaver::Load() {
    MoneyStack* stack = _moneyStack.Get();
    if (!stack) {
        KelvoLogger::Warning("The money stack saver has no money stack", &GetSceneObject());
        return;
    }
    const auto values = SaveManager::Download<std::optional<std::vector<int>>>(_saveKey);
    if (!values) return;
    auto* pool = Demo_MoneyObjectPool::GetPool();
    if (!pool) {
        KelvoLogger::Error("No money pool to restore the saved money pile from", &GetSceneObject());
        return;
    }
    std::vector<Demo_MoneyObject*> notes;
    notes.reserve(values->size());
    for (int value : *values) {
        Demo_MoneyObject* note = pool->GetObject();
        if (!note) continue;
        note->SetValue(value);
        notes.push_back(note);
    }
    stack->InitializeWithObjects(notes);
}

void MoneyStackSaver::Save() {
    const MoneyStack* stack = _moneyStack.Get();
    if (!stack) return;
    std::vector<int> values;
    values.reserve(stack->GetObjectList().size());
    for (const auto& note : stack->GetObjectList())
        if (const Demo_MoneyObject* n = note.Get()) values.push_back(n->Value());
    SaveManager::Upload(_saveKey, values);
}
