#pragma once
// Shared by the object dialogs' window tests: a movie with objects by
// material, the shipped skin and the skinned controls, the questions asked
// through the scripted requesters, and the document's commands that open the
// dialogs answered by the dialogs themselves.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/arranger/dialogs/ui/object_dialogs_install.h"
#include "core/dialogs/requester_ui.h"
#include "core/messages/app_services_memory.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/program/tests/shipped_skin_test_support.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/undo/undo_history.h"

namespace object_dialog_window_test {

class ObjectDialogWindowFixture : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Periods = 48000;
        movie_->pi_FrameRate = 25.0;
        movie_->pi_Size = 48000 * 600;
        ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(VIDCRAFT_SHIPPED_SKIN_FOLDER));
        ASSERT_TRUE(InstallGuiControls());
        InMemoryAppServices().SetHasApplication(true);  // the questions are asked
        HeadlessRequesters().Reset();
        InstallObjectDialogs();
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    }
    void TearDown() override {
        UninstallObjectDialogs();
        HeadlessRequesters().Reset();
        UninstallGuiControls();
        shipped_skin_test::CloseShippedSkin();
        QueryFixture::TearDown();
    }
    // The object the commands take: selected and in focus.
    PlayListEntry* Current(PlayListEntry* ple) {
        Select(ple);
        services_.focus = ple;
        return ple;
    }
    void UseFile(uint32_t material, const std::string& path) {
        ProjektInfo* w = Media(material);
        std::snprintf(w->pi_SourceFileName, sizeof w->pi_SourceFileName, "%s", path.c_str());
    }
    static std::string Text(HWND window, int id) {
        char text[512] = {};
        ::GetWindowText(::GetDlgItem(window, id), text, sizeof text);
        return text;
    }

    modal_script::Later later_;
};

}  // namespace object_dialog_window_test
