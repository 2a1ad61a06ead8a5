/*
 * Writes the label once at start; a level configured later is not shown.
 */
#include "game/zones/BuildingLevelUnlockSetter.h"

#include <string>

void BuildingLevelUnlockSetter::Start() {
    if (platform::TextLabel* text = _text.Get())
        text->SetText("Reach <color=yellow><b>Level " + std::to_string(_unlockedOnLevel) + "</b></color>");
}
