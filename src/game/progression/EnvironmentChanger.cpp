#include "game/progression/EnvironmentChanger.h"

int EnvironmentChanger::EnvironmentIndexFor(int levelIndex) const {
    const int n = static_cast<int>(_environments.size());
    if (n == 0) return -1;
    if (_loopInterval == 0) return 0;
    // Stages count up from 0, but a negative index or interval from the scene must still name an
    // environment that exists: the remainder is taken into 0..n-1.
    const int remainder = (levelIndex / _loopInterval) % n;
    return remainder < 0 ? remainder + n : remainder;
}

void EnvironmentChanger::ChangeEnvironment(int levelIndex) {
    const int shown = EnvironmentIndexFor(levelIndex);
    if (shown < 0) return;
    for (size_t i = 0; i < _environments.size(); ++i) {
        if (platform::SceneObject* environment = _environments[i].Get())
            environment->SetActive(static_cast<int>(i) == shown);
    }
}
