// Fuzzing the station's save as the game reads it: the input is written as SaveData into a fresh data
// directory, the game starts headless on it (the start scene hands over to the gameplay scene, whose
// pads, piles, tables, unlocks, resources and stat steps all load from the save), plays a few frames
// and ends as it always does, by going to the background and saving. The save it leaves behind must
// load again.
//
// Slow (a whole scene per input): the record-by-record harness (SaveDocument) covers far more inputs a
// second; this one finds what only the station's objects do with the values read.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/App.h"
#include "fuzz/targets/FuzzTargets.h"
#include "fuzz/targets/HarnessRun.h"
#include "platform/core/SceneObject.h"
#include "tests/support/TempDir.h"

namespace {

// The gameplay scene replaces the start scene within a frame or two; a few frames more let the pads,
// piles and tables act on what they loaded.
constexpr int kFramesToStation = 10;
constexpr int kFramesInStation = 5;

}  // namespace

int FuzzStationSave(const uint8_t* data, size_t size) {
    fuzzsupport::QuietProcess();
    testsupport::TempDir dataDir;
    {
        std::FILE* save = std::fopen((dataDir / "SaveData").c_str(), "wb");
        if (!save) std::abort();
        const bool written = std::fwrite(data, 1, size, save) == size;
        if (std::fclose(save) != 0 || !written) std::abort();
    }

    fuzzsupport::ProcessStateGuard guard;
    app::Options options;
    options.headless = true;
    options.dataDir = dataDir.Path();
    options.assetsDir = fuzzsupport::AssetsDir();
    int status = 0;
    {
        app::Session session(options);
        if (!session.Start()) std::abort();  // the real data always loads
        int frame = 0;
        while (frame < kFramesToStation && !session.Engine().FindObject("Officer")) session.Step(), ++frame;
        if (!session.Engine().FindObject("Officer")) std::abort();  // the station never opened
        for (int i = 0; i < kFramesInStation; ++i) session.Step();
        status = session.Finish();
    }
    if (status == 0) fuzzsupport::ExpectStationSaved(dataDir.Path());
    return 0;
}
