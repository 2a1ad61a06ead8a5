#pragma once
// The checkout's assets folder, for the game run from the build tree and the fuzzing harnesses.
// Force-included into the one source of each that uses it, with the macro it reads defined as a call
// to this; the path is in a generated source (cmake/CheckoutPaths.cpp.in), so no compile line carries
// it and a fresh clone hits the shared compiler cache for those files too.
namespace buildpaths {
const char* CheckoutAssetsDir();
}  // namespace buildpaths
