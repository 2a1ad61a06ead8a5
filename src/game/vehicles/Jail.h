#pragma once
// The jail. While the officer stands in its zone with prisoners in his row, it takes them off the row
// one at a time, every _imprisonInterval seconds (the first at once), and sends each to pay at the pay
// point onto the jail's money pile, then into the cell (a random spot between the first two jail
// points), and out by the exit. The pile is a MoneyStack that a MoneyStackSaver beside it keeps in the
// save, as the station's piles are.
#include <vector>

#include "game/stacks/Demo_MoneyObject.h"
#include "game/vehicles/Prisoner.h"
#include "game/vehicles/RowDirector.h"
#include "platform/events/SceneEvent.h"
#include "platform/reflect/TypeRegistry.h"

class Jail : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Jail>& t);

    platform::SceneEvent<> OnImprisoningStart;
    platform::SceneEvent<> OnRowDirectorEmpty;

    void Update() override;

    // The jail's zone calls these with the officer who enters, and when he leaves.
    void CheckInOfficer(platform::SceneObject* director);
    void CheckOutOfficer();
    void Imprison(Prisoner* prisoner);
    // A random spot on the cell floor (y = 0).
    platform::Vec3 GetRandomPosition() const;
    void OpenDoor(float delay);
    void CloseDoor(float delay);

    // Those taken in, in order; one who is gone is dropped when the next is taken in.
    const std::vector<platform::Ref<Prisoner>>& Prisoners() const { return _prisoners; }
    RowDirector* CurrentRowDirector() const { return _currentRowDirector.Get(); }
    bool OfficerIsInTrigger() const { return _officerIsInTrigger; }

private:
    platform::Ref<platform::Transform> _door;
    platform::Ref<platform::Transform> _exitPoint;
    platform::Ref<platform::Transform> _payPoint;
    platform::Ref<MoneyStack> _moneyStack;
    std::vector<platform::Ref<platform::Transform>> _jailPoints;
    std::vector<platform::Ref<Prisoner>> _prisoners;
    bool _officerIsInTrigger = false;
    float _imprisonInterval = 0.3f;
    platform::Ref<RowDirector> _currentRowDirector;
    float _currentTimer = 0;
};
