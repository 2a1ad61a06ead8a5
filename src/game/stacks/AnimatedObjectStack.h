#pragma once
// A stack whose incoming objects fly into their slots. The object is counted (and can be taken out
// again) from the moment it is received; OnObjectReceiveComplete reports its landing. Optional
// decorations: a pulse of the whole pile and an effect when an object lands or leaves.
#include <memory>
#include <string>

#include "game/presentation/PlayableManager.h"
#include "game/presentation/SharedAnimationBase.h"
#include "game/stacks/ObjectStackBase.h"
#include "game/stacks/ObjectTravelAnimationSettings.h"

template <class TObject>
class AnimatedObjectStack : public ObjectStackBase<TObject>,
                            public ITransformHolder,
                            public IDelayedObjectReceiver<TObject> {
    using Base = ObjectStackBase<TObject>;

public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        Base::DescribeFields(t);
        t.Field("_receiveAnimationSettings", &AnimatedObjectStack::_receiveAnimationSettings)
            .Field("_receivePulseAnimation", &AnimatedObjectStack::_receivePulseAnimation)
            .Field("_givePulseAnimation", &AnimatedObjectStack::_givePulseAnimation)
            .Field("_receiveEffectPlayableId", &AnimatedObjectStack::_receiveEffectPlayableId)
            .Field("_giveEffectPlayableId", &AnimatedObjectStack::_giveEffectPlayableId);
    }

    platform::Transform& Transform() override { return this->GetTransform(); }

    platform::Event<TObject*>& OnObjectReceiveBegin() override { return _onObjectReceiveBegin; }
    platform::Event<TObject*>& OnObjectReceiveComplete() override { return _onObjectReceiveComplete; }

    void Awake() override {
        Base::Awake();
        // An empty id, or one the playable database does not know, leaves that effect off.
        _receiveEffectPlayablePool = ResolvePool(_receiveEffectPlayableId);
        _giveEffectPlayablePool = ResolvePool(_giveEffectPlayableId);
        if (_receiveEffectPlayablePool)
            _onObjectReceiveComplete.Subscribe(this, &AnimatedObjectStack::PlayReceiveEffectPlayable);
        if (_giveEffectPlayablePool)
            this->_onGiveObject.Subscribe(this, &AnimatedObjectStack::PlayGiveEffectPlayable);
    }

    void OnEnable() override {
        if (SharedAnimationBase* give = _givePulseAnimation.Get()) {
            give->RegisterAnimatedObject(*this);
            this->_onGiveObject.Subscribe(this, &AnimatedObjectStack::PlayGivePulseAnimation);
        }
        if (SharedAnimationBase* receive = _receivePulseAnimation.Get()) {
            receive->RegisterAnimatedObject(*this);
            _onObjectReceiveComplete.Subscribe(this, &AnimatedObjectStack::PlayReceivePulseAnimation);
        }
    }

    void OnDisable() override {
        if (SharedAnimationBase* give = _givePulseAnimation.Get()) {
            give->UnregisterAnimatedObject(*this);
            this->_onGiveObject.Unsubscribe(this, &AnimatedObjectStack::PlayGivePulseAnimation);
        }
        if (SharedAnimationBase* receive = _receivePulseAnimation.Get()) {
            receive->UnregisterAnimatedObject(*this);
            _onObjectReceiveComplete.Unsubscribe(this, &AnimatedObjectStack::PlayReceivePulseAnimation);
        }
    }

    // Takes the object over where it is and sends it flying to the next free slot. The slot is
    // computed before the object is counted, so each object gets its own even if a later one lands
    // first.
    void ReceiveObject(TObject* newObject) override {
        if (!newObject) return;
        RaiseObjectReceiveBeginEvent(newObject);
        newObject->Reparent(&this->GetTransform());
        platform::Sequence flight = _receiveAnimationSettings.CreateLocalMoveSequence(
            newObject->Transform(), this->GetNextObjectPosition(), this->GetNextObjectRotation());
        newObject->BeginAnimation(flight, LandingAction(newObject));
        Base::ReceiveObject(newObject);
    }

    virtual void PlayReceivePulseAnimation(TObject*) {
        if (SharedAnimationBase* a = _receivePulseAnimation.Get()) a->Animate(*this);
    }
    virtual void PlayGivePulseAnimation(TObject*) {
        if (SharedAnimationBase* a = _givePulseAnimation.Get()) a->Animate(*this);
    }
    virtual void PlayReceiveEffectPlayable(TObject* newObject) {
        if (newObject && _receiveEffectPlayablePool)
            _receiveEffectPlayablePool->PlayAtPosition(newObject->Transform().Position());
    }
    virtual void PlayGiveEffectPlayable(TObject* newObject) {
        if (newObject && _giveEffectPlayablePool)
            _giveEffectPlayablePool->PlayAtPosition(newObject->Transform().Position());
    }

    virtual void RaiseObjectReceiveBeginEvent(TObject* newObject) { _onObjectReceiveBegin.Invoke(newObject); }
    virtual void RaiseObjectReceiveCompleteEvent(TObject* newObject) {
        _onObjectReceiveComplete.Invoke(newObject);
    }

protected:
    static std::shared_ptr<PlayableManager::PlayableObjectPool> ResolvePool(const std::string& playableId) {
        return playableId.empty() ? nullptr : PlayableManager::GetPool(playableId);
    }

    // Reports the landing of an object, unless the stack is gone by then.
    AnimationAction LandingAction(TObject* newObject) {
        platform::Ref<AnimatedObjectStack> self(this);
        platform::Ref<TObject> landed(newObject);
        return [self, landed] {
            if (auto* stack = self.Get())
                if (TObject* o = landed.Get()) stack->RaiseObjectReceiveCompleteEvent(o);
        };
    }

    ObjectTravelAnimationSettings _receiveAnimationSettings;
    platform::Ref<SharedAnimationBase> _receivePulseAnimation;
    platform::Ref<SharedAnimationBase> _givePulseAnimation;
    std::string _receiveEffectPlayableId;
    std::string _giveEffectPlayableId;
    std::shared_ptr<PlayableManager::PlayableObjectPool> _receiveEffectPlayablePool;
    std::shared_ptr<PlayableManager::PlayableObjectPool> _giveEffectPlayablePool;

    platform::Event<TObject*> _onObjectReceiveBegin;
    platform::Event<TObject*> _onObjectReceiveComplete;
};
