#pragma once
// Shows the value of each money note as it lands in the delayed receiver on the same object ("+5").
#include <memory>
#include <string>

#include "game/presentation/PlayableManager.h"
#include "game/stacks/ObjectTransfer.h"
#include "platform/math/Math.h"
#include "platform/reflect/TypeRegistry.h"

class Demo_MoneyObject;

class Demo_TextOnMoneyCollect : public platform::Behaviour {
public:
    static void Describe(platform::TypeBuilder<Demo_TextOnMoneyCollect>& t) {
        t.Field("_playableTextObjectId", &Demo_TextOnMoneyCollect::_playableTextObjectId, platform::Required)
            .Field("_spawnOffset", &Demo_TextOnMoneyCollect::_spawnOffset);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SpawnText(Demo_MoneyObject* note);

    // "+5" for a value of 5, "-5" for -5.
    static std::string FormatValue(int value);

protected:
    std::string _playableTextObjectId;
    platform::Vec3 _spawnOffset{0, 1, 0};
    IDelayedObjectReceiver<Demo_MoneyObject>* _receiver = nullptr;
    std::shared_ptr<PlayableManager::PlayableObjectPool> _textObjectPool;

private:
    // The receiver is a component of this same object, so it lives exactly as long as this one.
    platform::Ref<platform::Component> _receiverComponent;
};
