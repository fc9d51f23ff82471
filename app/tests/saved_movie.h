#pragma once
// A movie file written by the program's saver, made with a root record of
// its own before the program under test starts (and makes its own).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/projects/project_file.h"

namespace app_test {

inline void WriteSavedMovie(const std::string& path, int32_t tracks) {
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
    EXPECT_TRUE(SaveProjectFile(pi, path));
    DeleteProjekt(pi);
    ReleaseSampleBase();
}

}  // namespace app_test
