/*
 * Enters the debug menu, its rows, the reload handler, the frame-rate view, the sprite setter and
 * the hotkey into a type registry by name. The menu's nested save record is registered too, under
 * a dotted name that includes its owner.
 */
#include "game/debug/DebugTypes.h"

#include "game/debug/Debug_MenuHotkey.h"
#include "game/debug/Debug_ReloadHandler.h"
#include "game/debug/Debug_UI_FPSView.h"
#include "game/debug/Debug_UI_Menu.h"
#include "game/debug/Debug_UI_ResourceView.h"
#include "game/debug/Debug_UI_ToggleSpriteSetter.h"

void RegisterDebugTypes(platform::TypeRegistry& r) {
    r.Record<Debug_UI_Menu::Debug_MenuSaveData>("Debug_UI_Menu.Debug_MenuSaveData");
    r.Component<Debug_UI_Menu>("Debug_UI_Menu");
    r.Component<Debug_UI_ResourceView>("Debug_UI_ResourceView");
    r.Component<Debug_ReloadHandler>("Debug_ReloadHandler");
    r.Component<Debug_UI_FPSView>("Debug_UI_FPSView");
    r.Component<Debug_UI_ToggleSpriteSetter>("Debug_UI_ToggleSpriteSetter");
    r.Component<Debug_MenuHotkey>("Debug_MenuHotkey");
}
