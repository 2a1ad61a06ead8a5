#pragma once
// The paying end of a purchase: an absorber that pulls valued objects from every source inside its
// pad, one per source at a time, in sizes that grow with how long that source has been paying, and
// adds each object's value when it lands.
//
// With the defaults the first note leaves 0.6 s after a source arrives and is worth 10; after that
// one leaves about every 0.1 s (at most one per source per frame; the timer restarts at the interval
// on the frame of a grab, the overshoot is not carried), the k-th worth 10 + 3.8 k rounded, up to 200.
// Every request is capped by what is still missing including the notes on their way, so the notes
// sent add up to the price exactly and nothing is in flight at completion.
//
// Sources are kept in arrival order. The per-frame pass visits a snapshot of them, so a source that
// arrives or leaves during the pass (from an event raised by a landing or a hand-out) is safe.
#include <cmath>
#include <vector>

#include "game/economy/Amounts.h"
#include "game/economy/IValueCollector.h"
#include "game/foundation/ValueReference.h"
#include "game/payments/IValuedObjectSource.h"
#include "game/stacks/AnimatedPooledObjectAbsorber.h"
#include "platform/core/Time.h"
#include "platform/math/AnimationCurve.h"

template <class T>
class ValuedPooledObjectCollector : public AnimatedPooledObjectAbsorber<T>, public IValueCollector {
    using Base = AnimatedPooledObjectAbsorber<T>;

public:
    using Source = IValuedObjectSource<T>;

