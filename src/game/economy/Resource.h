#pragma once
// A countable quantity the player owns (money, experience, prisoners). The identity comes from the
// configuration; the amount exists only at run time and is restored from the save by the resource
// system. Every change of the amount goes through SetAmount, which notifies the listeners.
#include <string>

#include "platform/core/Asset.h"
#include "platform/events/Event.h"
#include "platform/reflect/TypeRegistry.h"

class Resource : public platform::Asset {
public:
    // Raised with the new amount after every real change.
    platform::Event<int> AmountChanged;

    const std::string& Id() const { return _id; }
    // The sprite name of the resource's icon.
    const std::string& Icon() const { return _icon; }
    const std::string& DisplayName() const { return _displayName; }
    int StartingAmount() const { return _startingAmount; }

    int Amount() const { return _amount; }
    // No bound is applied (negative amounts are stored too); spending code checks the amount first.
    // Setting the current amount again is no change: no event, so the save is not marked dirty.
    void SetAmount(int value);

    // Sets the amount silently and drops every listener. The resources outlive the scenes, so this is
    // also what sheds the listeners of a previous scene after a reload.
    void InitializeValue(int amount);
    void InitializeValue() { InitializeValue(_startingAmount); }

    // The bookkeeping since the amount was last initialised (the save loaded): the amount then, and
    // the sums of the rises and of the falls after it, so gained - spent == Amount() - initial.
    int InitialAmount() const { return _initialAmount; }
    long long Gained() const { return _gained; }
    long long Spent() const { return _spent; }

    static void Describe(platform::TypeBuilder<Resource>& t) {
        t.Field("_icon", &Resource::_icon)
            // The id keys the saved amount, so two resources must not share one.
            .Field("_id", &Resource::_id, platform::Unique)
            .Field("_displayName", &Resource::_displayName)
            // Amounts are ints: a start near their limit would overflow with the first earnings.
            .Field("_startingAmount", &Resource::_startingAmount, platform::FieldRange{0, 1000000000});
    }

private:
    std::string _icon;
    std::string _id;
    std::string _displayName;
    int _startingAmount = 0;
    int _amount = 0;
    int _initialAmount = 0;
    long long _gained = 0;
    long long _spent = 0;
};
