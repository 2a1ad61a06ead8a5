#include "game/stacks/MoneyStackSaver.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "game/economy/Amounts.h"
#include "game/foundation/KelvoLogger.h"
#include "game/persistence/SaveJson.h"
#include "game/persistence/SaveManager.h"

namespace {

// How many more notes the pool can hand out: its most, less those out already.
int RoomInPool(const GlobalObjectPool<Demo_MoneyObject>& pool) {
    const auto& inner = pool.InnerPool();
    if (!inner) return 0;
    const int out = inner->CountAll() - inner->CountInactive();
    return std::max(0, inner->MaxSize() - out);
}

// The notes' values as saved, each read checked: a whole number outside what a note can be worth is
// clamped, anything else left out. A hostile pile may hold a million bad entries, so each kind of
// fault is reported once, naming the first and how many more there were.
std::vector<int> ReadNoteValues(const SaveJson::Json& saved, const std::string& key) {
    std::vector<int> values;
    values.reserve(saved.size());
    size_t clamped = 0, refused = 0;
    std::optional<size_t> firstClamped, firstRefused;
    for (size_t i = 0; i < saved.size(); ++i) {
        const SaveJson::Json& entry = saved[i];
        const std::optional<__int128> whole = SaveJson::WholeNumber(entry);
        if (!whole) {
            if (!refused++) firstRefused = i;
            continue;
        }
        if (*whole < 0 || *whole > INT_MAX) {
            if (!clamped++) firstClamped = i;
            values.push_back(*whole < 0 ? 0 : INT_MAX);
            continue;
        }
        values.push_back(static_cast<int>(*whole));
    }
    const auto more = [](size_t count) {
        return count > 1 ? " (and " + std::to_string(count - 1) + " more of its notes)" : std::string();
    };
    if (firstClamped) {
        const SaveJson::Json& entry = saved[*firstClamped];
        SaveJson::ReportOutOfRange("Note " + std::to_string(*firstClamped) +
                                       " of the money pile saved under '" + key + "'" + more(clamped),
                                   entry, SaveJson::Json(*SaveJson::WholeNumber(entry) < 0 ? 0 : INT_MAX));
    }
    if (firstRefused) {
        SaveJson::ReportDropped("Note " + std::to_string(*firstRefused) + " of the money pile saved under '" +
                                key + "'" + more(refused) + " is not a whole number (" +
                                saved[*firstRefused].dump() + "); it is left out");
    }
    return values;
}

}  // namespace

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
    const auto saved = SaveManager::Download<std::optional<SaveJson::Json>>(_saveKey);
    if (!saved) return;
    if (!saved->is_array()) {
        SaveJson::ReportDropped("The money pile saved under '" + _saveKey + "' is not a list of notes (" +
                                saved->type_name() + "); the pile keeps what it started with");
        return;
    }
    auto* pool = Demo_MoneyObjectPool::GetPool();
    if (!pool) {
        KelvoLogger::Error("No money pool to restore the saved money pile from", &GetSceneObject());
        return;
    }
    std::vector<int> values = ReadNoteValues(*saved, _saveKey);

    // Every note is a scene object: a saved pile of a million would take minutes and gigabytes to
    // build, and push the pool past its most. The pile gets as many notes as the pool can hand out;
    // the others' worth goes into those, so the pile still pays what it was worth.
    const size_t room = std::min(values.size(), static_cast<size_t>(RoomInPool(*pool)));
    std::vector<Demo_MoneyObject*> notes;
    notes.reserve(room);
    while (notes.size() < room) {
        Demo_MoneyObject* note = pool->GetObject();
        if (!note) break;  // the pool is spent after all
        notes.push_back(note);
    }
    const size_t kept = notes.size();
    long long surplus = 0;  // at most 32M entries of 2^31 fit a save file's 64 MiB: no overflow
    for (size_t i = kept; i < values.size(); ++i) surplus += values[i];
    if (kept < values.size()) FoldInto(values, kept, surplus);
    for (size_t i = 0; i < kept; ++i) notes[i]->SetValue(values[i]);
    stack->InitializeWithObjects(notes);
}

void MoneyStackSaver::FoldInto(std::vector<int>& values, size_t kept, long long surplus) {
    const size_t saved = values.size();
    long long lost = 0;
    if (kept == 0) {
        // Nothing to put it on: the worth waits in the saver, and goes back into the save with the pile.
        _unrestoredValue = static_cast<int>(std::min<long long>(surplus, INT_MAX));
        lost = surplus - _unrestoredValue;
    } else {
        const long long share = surplus / static_cast<long long>(kept);
        const long long extra = surplus % static_cast<long long>(kept);
        for (size_t i = 0; i < kept; ++i) {
            const long long add = share + (static_cast<long long>(i) < extra ? 1 : 0);
            const int folded = SaturatingAdd(values[i], add);
            lost += add - (static_cast<long long>(folded) - values[i]);
            values[i] = folded;
        }
    }
    values.resize(kept);
    std::string what = "The money pile saved under '" + _saveKey + "' has " + std::to_string(saved) +
                       " notes, more than its pool can hand out (" + std::to_string(kept) +
                       "): the worth of the other " + std::to_string(saved - kept) + " (" +
                       std::to_string(surplus) + ") is ";
    what += kept ? "added to the notes kept" : "kept for the next save";
    // More than any amount of money can hold: the money would stop at its largest anyway.
    if (lost > 0) what += ", except " + std::to_string(lost) + " that no note can hold";
    SaveJson::ReportDropped(what);
}

void MoneyStackSaver::Save() {
    const MoneyStack* stack = _moneyStack.Get();
    if (!stack) return;
    std::vector<int> values;
    values.reserve(stack->GetObjectList().size() + 1);
    if (_unrestoredValue > 0) values.push_back(_unrestoredValue);
    for (const auto& note : stack->GetObjectList())
        if (const Demo_MoneyObject* n = note.Get()) values.push_back(n->Value());
    SaveManager::Upload(_saveKey, values);
}
