#pragma once
// Shared by the object dialogs' window tests: a movie with objects by
// material, the shipped skin and the skinned controls, the questions asked
// through the scripted requesters, and the document's commands that open the
// dialogs answered by the dialogs themselves.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "app/arranger/dialogs/ui/object_dialogs_install.h"
#include "app/commands/document_commands.h"
#include "core/dialogs/requester_ui.h"
#include "core/messages/app_services_memory.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/program/tests/shipped_skin_test_support.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/undo/undo_history.h"
#include "platform/afx/cmd_target.h"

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
    // Runs the document's command as the user gives it; once its dialog shows,
    // `user` runs inside the dialog's loop and `last` is pressed. False when
    // the command opened no dialog of the kind.
    template <class TDialog>
    bool RunCommand(UINT command, std::function<void(TDialog&)> user, int last) {
        opened_ = false;
        modal_script::Script script({[this, user, last](HWND d) {
            modal_script::Later::Post([this, d, user, last] {
                auto* dialog = dynamic_cast<TDialog*>(CWnd::FromHandlePermanent(d));
                ASSERT_NE(dialog, nullptr);
                opened_ = true;
                char title[128] = {};
                ::GetWindowText(d, title, sizeof title);
                title_ = title;
                if (user) user(*dialog);
                modal_script::Later::Post([d, last] { modal_script::Press(d, last); });
            });
        }});
        DispatchDocumentCommand(nullptr, movie_, command, CN_COMMAND, nullptr, nullptr);
        return opened_;
    }
    static std::string Text(HWND window, int id) {
        char text[512] = {};
        ::GetWindowText(::GetDlgItem(window, id), text, sizeof text);
        return text;
    }

    modal_script::Later later_;
    bool opened_ = false;
    std::string title_;
};

}  // namespace object_dialog_window_test
