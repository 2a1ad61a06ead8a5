/*
 * Checks whether a resource's current amount covers a price.
 */
#include "game/economy/Price.h"

bool Price::CanAfford() const {
    const ::Resource* resource = _resource.Get();
    return resource && resource->Amount() >= _amount;
}
