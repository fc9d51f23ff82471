#pragma once
// The arrangement that the program-level tests drop their files on, and the
// closing of every project at the end of a test.

#include <string>

#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"

namespace app_test {

// A new arrangement "<name>" in `folder` with `tracks` tracks.
inline ProjektInfo* CreateTestArrangement(const std::string& folder, const char* name, int tracks) {
    ProjektParams p;
    p.Init();
    p.pp_FileName = name;
    p.pp_DirName = folder.c_str();
    p.pp_TrackCount = tracks;
    return CreateProjekt(&p, 0);
}

// The arrangement's frame rate and picture size.
inline void SetArrangementVideo(ProjektInfo* pi, int rate, int width, int height) {
    pi->pi_FrameRate = rate;
    pi->pi_Res[0] = width;
    pi->pi_Res[1] = height;
}

// Arrangements first: their objects hold the media.
inline void DeleteAllProjects() {
    SampleBase* root = GetSampleBase();
    while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
    while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
}

}  // namespace app_test
