#pragma once
// Loads the scene's loadable objects (collector progress, unlock flags) from the save document once
// per scene load: after the document is read, before the ordinary creation hooks run.
#include "game/foundation/ExecutionOrder.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"

class SceneObjectsDataLoader : public platform::Behaviour {
public:
    int StartupPriority() const override { return ExecutionOrder::SceneRecordsLoader; }
    void Awake() override;

    static void Describe(platform::TypeBuilder<SceneObjectsDataLoader>&) {}
};
