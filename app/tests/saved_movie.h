#pragma once
// A movie file written by the program's saver, made with a root record of
// its own before the program under test starts (and makes its own).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/projects/project_file.h"
#include "model/projects/track_chunks.h"

namespace app_test {

// `names` (when given) name the first tracks in order.
inline void WriteSavedMovie(const std::string& path, int32_t tracks, const std::vector<std::string>& names = {}) {
    ASSERT_TRUE(CreateSampleBase());
    const std::filesystem::path p(path);
    const std::string name = p.filename().string(), folder = p.parent_path().string();
    ProjektParams params;
    params.Init();
    params.pp_FileName = name.c_str();
    params.pp_DirName = folder.c_str();
    params.pp_TrackCount = tracks;
    ProjektInfo* pi = CreateProjekt(&params, 0);
    ASSERT_NE(pi, nullptr);
    size_t named = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr && named < names.size();
         si = ListNextAs(si))
        GetTrackFileSettings(pi, si).name = names[named++];
    EXPECT_TRUE(SaveProjectFile(pi, path));
    DeleteProjekt(pi);
    ReleaseSampleBase();
}

}  // namespace app_test
