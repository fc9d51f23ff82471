// The program's project lookup deletes audio projects with the files the
// program made for them, never with the user's media.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/loading/loader_project_lookup.h"
#include "model/projects/wave/tests/audio_project_test_support.h"

namespace media_loader_lookup_test {

using projekt_test::ProjektFixture;
namespace ap = audio_project_test;

using MediaLoaderLookupTest = ProjektFixture;

TEST_F(MediaLoaderLookupTest, AnAudioProjectGoesWithItsChannelFilesAndLeavesTheUsersWave) {
    const std::string hdp = TempPath("Voice.HDP");
    std::ofstream(hdp, std::ios::binary) << ap::Form(ap::Chunk("SHDP", ap::Header(1, 0x20)));
    for (const char* f : {"Voice.H0", "Voice.WAV"}) std::ofstream(TempPath(f)) << "x";
    EXPECT_TRUE(LoaderProjectLookup().DeleteAudioProjectFiles(hdp, true));
    EXPECT_EQ(FilesInTempFolder(), std::vector<std::string>{"Voice.WAV"});
    // Gone already: nothing to delete, and it says so.
    EXPECT_FALSE(LoaderProjectLookup().DeleteAudioProjectFiles(hdp, true));
}

}  // namespace media_loader_lookup_test
