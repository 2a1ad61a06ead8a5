#include "platform/navigation/NavigationTypes.h"

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSettings.h"

namespace platform {

void RegisterNavigationTypes(TypeRegistry& r) {
    // Enumerations and records first: the fields that use them take their type names from here.
    r.Enum<NavMeshArea>("NavMeshArea", {{"Walkable", 0}, {"NotWalkable", 1}});
    r.Enum<ObstacleAvoidanceType>(
        "ObstacleAvoidanceType",
        {{"None", 0}, {"LowQuality", 1}, {"MedQuality", 2}, {"GoodQuality", 3}, {"HighQuality", 4}});
    r.Record<NavMeshAgentType>("NavMeshAgentType");

    r.Asset<NavigationSettings>("NavigationSettings");

    r.Component<NavMeshModifier>("NavMeshModifier");
    r.Component<NavMeshSurface>("NavMeshSurface");
    r.Component<NavMeshAgent>("NavMeshAgent");
}

}  // namespace platform
