#pragma once
// Where the built game is, for the tests that start it as a process. Force-included into test_app's
// files (tests/CMakeLists.txt) with SS_GAME_BINARY defined as a call to this: the path itself is in one
// generated source, so the compile lines stay the same in every checkout and hit the shared cache.
namespace testsupport {
const char* GameBinary();
}  // namespace testsupport
