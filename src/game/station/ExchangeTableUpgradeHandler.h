#pragma once
// A table's bought level (its capacity and look), kept in the save under the handler's own key, and
// the two small displays on a table: the "waiting/capacity" label and the repair progress fill.
#include <string>
#include <vector>

#include "game/persistence/UnlockableObject.h"
#include "game/station/ExchangeTable.h"
#include "platform/render/TextLabel.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

class ExchangeTableUpgradeHandler : public platform::Behaviour {
public:
    struct ExchangeTableUpgrade {
        int capacity = 0;
        platform::Ref<platform::SceneObject> meshObject;
        // Unlocked when the table reaches this level; may be empty.
        platform::Ref<UnlockableObject> unlockableObject;

        static void Describe(platform::TypeBuilder<ExchangeTableUpgrade>& t) {
            // The table's capacity at this level: at 0 the table takes no shields while at this level.
            t.Field("capacity", &ExchangeTableUpgrade::capacity, platform::FieldRange{0, 10000})
                .Field("meshObject", &ExchangeTableUpgrade::meshObject)
                .Field("unlockableObject", &ExchangeTableUpgrade::unlockableObject)
                .Validate([](const ExchangeTableUpgrade& level, platform::Validation& v) {
                    if (level.capacity == 0)
                        v.Warning("capacity", "at this level the table takes no shields");
                });
        }
    };

    static void Describe(platform::TypeBuilder<ExchangeTableUpgradeHandler>& t);

    void Start() override { Load(); }
    // The saved level (0 when none is saved), read checked. One past the top of the list is clamped
    // to the top; one that cannot be read (not a whole number, below 0, missing while levels were
    // bought) gives the highest level the table knows: the top level whose unlockable is unlocked,
    // else the level it already has. Either is logged and written back.
    void Load();
    void SetUpTable();
    // Called by the purchase of a table level.
    void Upgrade(int upgradeToLevel);

    int CurrentLevel() const { return _currentLevel; }
    const std::string& SaveKey() const { return _saveKey; }

private:
    bool HasLevel(int level) const;
    // The highest level whose unlockable is unlocked, or -1.
    int HighestUnlockedLevel() const;

    std::string _saveKey;
    platform::Ref<ExchangeTable> _exchangeTable;
    int _currentLevel = 0;
    std::vector<ExchangeTableUpgrade> _upgrades;
};

class ExchangeTableCapacityUI : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<ExchangeTableCapacityUI>& t);
    // "waiting/capacity"; the scene calls it on the table's OnStateChanged.
    void UpdateUI();

private:
    platform::Ref<ExchangeTable> _exchangeTable;
    platform::Ref<platform::TextLabel> _text;
};

class ExchangeTableRepairUI : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<ExchangeTableRepairUI>& t);
    // Hidden until the scene shows it for a repair.
    void Start() override { GetSceneObject().SetActive(false); }
    void StartFill(float seconds);
    void ResetFill();

private:
    platform::Ref<platform::Image> fillImage;
    platform::Tween _fill;
};