    struct CollectData {
        float RemainingTime = 0;  // until the next object is taken
        float TotalTime = 0;      // the curve's input; grows by the interval with every object taken
    };

    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        Base::DescribeFields(t);
        using C = ValuedPooledObjectCollector;
        t.Field("_collectIntervalPerSource", &C::_collectIntervalPerSource)
            .Field("_collectDelayPerSource", &C::_collectDelayPerSource)
            .Field("_neededValue", &C::_neededValue)
            .Field("_desiredValueByTime", &C::_desiredValueByTime)
            .Field("_collectIfDesiredValueNotAvailable", &C::_collectIfDesiredValueNotAvailable)
            // A pad asks nothing of a source once its price is paid, so a price of 0 or less is never
            // collected (or is bought unseen at load): the purchase behind it is out of reach.
            .Validate([](const ValuedPooledObjectCollector& c, platform::Validation& v) {
                if (c.NeededValue() <= 0)
                    v.Error("_neededValue",
                            "a price must be above 0, found " + std::to_string(c.NeededValue()));
            });
    }

    platform::Event<>& OnCollectStarted() override { return _onCollectStarted; }
    platform::Event<>& OnCollectEnded() override { return _onCollectEnded; }
    platform::Event<int>& OnValueReceived() override { return _onValueReceived; }
    platform::Event<int>& OnCollectAmountChanged() override { return _onCollectAmountChanged; }
    platform::Event<>& OnCollectCompleted() override { return _onCollectCompleted; }

    void Awake() override {
        Base::Awake();
        _remainingCollectTimes.clear();
        _onCollectCompleted.Subscribe(this, &ValuedPooledObjectCollector::ClearSourcesAndEndCollecting);
        this->_onObjectReceiveBegin.Subscribe(this, &ValuedPooledObjectCollector::HandleReceiveBegin);
        this->_onObjectReceiveComplete.Subscribe(this, &ValuedPooledObjectCollector::HandleReceiveComplete);
        // Room for a crowd on the pad, so paying never allocates.
        _remainingCollectTimes.reserve(16);
        _snapshot.reserve(16);
    }

    int RemainingValue() const override {
        return SaturatingAdd(NeededValue(), -static_cast<long long>(CurrentValue()));
    }
    int PendingValue() const override { return _pendingValue; }
    int RemainingValueIncludingPending() const override {
        return SaturatingAdd(NeededValue(), -static_cast<long long>(CurrentValueIncludingPending()));
    }
    int CurrentValueIncludingPending() const override {
        return SaturatingAdd(CurrentValue(), PendingValue());
    }
    bool IsCollectedIncludingPending() const override {
        return CurrentValueIncludingPending() >= NeededValue();
    }
    bool IsCollected() const override { return CurrentValue() >= NeededValue(); }
    int NeededValue() const override { return _neededValue.Value(); }
    int CurrentValue() const override { return _currentValue; }

    // Progress that arrives. Past the price it is limited to the price; once the price is reached
    // nothing changes any more.
    virtual void SetCurrentValue(int value) {
        if (value == _currentValue || _currentValue >= NeededValue()) return;
        const int old = _currentValue;
        _currentValue = std::min(value, NeededValue());
        _onCollectAmountChanged.Invoke(value);
        _onValueReceived.Invoke(_currentValue - old);
        if (_currentValue == NeededValue()) _onCollectCompleted.Invoke();
    }

    virtual void BeginCollecting(Source* source) {
        if (!source || IsCollectedIncludingPending() || Find(source)) return;
        _remainingCollectTimes.push_back(
            Entry{platform::Ref<Source>(source), source,
                  CollectData{_collectIntervalPerSource + _collectDelayPerSource, 0.0f}});
        if (_remainingCollectTimes.size() == 1) _onCollectStarted.Invoke();
    }

    // Leaving a pad that was not collecting from that source (a completed one) still reports the end.
    virtual void EndCollecting(Source* source) {
        for (size_t i = 0; i < _remainingCollectTimes.size(); ++i) {
            if (_remainingCollectTimes[i].key != source) continue;
            _remainingCollectTimes.erase(_remainingCollectTimes.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        if (_remainingCollectTimes.empty()) ClearSourcesAndEndCollecting();
    }

    virtual void ClearSourcesAndEndCollecting() {
        _remainingCollectTimes.clear();
        _onCollectEnded.Invoke();
    }

    virtual void HandleReceiveComplete(T* newObject) {
        const int value = newObject->Value();
        _pendingValue = AddAmount(_pendingValue, -static_cast<long long>(value), "the pad's pending value",
                                  &this->GetSceneObject());
        SetCurrentValue(AddAmount(CurrentValue(), value, "the pad's progress", &this->GetSceneObject()));
    }
    virtual void HandleReceiveBegin(T* newObject) {
        _pendingValue =
            AddAmount(_pendingValue, newObject->Value(), "the pad's pending value", &this->GetSceneObject());
    }

    void Update() override {
        if (_remainingCollectTimes.empty()) return;
        const float dt = platform::Time::DeltaTime();
        _snapshot.clear();
        for (const Entry& e : _remainingCollectTimes) _snapshot.push_back(e.key);
        for (Source* key : _snapshot) {
            if (IsCollectedIncludingPending()) return;
            Entry* entry = Find(key);
            if (!entry) continue;  // left during this pass
            Source* source = entry->source.Get();
            if (!source) {
                // Gone without leaving (destroyed with the volume switched off): forget it.
                EndCollecting(key);
                continue;
            }
            const float remaining = entry->data.RemainingTime - dt;
            if (remaining > 0) {
                entry->data.RemainingTime = remaining;
                continue;
            }
            const float totalTime = entry->data.TotalTime;
            const int desired = static_cast<int>(std::nearbyint(_desiredValueByTime.Evaluate(totalTime)));
            const int amount = std::min(desired, RemainingValueIncludingPending());
            const bool available =
                _collectIfDesiredValueNotAvailable ? source->HasObject() : source->HasObject(amount);
            if (!available) {
                // Asked again next frame, at the same size.
                entry->data.RemainingTime = 0;
                continue;
            }
            // Store first: handing out and receiving raise events whose listeners may end this source.
            entry->data = CollectData{_collectIntervalPerSource, totalTime + _collectIntervalPerSource};
            T* object = source->GetObject(amount);
            this->ReceiveObject(object);
        }
    }

    void Initialize(int value, bool hasInvokedCollectCompletedEvent) override {
        _currentValue = value;
        if (IsCollected() && !hasInvokedCollectCompletedEvent) _onCollectCompleted.Invoke();
    }

    // For tools and tests.
    int SourceCount() const { return static_cast<int>(_remainingCollectTimes.size()); }
    const CollectData* DataOf(Source* source) const {
        for (const Entry& e : _remainingCollectTimes)
            if (e.key == source) return &e.data;
        return nullptr;
    }
    void SetNeededValue(int value) { _neededValue.SetValue(value); }
    void SetTimings(float intervalPerSource, float delayPerSource) {
        _collectIntervalPerSource = intervalPerSource;
        _collectDelayPerSource = delayPerSource;
    }
    void SetCollectIfDesiredValueNotAvailable(bool collect) { _collectIfDesiredValueNotAvailable = collect; }

protected:
    struct Entry {
        platform::Ref<Source> source;
        Source* key;  // identity only; never called through
        CollectData data;
    };
    Entry* Find(Source* key) {
        for (Entry& e : _remainingCollectTimes)
            if (e.key == key) return &e;
        return nullptr;
    }

    platform::Event<> _onCollectStarted;
    platform::Event<> _onCollectEnded;
    platform::Event<int> _onValueReceived;
    platform::Event<int> _onCollectAmountChanged;
    platform::Event<> _onCollectCompleted;

    float _collectIntervalPerSource = 0.1f;
    float _collectDelayPerSource = 0.5f;
    IntReference _neededValue;
    // Held at 200 after 5 s (the curve clamps past its last key).
    platform::AnimationCurve _desiredValueByTime = platform::AnimationCurve::Linear(0, 10, 5, 200);
    bool _collectIfDesiredValueNotAvailable = true;
    int _currentValue = 0;
    int _pendingValue = 0;
    std::vector<Entry> _remainingCollectTimes;
    std::vector<Source*> _snapshot;
};
