#pragma once
// The row of prisoners that follows the officer on foot. Element 0 is the leader (the officer's own
// transform, placed there by the scene); every further element is a prisoner, in walking order, who
// follows the one before him.
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class Prisoner;

class RowDirector : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<RowDirector>& t);

    std::vector<platform::Ref<platform::Transform>> enemyPrisoners;

    bool HasPrisoner() const { return enemyPrisoners.size() > 1; }
    // At the end of the row, following whoever was last.
    void AddToPrisonersList(Prisoner* prisoner);
    // Takes the first (or the last) prisoner off the row, or nothing from an empty row; the rest close
    // up behind the leader.
    Prisoner* GetFirstPrisonerInRow();
    Prisoner* GetLastPrisonerInRow();
    void RemovePrisonerFromList(Prisoner* prisoner);
    // Everyone follows the one before him.
    void UpdateRow();

    // The prisoners in walking order (the leader left out).
    int PrisonerCount() const { return HasPrisoner() ? static_cast<int>(enemyPrisoners.size()) - 1 : 0; }

private:
    Prisoner* TakeAt(size_t index);
    // Prisoners removed from the game meanwhile leave the row.
    void DropGone();
};
