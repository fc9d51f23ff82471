#pragma once
// A test of the program as it runs: the program started with every seam it
// installs, a folder of the test's own beside the test's settings folder and
// an empty arrangement in it; at the end every project goes, the program
// shuts down and the folder is removed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace program_test {

class ProgramFixture : public ::testing::Test {
protected:
    // Starts the program, makes the folder "<name><pid>" and the arrangement
    // `movie` of `tracks` tracks in it; check started_ after it.
    void StartProgramWithMovie(const std::string& name, const char* movie, int tracks) {
        std::ostringstream err;
        ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
        started_ = true;
        root_ = std::string(std::getenv("XDG_CONFIG_HOME")) + "/../" + name + std::to_string(getpid());
        std::filesystem::create_directories(root_);
        ProjektParams p;
        p.Init();
        p.pp_FileName = movie;
        p.pp_DirName = root_.c_str();
        p.pp_TrackCount = tracks;
        movie_ = CreateProjekt(&p, 0);
    }
    // A one-track video media project of `frames` frames in the test's folder.
    ProjektInfo* VideoClip(const char* name, int32_t frames) {
        ProjektParams w;
        w.Init();
        w.pp_Type = PI_TYPE_WAVE;
        w.pp_FileName = name;
        w.pp_DirName = root_.c_str();
        w.pp_TrackCount = 1;
        w.sp_Flags = SI_FLAG_VIDEO;
        w.sp_Size = frames;
        return CreateProjekt(&w, CPO_NO_OVERVIEWS);
    }
    void TearDown() override {
        if (!started_) return;
        SampleBase* root = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
        while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
        vidcraft::ShutDownProgram();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    bool started_ = false;
    std::string root_;
    ProjektInfo* movie_ = nullptr;
};

}  // namespace program_test
