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

// The save document: file text -> document -> every record the station saves, read by key, written
// back and read again.
int FuzzSaveDocument(const uint8_t* data, size_t size);

// The save file of a station played for a few frames: the text as SaveData in a temporary data
// directory, the real start and gameplay scenes on it. Slow (a scene per input).
int FuzzStationSave(const uint8_t* data, size_t size);

// The command line and the data directory's files (see the source for the format), one short headless
// run confined to a temporary directory.
int FuzzCommandLine(const uint8_t* data, size_t size);
