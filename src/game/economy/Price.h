#pragma once
// A price: an amount of one resource. A small value, copied freely.
#include "game/economy/Resource.h"
#include "platform/core/Object.h"
#include "platform/reflect/TypeRegistry.h"

class Price {
public:
    Price() = default;
    Price(::Resource* resource, int amount) : _resource(resource), _amount(amount) {}

    ::Resource* Resource() const { return _resource.Get(); }
    int Amount() const { return _amount; }
    // True when the resource holds at least the amount (exactly the amount is enough). A price without
    // a resource can never be paid.
    bool CanAfford() const;

    static void Describe(platform::TypeBuilder<Price>& t) {
        // A negative price would pay the buyer.
        t.Field("_resource", &Price::_resource)
            .Field("_amount", &Price::_amount, platform::FieldRange{0, 1000000000});
    }

private:
    platform::Ref<::Resource> _resource;
    int _amount = 0;
};
