#pragma once
// What a dropped criminal's level means for it: the experience it grants when caught and the costume
// it wears. The criminal's OnLevelSet runs SetPrisonerResourceLevel, so every level change applies
// its record.
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class EnemyResource;

struct PrisonerResourceLevels {
    int XP = 1;
    std::vector<platform::Ref<platform::SceneObject>> costumes;

    void DisableLevelCostumes() const;

    static void Describe(platform::TypeBuilder<PrisonerResourceLevels>& t) {
        t.Field("XP", &PrisonerResourceLevels::XP).Field("costumes", &PrisonerResourceLevels::costumes);
    }
};

class PrisonerResourceLevelHandler : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<PrisonerResourceLevelHandler>& t) {
        t.Field("prisonerResourceLevels", &PrisonerResourceLevelHandler::prisonerResourceLevels)
            .Operation("SetPrisonerResourceLevel", &PrisonerResourceLevelHandler::SetPrisonerResourceLevel)
            .Operation("DisableCostumes", &PrisonerResourceLevelHandler::DisableCostumes);
    }

    // Index = level - 1.
    std::vector<PrisonerResourceLevels> prisonerResourceLevels;
    const std::vector<PrisonerResourceLevels>& PrisonerLevelXpMapping() const {
        return prisonerResourceLevels;
    }

    // A level without a record is reported and changes nothing.
    void SetPrisonerResourceLevel(EnemyResource* criminal);
    // Takes off the costumes of every level.
    void DisableCostumes();
};
