#pragma once
// An actor queue laid out along a path: place 0, the serving spot, is at the end of the path, and
// every further place lies `_distanceBetweenActors` further back. Places beyond the start of the path
// crowd at its first point.
#include "game/queues/ActorQueue.h"
#include "platform/math/Math.h"
#include "platform/paths/BezierPath.h"

template <class TQueueActor>
class ActorQueueBase : public ActorQueue<TQueueActor> {
public:
    template <class Self>
    static void DescribeFields(platform::TypeBuilder<Self>& t) {
        ActorQueue<TQueueActor>::DescribeFields(t);
        t.Field("_queuePath", &ActorQueueBase::_queuePath, platform::Required)
            // With no room between places every actor would stand on the serving spot.
            .Field("_distanceBetweenActors", &ActorQueueBase::_distanceBetweenActors,
                   platform::FieldRange{.min = 0, .max = 1000, .aboveMin = true})
            .Field("_stoppingDistance", &ActorQueueBase::_stoppingDistance);
    }

    virtual float GetActorDistanceByIndex(int index) const {
        const platform::BezierPath* path = _queuePath.Get();
        const float length = path ? path->Length() : 0.0f;
        return length - _stoppingDistance - _distanceBetweenActors * static_cast<float>(index);
    }
    virtual platform::Vec3 GetActorPositionByIndex(int index) const {
        const platform::BezierPath* path = _queuePath.Get();
        return path ? path->GetPointAtDistance(GetActorDistanceByIndex(index))
                    : this->GetTransform().Position();
    }
    virtual platform::Vec3 GetActorDirectionByIndex(int index) const {
        const platform::BezierPath* path = _queuePath.Get();
        return path ? path->GetDirectionAtDistance(GetActorDistanceByIndex(index))
                    : this->GetTransform().Forward();
    }

    platform::BezierPath* QueuePath() const { return _queuePath.Get(); }
    void SetQueuePath(platform::BezierPath* path) { _queuePath.Reset(path); }

    void Start() override {
        if (!_queuePath) {
            KelvoLogger::Warning("The queue has no path to line its actors up along.",
                                 &this->GetSceneObject());
        }
        ActorQueue<TQueueActor>::Start();
    }

protected:
    platform::Ref<platform::BezierPath> _queuePath;
    float _distanceBetweenActors = 3;
    float _stoppingDistance = 0.001f;
};
