#pragma once
// What displays, the save handler and analytics see of a collector that is paid in value (the
// purchase pads).
#include "platform/events/Event.h"

class IValueCollector {
public:
    virtual ~IValueCollector() = default;

    // The first source arrived.
    virtual platform::Event<>& OnCollectStarted() = 0;
    // The last source left, or the collection completed.
    virtual platform::Event<>& OnCollectEnded() = 0;
    // Value that has just arrived.
    virtual platform::Event<int>& OnValueReceived() = 0;
    // The progress changed (the value asked for, before it is limited to the price).
    virtual platform::Event<int>& OnCollectAmountChanged() = 0;
    // The price is paid.
    virtual platform::Event<>& OnCollectCompleted() = 0;

    // Restores progress without animation; a completed price whose completion was not reported yet
    // is reported now.
    virtual void Initialize(int value, bool hasInvokedCollectCompletedEvent) = 0;

    virtual int RemainingValue() const = 0;
    virtual int PendingValue() const = 0;
    virtual int NeededValue() const = 0;
    virtual int CurrentValue() const = 0;
    virtual int RemainingValueIncludingPending() const = 0;
    virtual int CurrentValueIncludingPending() const = 0;
    virtual bool IsCollectedIncludingPending() const = 0;
    virtual bool IsCollected() const = 0;
};
