/*
 * Changes a resource's amount and keeps the totals of its rises and falls.
 */
#include "game/economy/Resource.h"

void Resource::SetAmount(int value) {
    if (value == _amount) return;
    const long long change = static_cast<long long>(value) - _amount;
    if (change > 0)
        _gained += change;
    else
        _spent -= change;
    // Stored before the event, so a listener that reads Amount() already sees the new value.
    _amount = value;
    AmountChanged.Invoke(value);
}

void Resource::InitializeValue(int amount) {
    _amount = amount;
    _initialAmount = amount;
    _gained = _spent = 0;
    AmountChanged.Clear();
}
