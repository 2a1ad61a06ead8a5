#pragma once
// Anything that reports a progress from 0 to 1 (the progress zones). Listeners subscribe a callback
// under an (owner, key) pair and remove it with the same pair; an owner may hold several callbacks on
// one event as long as their keys differ.
//
// An implementer keeps one code event per notification and forwards to it:
//
//   class ProgressTrigger : public BaseEventListener, public IProgressEvents {
//   public:
//       platform::Event<> OnProgressBegin;
//       void SubscribeOnProgressBegin(const void* owner, const void* key, Callback callback) override {
//           OnProgressBegin.Subscribe(owner, key, std::move(callback));
//       }
//       void UnsubscribeOnProgressBegin(const void* owner, const void* key) override {
//           OnProgressBegin.Unsubscribe(owner, key);
//       }
//       ...
//   };
//
// Subscriptions made this way are not tied to the owner's lifetime, so listeners must unsubscribe
// (BaseEventListener does so at the end of its subscription span).
#include <functional>

class IProgressEvents {
public:
    using Callback = std::function<void()>;
    // Receives a progress value: the new progress for a change, the lost progress for a cancel.
    using ProgressCallback = std::function<void(float)>;

    virtual ~IProgressEvents() = default;

    virtual void SubscribeOnProgressBegin(const void* owner, const void* key, Callback callback) = 0;
    virtual void UnsubscribeOnProgressBegin(const void* owner, const void* key) = 0;
    virtual void SubscribeOnProgressComplete(const void* owner, const void* key, Callback callback) = 0;
    virtual void UnsubscribeOnProgressComplete(const void* owner, const void* key) = 0;
    virtual void SubscribeOnProgressChange(const void* owner, const void* key, ProgressCallback callback) = 0;
    virtual void UnsubscribeOnProgressChange(const void* owner, const void* key) = 0;
    virtual void SubscribeOnProgressCancel(const void* owner, const void* key, ProgressCallback callback) = 0;
    virtual void UnsubscribeOnProgressCancel(const void* owner, const void* key) = 0;
};
