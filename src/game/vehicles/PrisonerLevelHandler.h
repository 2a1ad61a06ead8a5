#pragma once
// What a prisoner's criminal level means for him: the value of each note he pays and the costume he
// wears. The prisoner's OnLevelSet runs SetPrisonerLevel, so every level change applies its record.
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class Prisoner;

struct PrisonerLevels {
    int moneyValuePerObject = 1;
    std::vector<platform::Ref<platform::SceneObject>> costumes;

    static void Describe(platform::TypeBuilder<PrisonerLevels>& t) {
        t.Field("moneyValuePerObject", &PrisonerLevels::moneyValuePerObject)
            .Field("costumes", &PrisonerLevels::costumes);
    }
};

class PrisonerLevelHandler : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<PrisonerLevelHandler>& t) {
        t.Field("prisonerLevels", &PrisonerLevelHandler::prisonerLevels)
            .Operation("SetPrisonerLevel", &PrisonerLevelHandler::SetPrisonerLevel);
    }

    // Index = level - 1.
    std::vector<PrisonerLevels> prisonerLevels;

    // A level without a record is reported and changes nothing.
    void SetPrisonerLevel(Prisoner* prisoner);
};

// Marks where the scene hands out criminal levels; it has no data and no behaviour of its own.
class PrisonerLevelDistributor : public platform::Behaviour {};
