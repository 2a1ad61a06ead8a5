#pragma once
// The demonstration scenes' path customers: they glide along the queue's path to their place, jump in
// place when served, and are switched off the moment they leave. The queue hands each newcomer its
// path; the spawner copies a customer template at its spawn point and puts the copy in the queue, and
// destroys the copies of its own that have left as it makes the next one, so a demo left looping for
// hours keeps a bounded crowd. With `_maxWaiting` set it makes none while that many wait in the line
// (a line served slower than it is joined would otherwise grow for ever).
#include <vector>

#include "game/queues/ActorQueuePathBase.h"
#include "game/queues/QueueActorPathBase.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/tween/Tween.h"

class Demo_PathCustomer : public QueueActorPathBase {
public:
    static void Describe(platform::TypeBuilder<Demo_PathCustomer>& t) { t.Base<QueueActorPathBase>(); }

    // One jump on the spot (power 2, one second); ActionFinished when it lands.
    void Act() override;
    // Switched off where it stands.
    void Leave() override;
    bool HasLeft() const { return _left; }
    // Hands the path to the follower, which starts from the point of the path closest to the customer.
    void SetPath(platform::BezierPath* path);

    void OnDisable() override;

private:
    platform::Tween _jump;
    bool _left = false;
};

class Demo_PathCustomerQueue : public ActorQueuePathBase<Demo_PathCustomer> {
public:
    static void Describe(platform::TypeBuilder<Demo_PathCustomerQueue>& t) { DescribeFields(t); }

    void OnBeforeCurrentActorActs() override;
    // The base join (which gives the newcomer its distance), then the queue's path.
    void Join(Demo_PathCustomer* newActor) override;
};

class Demo_PathCustomerSpawner : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Demo_PathCustomerSpawner>& t);

    // A copy of the template at the spawn point, joined to the queue; null (logged) when something is
    // missing. The spawner's earlier copies that have left are destroyed first.
    // None either while the line is full.
    Demo_PathCustomer* SpawnCustomer();
    void Spawn() { SpawnCustomer(); }

protected:
    platform::Ref<Demo_PathCustomer> _customerTemplate;
    platform::Ref<platform::Transform> _spawnPosition;
    platform::Ref<Demo_PathCustomerQueue> _customerQueue;
    // The most customers waiting in the line for a new one to join; 0: no limit.
    int _maxWaiting = 0;

private:
    std::vector<platform::Ref<Demo_PathCustomer>> _spawned;
};
