#include "game/persistence/GameSettingsInitializer.h"

#include "platform/core/Engine.h"
#include "platform/tween/TweenEngine.h"

void GameSettingsInitializer::Awake() {
    GameSettings* settings = _settings.Get();
    if (!settings) return;  // data always names them; an initializer built in code may not
    platform::TweenEngine::Get().SetCapacity(settings->TweensCapacity(), settings->SequencesCapacity());
    platform::Engine::Current().SetTargetFrameRate(settings->TargetFps());
}
