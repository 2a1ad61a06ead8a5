#pragma once
// Lets the police car's carried prisoners out at the station: level by level, lowest first, each one
// a prisoner copied from the template who jumps from the car onto the drop point and, on landing,
// joins the end of the officer's row. The carried count drops by one for every prisoner let out.
#include "game/vehicles/Prisoner.h"
#include "game/vehicles/RowDirector.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/routines/Routine.h"

class Car;

class PrisonerReleaser : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<PrisonerReleaser>& t);

    platform::SceneEvent<> OnReleaseStart;
    platform::SceneEvent<> OnReleaseFinish;

    ::RowDirector* RowDirector() const { return _rowDirector.Get(); }

    // The row becomes the one led by the car's current driver.
    void SetRowDirector();
    // Lets everyone out, _dropInterval apart; nothing without a row to join.
    void ReleasePrisoners();

    bool IsReleasing() const { return _release.IsRunning(); }

private:
    platform::Routine Release();
    void ReleaseOne(int level, ::RowDirector& row);

    platform::Ref<Prisoner> _prisonerTemplate;
    platform::Ref<Car> _car;
    platform::Ref<platform::Transform> _prisonerSpawnpoint;
    platform::Vec3 _prisonerStartScale{1, 1, 1};
    platform::Ref<platform::Transform> _prisonerDropPoint;
    float _dropInterval = 0.2f;
    platform::Ref<::RowDirector> _rowDirector;

    platform::RoutineHandle _release;
};
