// The project settings dialog the movie pages live in, for their tests: an
// owner window, a virtual movie, the message boxes the pages show, and the
// program's skin as the build leaves it beside the program, in whose layouts
// the pages open.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/install/gui_controls.h"
#include "gui/program/tests/shipped_skin_test_support.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "platform/afx/app.h"
#include "platform/afx/wnd.h"

namespace movie_page_test {

inline std::vector<std::string> g_boxes;

class SettingsPageFixture : public projekt_test::ProjektFixture {
protected:
    // A virtual movie of the given sample rate; not yet the current project.
    void SetUpPage(int32_t sampleRate) {
        ProjektFixture::SetUp();
        ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(VIDCRAFT_SHIPPED_SKIN_FOLDER));
        ASSERT_TRUE(InstallGuiControls());
        g_boxes.clear();
        AfxSetMessageBoxHandler([](const char* text, UINT, UINT) {
            g_boxes.emplace_back(text);
            return IDOK;
        });
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "Project/Film settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700,
                                    600, nullptr, nullptr));
        ProjektParams v = VirtualParams("Movie");
        movie_ = CreateProjekt(&v, 0);
        ASSERT_NE(movie_, nullptr);
        movie_->pi_Periods = sampleRate;
    }
    void TearDown() override {
        owner_.DestroyWindow();
        AfxSetMessageBoxHandler(nullptr);
        CWnd::DeleteTempMap();
        UninstallGuiControls();
        shipped_skin_test::CloseShippedSkin();
        ProjektFixture::TearDown();
    }
    static std::string Text(CWnd& page, int id) {
        CString s;
        page.GetDlgItem(id)->GetWindowText(s);
        return s.GetString();
    }

    CWnd owner_;
    ProjektInfo* movie_ = nullptr;
};

}  // namespace movie_page_test
