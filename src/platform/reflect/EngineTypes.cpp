#include "platform/reflect/EngineTypes.h"

#include "platform/core/Engine.h"

namespace platform {

void RegisterEngineTypes(TypeRegistry& registry) {
    // Scene events may switch objects on and off.
    registry.Record<SceneObject>("GameObject").Operation("SetActive", &SceneObject::SetActive);
    std::vector<std::pair<std::string, int>> eases;
    for (int i = 0; i < kEaseCount; ++i) eases.emplace_back(std::string(EaseName(static_cast<Ease>(i))), i);
    registry.Enum<Ease>("Ease", std::move(eases));
}

}  // namespace platform
