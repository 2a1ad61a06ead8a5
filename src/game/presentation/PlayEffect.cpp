#include "game/presentation/PlayEffect.h"

#include "game/foundation/KelvoLogger.h"
#include "game/presentation/PlayableManager.h"

void PlayEffect::PlayEffects() {
    PlayablePooledObject* playable = PlayableManager::GetPlayable(_playableId);
    if (!playable) {
        KelvoLogger::Error("No playable pool for id '" + _playableId + "'.", &GetSceneObject());
        return;
    }
    playable->Play();
}
