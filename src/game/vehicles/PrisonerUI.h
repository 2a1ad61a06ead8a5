#pragma once
// The prisoners' small displays: a "+1" floating up at the car for every criminal that reaches it,
// and the carried count against the capacity ("3/10").
#include <memory>
#include <string>
#include <vector>

#include "game/presentation/PlayableManager.h"
#include "game/vehicles/PrisonerResourceManager.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/TextLabel.h"

class PrisonerReceiveUI : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<PrisonerReceiveUI>& t);

    void Start() override;
    // Shows "+1" at the next spawn point in turn (the second one first, when there are several).
    void SpawnPlayable();

    int CurrentSpawnPointIndex() const { return _currentSpawnPointIndex; }

private:
    std::vector<platform::Ref<platform::Transform>> _uiSpawnPoints;
    std::string _playableId;
    int _currentSpawnPointIndex = 0;
    std::shared_ptr<PlayableManager::PlayableObjectPool> _prisonerUiPool;
};

class UI_PrisonerResourceView : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<UI_PrisonerResourceView>& t) {
        t.Field("text", &UI_PrisonerResourceView::text, platform::Required)
            .Operation("UpdateView", &UI_PrisonerResourceView::UpdateView);
    }

    platform::Ref<platform::TextLabel> text;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void UpdateView();

private:
    // The manager listened to, so the listeners come off the same one they went on.
    platform::Ref<PrisonerResourceManager> _listened;
};
