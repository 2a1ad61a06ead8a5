#pragma once
// Where the checkout is, for tests and benchmarks that read its assets and fixtures. Force-included
// into every test and benchmark file (tests/CMakeLists.txt), so SS_SOURCE_DIR and SS_ASSETS_DIR read
// as plain strings anywhere. They are looked up at run time rather than put on the compile line: a
// compile line with the checkout's path in it never hits the compiler cache from another checkout.
namespace testsupport {
const char* SourceDir();
const char* AssetsDir();
}  // namespace testsupport

#define SS_SOURCE_DIR (::testsupport::SourceDir())
#define SS_ASSETS_DIR (::testsupport::AssetsDir())
