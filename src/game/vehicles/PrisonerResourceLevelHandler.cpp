/*
 * Applies a level's record to a dropped criminal: the experience goes into the criminal, the
 * costumes of every level come off, and the record's own go on.
 */
#include "game/vehicles/PrisonerResourceLevelHandler.h"

#include <string>

#include "game/foundation/KelvoLogger.h"
#include "game/vehicles/EnemyResource.h"

void PrisonerResourceLevels::DisableLevelCostumes() const {
    for (const auto& costume : costumes)
        if (platform::SceneObject* c = costume.Get()) c->SetActive(false);
}

void PrisonerResourceLevelHandler::DisableCostumes() {
    for (const PrisonerResourceLevels& level : prisonerResourceLevels) level.DisableLevelCostumes();
}

void PrisonerResourceLevelHandler::SetPrisonerResourceLevel(EnemyResource* criminal) {
    if (!criminal) {
        KelvoLogger::Warning("No criminal to set the level of.", &GetSceneObject());
        return;
    }
    const int level = criminal->Level();
    if (level < 1 || level > static_cast<int>(prisonerResourceLevels.size())) {
        KelvoLogger::Warning("The criminal's level " + std::to_string(level) + " has no record (there are " +
                                 std::to_string(prisonerResourceLevels.size()) + ")",
                             &criminal->GetSceneObject());
        return;
    }
    // Level 1 reads record 0; the check above keeps the index in range.
    const PrisonerResourceLevels& record = prisonerResourceLevels[static_cast<size_t>(level - 1)];
    criminal->SetGiveXP(record.XP);
    // Must come before the record's costumes go on. It switches off those of all levels, the new
    // one included, so in the other order the criminal would end up with none.
    DisableCostumes();
    for (const auto& costume : record.costumes)
        if (platform::SceneObject* c = costume.Get()) c->SetActive(true);
}
