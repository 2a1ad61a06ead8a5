#pragma once
// A volume that reports who enters and leaves it. Listeners subscribe to the two code events;
// the argument is the scene object that owns the touching collision shape.
#include "platform/events/Event.h"

template <class T>
class ITrigger {
public:
    virtual ~ITrigger() = default;
    virtual platform::Event<T>& OnEnter() = 0;
    virtual platform::Event<T>& OnExit() = 0;
};
