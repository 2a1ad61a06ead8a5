#pragma once
// Raises its scene-configured event over and over: after `_startDelay`, then every `_interval` seconds
// of game time while the object is active. The demonstration scenes loop with it (a customer every few
// seconds, the play button pressed now and then), so a short watch always shows them at work.
//
//   {"type": "Demo_RepeatingEvent", "_startDelay": 0, "_interval": 2.5,
//    "Event": [{"target": {"ref": "Spawner", "component": "Demo_PathCustomerSpawner"}, "operation":
//    "SpawnCustomer"}]}
#include "platform/core/Component.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"

class Demo_RepeatingEvent : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Demo_RepeatingEvent>& t) {
        t.Field("_startDelay", &Demo_RepeatingEvent::_startDelay, platform::FieldRange{0, 100000})
            // A repeat of 0 would raise the event every frame.
            .Field("_interval", &Demo_RepeatingEvent::_interval,
                   platform::FieldRange{.min = 0, .max = 100000, .aboveMin = true})
            .Field("Event", &Demo_RepeatingEvent::Event);
    }

    platform::SceneEvent<> Event;

    // First at the start hook, when every object of the scene is set up; again each time the object is
    // switched back on (switching it off ends the routine).
    void Start() override {
        _started = true;
        StartRoutine(Repeat());
    }
    void OnEnable() override {
        if (_started) StartRoutine(Repeat());
    }

protected:
    float _startDelay = 0;
    float _interval = 1;

private:
    bool _started = false;
    platform::Routine Repeat() {
        if (_startDelay > 0) co_await platform::WaitSeconds{_startDelay};
        for (;;) {
            Event.Invoke();
            co_await platform::WaitSeconds{_interval};
        }
    }
};
