#pragma once
// Where assistants go: the places of the station that hand out broken shields (pick tables), repair
// them (exchange tables) and take restored ones (give tables). Each place is listed while it is
// enabled, so a table bought later becomes a destination from then on and a switched-off one is no
// longer chosen.
#include <vector>

#include "game/foundation/Singleton.h"
#include "platform/reflect/TypeRegistry.h"

class ExchangeTable;

// Where a broken-shield taker stands to be served by the giving counter.
class PickTable : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<PickTable>& t);

    void OnEnable() override;
    void OnDisable() override;

    platform::Transform* PickPoint() const { return _pickPoint.Get(); }
    void SetPickPoint(platform::Transform* point) { _pickPoint.Reset(point); }

private:
    platform::Ref<platform::Transform> _pickPoint;
};

// Where a restored-shield provider stands to hand shields to the receiving counter.
class GiveTable : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<GiveTable>& t);

    void OnEnable() override;
    void OnDisable() override;

    platform::Transform* DropPoint() const { return _dropPoint.Get(); }
    void SetDropPoint(platform::Transform* point) { _dropPoint.Reset(point); }

private:
    platform::Ref<platform::Transform> _dropPoint;
};

class AssistantManager : public Singleton<AssistantManager> {
public:
    static void Describe(platform::TypeBuilder<AssistantManager>& t);
    static AssistantManager* Instance() { return InstanceOrNull(); }

    // Registering appends (twice registered is listed twice); unregistering removes the first
    // occurrence.
    void RegisterPickTable(PickTable* table);
    void UnregisterPickTable(PickTable* table);
    void RegisterExchangeTable(ExchangeTable* table);
    void UnregisterExchangeTable(ExchangeTable* table);
    void RegisterGiveTable(GiveTable* table);
    void UnregisterGiveTable(GiveTable* table);

    // One registered place of the kind, uniformly at random; nothing when none is registered.
    PickTable* FindPickTable() const;
    ExchangeTable* FindExchangeTable() const;
    GiveTable* FindGiveTable() const;

    const std::vector<platform::Ref<ExchangeTable>>& ExchangeTables() const { return _exchangeTables; }
    const std::vector<platform::Ref<PickTable>>& PickTables() const { return _pickTables; }
    const std::vector<platform::Ref<GiveTable>>& GiveTables() const { return _giveTables; }

private:
    std::vector<platform::Ref<ExchangeTable>> _exchangeTables;
    std::vector<platform::Ref<PickTable>> _pickTables;
    std::vector<platform::Ref<GiveTable>> _giveTables;
};
