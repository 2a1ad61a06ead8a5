#!/usr/bin/env python3
"""scripts/check-order against a made-up tree whose orders disagree once in each way (tests/fixtures/order)."""
import os
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "order")
DOC = "src/platform/runtime/EngineSystems.h"
GAME_DOC = "src/game/foundation/GameSystems.h"

EXPECTED = [
    "src/CMakeLists.txt:9: game_y builds on game_z, whose line comes below it (line 10): "
    "move game_z's line above game_y's",
    "src/game/GameTypes.cpp:9: RegisterXTypes is called again (first at line 7): remove this call",
    "src/game/GameTypes.cpp:6: RegisterATypes (platform_a) comes after RegisterBTypes (platform_b), which builds "
    "on it: move it before RegisterBTypes, as the module lines go",
    "src/game/z/ZTypes.cpp:3: RegisterZTypes (game_z) is never called from RegisterGameTypes "
    "(src/game/GameTypes.cpp): call it after RegisterYTypes, as the module lines go",
    "src/platform/runtime/EngineSystems.cpp:8: InstallEngineSystems adds Omega, which the documented order does "
    f"not list: list it at its place in {DOC}",
    f"src/platform/runtime/EngineSystems.cpp:6: Alpha is added after Beta, but the documented order ({DOC}:3) "
    "puts it before Beta: move it before AddSystem<Beta>",
    f"{DOC}:6: the documented order lists Epsilon, which InstallEngineSystems does not add",
    "src/platform/a/Alpha.h:7: Delta is an engine system that InstallEngineSystems never adds: add it at its "
    f"place in the order documented in {DOC}",
    f"{DOC}:5: Gamma is documented in the Render phase but hooks Animation (src/platform/b/Gamma.cpp:3): make "
    "the list say what the code does, or the code what the list says",
    # The game's installer, held to its own list, and to the engine's systems coming first.
    "src/game/foundation/GameSystems.cpp:3: InstallGameSystems adds Eta before it calls InstallEngineSystems "
    "(line 4): call InstallEngineSystems first",
    "src/game/x/Eta.h:4: Iota is an engine system that InstallGameSystems never adds: add it at its place in the "
    f"order documented in {GAME_DOC}",
    f"{GAME_DOC}:4: Theta is documented in no phase but hooks Render (src/game/x/Theta.cpp:3): make the list say "
    "what the code does, or the code what the list says",
]

run = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "check-order"), FIXTURE],
                     capture_output=True, text=True)
found = run.stdout.splitlines()
ok = run.returncode == 1 and sorted(found) == sorted(EXPECTED)
if not ok:
    print("exit code", run.returncode, run.stderr)
    print("missing:", *sorted(set(EXPECTED) - set(found)), sep="\n  ")
    print("unexpected:", *sorted(set(found) - set(EXPECTED)), sep="\n  ")
sys.exit(0 if ok else 1)
