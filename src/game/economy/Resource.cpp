#include "game/economy/Resource.h"

void Resource::SetAmount(int value) {
    if (value == _amount) return;
    _amount = value;
    AmountChanged.Invoke(value);
}

void Resource::InitializeValue(int amount) {
    _amount = amount;
    AmountChanged.Clear();
}
