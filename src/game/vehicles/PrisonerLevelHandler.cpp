/*
 * Finds the record for a prisoner's level and applies it: the note value is written into the
 * prisoner and the record's costumes are switched on.
 */
#include "game/vehicles/PrisonerLevelHandler.h"

#include <string>

#include "game/foundation/KelvoLogger.h"
#include "game/vehicles/Prisoner.h"

void PrisonerLevelHandler::SetPrisonerLevel(Prisoner* prisoner) {
    if (!prisoner) {
        KelvoLogger::Warning("No prisoner to set the level of.", &GetSceneObject());
        return;
    }
    const int level = prisoner->Level();
    if (level < 1 || level > static_cast<int>(prisonerLevels.size())) {
        KelvoLogger::Warning("The prisoner's level " + std::to_string(level) + " has no record (there are " +
                                 std::to_string(prisonerLevels.size()) + ")",
                             &prisoner->GetSceneObject());
        return;
    }
    // Levels count from 1 and records from 0, so level 3 reads prisonerLevels[2]; the check above
    // keeps the index in range.
    const PrisonerLevels& record = prisonerLevels[static_cast<size_t>(level - 1)];
    prisoner->SetMoneyValuePerObject(record.moneyValuePerObject);
    for (const auto& costume : record.costumes)
        if (platform::SceneObject* c = costume.Get()) c->SetActive(true);
}
