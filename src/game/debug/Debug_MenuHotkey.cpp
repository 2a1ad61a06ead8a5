/*
 * Flips the assigned toggle in the frame F1 goes down, if there is one.
 */
#include "game/debug/Debug_MenuHotkey.h"

#include "platform/input/Input.h"

void Debug_MenuHotkey::Update() {
    if (!platform::Input::GetKeyDown(platform::KeyCode::F1)) return;
    if (platform::Toggle* toggle = _toggle.Get()) toggle->SetIsOn(!toggle->IsOn());
}
