#include "game/presentation/PlayEffect.h"

#include "game/foundation/KelvoLogger.h"
#include "game/presentation/PlayableManager.h"

void PlayEffect::PlayEffects() {
    auto pool = PlayableManager::GetPool(_playableId);
    if (!pool) {
        KelvoLogger::Error("No playable pool for id '" + _playableId + "'.", &GetSceneObject());
        return;
    }
    // Null while the pool has every playable out: this one effect is left out.
    if (PlayablePooledObject* playable = pool->GetObject()) playable->Play();
}
