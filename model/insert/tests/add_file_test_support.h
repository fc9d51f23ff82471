#pragma once
// The add-file tests' fixture: the loading fixture with the program-wide
// insert mode started afresh.

#include <cstdint>
#include <string>

#include "model/import/load_file_as_object.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/insert/insert_mode.h"

namespace load_test {

// The add-file tests: the program-wide insert mode starts afresh, and wave
// files are placed at explicit places without the volume drop.
class AddFileFixture : public LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        ResetInsertModeForTests();
    }
    void TearDown() override {
        ResetInsertModeForTests();
        LoadFileFixture::TearDown();
    }
    PlayListEntry* Place(ProjektInfo* pi, const std::string& name, int32_t track, int32_t position,
                         int32_t frames) {
        const std::string wav = Wav(name, WavSpec{.frames = frames});
        return LoadFileAsObject(wav.c_str(), wav.c_str(), track, position, pi, 2, 1, 0,
                                kLoadKeepVolume, -1);
    }
};

}  // namespace load_test
