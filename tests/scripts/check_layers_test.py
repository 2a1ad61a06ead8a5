#!/usr/bin/env python3
"""scripts/check-layers against a made-up tree with one slip of each kind (tests/fixtures/layers)."""
import os
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "layers")

EXPECTED = [
    "src/platform/a/A.h:2: the engine layer includes game code (game/x/X.h)",
    "src/platform/b/B.cpp:2: platform_b includes platform/c/C.h of platform_c, which it does not declare",
    "src/game/w/W.h:3: game_w includes platform/a/A.h of platform_a, which it does not declare",
    "src/game/x/X.cpp:2: game_x includes nlohmann/json.hpp but does not declare nlohmann_json::nlohmann_json",
    "src/game/x/X.h:2: game code includes SDL2/SDL.h; go through the engine layer",
    "src/game/z/Z.h: src/game/z belongs to no module (add an ss_module line)",
    "src/platform/c/C.cpp:1: the engine layer includes app code (app/App.h)",
    "src/game/w/W.cpp:1: game code includes app code (app/bot/Bot.h)",
    "src/app/bot/Bot.cpp:2: app code includes SDL.h; go through the engine layer",
    "src/app/bot/Bot.cpp:3: app_bot includes app/App.h of app_core, which it does not declare",
    "src/app/bot/Bot.h:3: app_bot includes platform/sdl/S.h of platform_sdl, the device side, "
    "which only a module naming it may include",
    "src/app/bot/Bot.cpp:5: app code includes imgui.h; go through the engine layer",
]

run = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "check-layers"), FIXTURE],
                     capture_output=True, text=True)
found = run.stdout.splitlines()
ok = run.returncode == 1 and sorted(found) == sorted(EXPECTED)
if not ok:
    print("exit code", run.returncode)
    print("missing:", *sorted(set(EXPECTED) - set(found)), sep="\n  ")
    print("unexpected:", *sorted(set(found) - set(EXPECTED)), sep="\n  ")
sys.exit(0 if ok else 1)
