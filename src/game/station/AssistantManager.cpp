/*
 * Keeps the lists of station places and draws a random entry from one on request. Pick and give
 * tables enter themselves through the manager's instance when enabled and leave when disabled, so
 * a search sees only what is listed at that moment. The three kinds share the same two helpers for
 * removal and for the draw.
 */
#include "game/station/AssistantManager.h"

#include <algorithm>

#include "game/foundation/ListExtensions.h"
#include "game/station/ExchangeTable.h"

namespace {

// Matches by address and takes out one entry only: removing A from [A, B, A] leaves [B, A].
template <class T>
void RemoveFirst(std::vector<platform::Ref<T>>& list, T* place) {
    auto it = std::find_if(list.begin(), list.end(),
                           [place](const platform::Ref<T>& r) { return r.Get() == place; });
    // A place that was not listed leaves the list as it is; erasing at end() would be undefined.
    if (it != list.end()) list.erase(it);
}

template <class T>
T* PickAny(const std::vector<platform::Ref<T>>& list) {
    auto chosen = ListExtentions::RandomElement(list);
    return chosen ? chosen->Get() : nullptr;
}

}  // namespace

void PickTable::Describe(platform::TypeBuilder<PickTable>& t) {
    t.Field("PickPoint", &PickTable::_pickPoint);
}

// With no manager at this moment the table stays unlisted until it is next enabled.
void PickTable::OnEnable() {
    if (AssistantManager* manager = AssistantManager::Instance()) manager->RegisterPickTable(this);
}

void PickTable::OnDisable() {
    if (AssistantManager* manager = AssistantManager::Instance()) manager->UnregisterPickTable(this);
}

void GiveTable::Describe(platform::TypeBuilder<GiveTable>& t) {
    t.Field("DropPoint", &GiveTable::_dropPoint);
}

void GiveTable::OnEnable() {
    if (AssistantManager* manager = AssistantManager::Instance()) manager->RegisterGiveTable(this);
}

void GiveTable::OnDisable() {
    if (AssistantManager* manager = AssistantManager::Instance()) manager->UnregisterGiveTable(this);
}

void AssistantManager::Describe(platform::TypeBuilder<AssistantManager>&) {}

// Every entry counts in the draw, so a table listed twice is twice as likely: in [A, A, B] A comes
// up two times in three.
void AssistantManager::RegisterPickTable(PickTable* table) {
    if (table) _pickTables.emplace_back(table);
}
void AssistantManager::UnregisterPickTable(PickTable* table) {
    RemoveFirst(_pickTables, table);
}
void AssistantManager::RegisterExchangeTable(ExchangeTable* table) {
    if (table) _exchangeTables.emplace_back(table);
}
void AssistantManager::UnregisterExchangeTable(ExchangeTable* table) {
    RemoveFirst(_exchangeTables, table);
}
void AssistantManager::RegisterGiveTable(GiveTable* table) {
    if (table) _giveTables.emplace_back(table);
}
void AssistantManager::UnregisterGiveTable(GiveTable* table) {
    RemoveFirst(_giveTables, table);
}

// Draws anew at each call, so two calls in a row may give different tables; a caller that needs
// one table throughout has to keep the result.
PickTable* AssistantManager::FindPickTable() const {
    return PickAny(_pickTables);
}
ExchangeTable* AssistantManager::FindExchangeTable() const {
    return PickAny(_exchangeTables);
}
GiveTable* AssistantManager::FindGiveTable() const {
    return PickAny(_giveTables);
}
