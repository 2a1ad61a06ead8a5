#include "game/persistence/GameSettingsInitializer.h"

#include "game/foundation/KelvoLogger.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenEngine.h"

void GameSettingsInitializer::Awake() {
    GameSettings* settings = _settings.Get();
    if (!settings) {
        KelvoLogger::Warning(std::string("No GameSettings set: the engine keeps its defaults"),
                             &GetSceneObject());
        return;
    }
    platform::Tweens().SetCapacity(settings->TweensCapacity(), settings->SequencesCapacity());
    platform::Engine::Current().SetTargetFrameRate(settings->TargetFps());
}
