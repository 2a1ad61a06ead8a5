#pragma once
// Lays the starting notes of a saved money pile on a new game only: when the pile's saver has nothing
// under its key yet, the pile is filled with notes of the listed values at start. Once the pile has
// been saved (emptied or not), its saver restores it and this component adds nothing, so money picked
// up from the pile is never handed out twice.
//
//   {"type": "Demo_NewGameMoneyPile", "_moneyStackSaver": {"ref": "Pile"}, "_noteValues": [100, 100]}
#include <vector>

#include "game/stacks/MoneyStackSaver.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class Demo_NewGameMoneyPile : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Demo_NewGameMoneyPile>& t) {
        t.Field("_moneyStackSaver", &Demo_NewGameMoneyPile::_moneyStackSaver, platform::Required)
            .Field("_noteValues", &Demo_NewGameMoneyPile::_noteValues);
    }

    void Start() override;

    int TotalValue() const;

protected:
    platform::Ref<MoneyStackSaver> _moneyStackSaver;
    std::vector<int> _noteValues;
};
