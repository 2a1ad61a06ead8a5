#pragma once
// The contracts every source and receiver of carried objects follows: stacks, hands, pickers,
// absorbers, tables and money sources all hand objects to each other through these.
#include "platform/core/InlineFunction.h"
#include "platform/events/Event.h"
#include "platform/tween/Tween.h"

namespace platform {
class Transform;
}

// Gives objects away one at a time.
template <class TObject>
class IObjectSource {
public:
    virtual ~IObjectSource() = default;
    // Nothing when empty. Check HasObject() first.
    virtual TObject* GetObject() = 0;
    virtual bool HasObject() = 0;
    // Raised whenever one object leaves the source.
    virtual platform::Event<TObject*>& OnGiveObject() = 0;
};

template <class TObject>
class IObjectReceiver {
public:
    virtual ~IObjectReceiver() = default;
    virtual void ReceiveObject(TObject* newObject) = 0;
};

// A receiver whose reception takes time (the object travels first).
template <class TObject>
class IDelayedObjectReceiver {
public:
    virtual ~IDelayedObjectReceiver() = default;
    virtual platform::Event<TObject*>& OnObjectReceiveBegin() = 0;
    virtual platform::Event<TObject*>& OnObjectReceiveComplete() = 0;
};

// What runs when a flight lands. Objects are handed over every few frames, so the action is kept inline:
// two Refs (a stack and the object, say) fit.
using AnimationAction = platform::InlineFunction<void()>;

// An object that carries at most one flight at a time.
class IAnimatedObject {
public:
    virtual ~IAnimatedObject() = default;
    // Moves under a new parent without a visible jump and cancels the running flight.
    virtual void Reparent(platform::Transform* newParent) = 0;
    // Adopts a flight the caller built; any earlier flight must have been cancelled first.
    virtual void BeginAnimation(platform::Tween tween, AnimationAction onComplete) = 0;
    // complete: jump to the end and run the completion action; otherwise stop where it is, silently.
    virtual void CancelAnimation(bool complete) = 0;
    virtual bool IsAnimating() = 0;
};
