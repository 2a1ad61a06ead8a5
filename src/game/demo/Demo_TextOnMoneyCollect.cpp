/*
 * Plays a pooled text at the spot of each money note whose delayed receipt completes. Awake looks
 * up the receiver and the pool, OnEnable and OnDisable pair the subscription, and SpawnText does
 * the work for each event.
 */
#include "game/demo/Demo_TextOnMoneyCollect.h"

#include "game/foundation/KelvoLogger.h"
#include "game/presentation/PlayableTextFadeAway.h"
#include "game/stacks/Demo_MoneyObject.h"

void Demo_TextOnMoneyCollect::Awake() {
    _receiver = GetComponent<IDelayedObjectReceiver<Demo_MoneyObject>>();
    // With no receiver the cast yields null and the reference stays empty, so OnEnable and
    // OnDisable do nothing.
    _receiverComponent.Reset(dynamic_cast<platform::Component*>(_receiver));
    if (!_receiver) {
        KelvoLogger::Warning("Demo_TextOnMoneyCollect has no money receiver on its object.",
                             &GetSceneObject());
    }
    _textObjectPool = PlayableManager::GetPool(_playableTextObjectId);
}

void Demo_TextOnMoneyCollect::OnEnable() {
    if (_receiver && _receiverComponent)
        _receiver->OnObjectReceiveComplete().Subscribe(this, &Demo_TextOnMoneyCollect::SpawnText);
}

void Demo_TextOnMoneyCollect::OnDisable() {
    if (_receiver && _receiverComponent)
        _receiver->OnObjectReceiveComplete().Unsubscribe(this, &Demo_TextOnMoneyCollect::SpawnText);
}

std::string Demo_TextOnMoneyCollect::FormatValue(int value) {
    // Zero counts as a gain and gives "+0"; a negative number brings its own sign.
    return value >= 0 ? "+" + std::to_string(value) : std::to_string(value);
}

void Demo_TextOnMoneyCollect::SpawnText(Demo_MoneyObject* note) {
    if (!note || !_textObjectPool) return;
    // Seen through its interfaces: the value and the node are all a text needs.
    IValueHolder<int>& valued = *note;
    ITransformHolder& holder = *note;
    // With the default offset, a note at (2, 0, 3) puts the text at (2, 1, 3).
    const platform::Vec3 position = holder.Transform().Position() + _spawnOffset;
    if (auto* text = _textObjectPool->GetObject<PlayableTextFadeAway>())
        text->Play(position, FormatValue(valued.Value()));
}
