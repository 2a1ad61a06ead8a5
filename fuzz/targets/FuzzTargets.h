#pragma once
// The bodies of the fuzzing harnesses. Each takes one input and returns 0; a fault shows as a crash or
// a sanitizer report. The libFuzzer executables wrap them, and the replay test feeds them the kept
// crash inputs and the seed corpus in every normal build.
//
// A new harness: a function here, its body in targets/<Name>.cpp, and one ss_fuzzer() line in
// fuzz/CMakeLists.txt; its inputs go to fuzz/corpus/<Name>/ and tests/fixtures/fuzz/<Name>/.
#include <cstddef>
#include <cstdint>

// Scene, prefab and asset files: the text of one file, or of one file of each kind (see the source).
int FuzzDataFiles(const uint8_t* data, size_t size);

// The save document: file text -> document -> the root record and every other saved record -> text.
int FuzzSaveDocument(const uint8_t* data, size_t size);
