#pragma once
// Shared by the tests of the document's commands: the state update handlers
// gave an entry, the commands that reported themselves not available, the
// document's dispatch for a project, and the program's option flags.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/commands/document_commands.h"
#include "gui/program/gui_app_services.h"
#include "platform/afx/cmd_target.h"

namespace document_command_test {

class RecordingCmdUI : public CCmdUI {
public:
    explicit RecordingCmdUI(UINT id = 0) { m_nID = id; }
    void Enable(BOOL on) override {
        enabled = on != FALSE;
        CCmdUI::Enable(on);
    }
    void SetCheck(int check) override { checked = check; }
    int enabled = -1;  // -1: never set
    int checked = -1;
};

class RecordingCommandServices : public IDocumentCommandServices {
public:
    std::vector<std::pair<UINT, CommandFamily>> notAvailable;
    void CommandNotAvailable(UINT id, CommandFamily family) override { notAvailable.emplace_back(id, family); }
};

// The document's dispatch for a project, as the view hands it a command or
// an update request.
inline bool RunCommand(UINT id, ProjektInfo* pi) {
    return DispatchDocumentCommand(nullptr, pi, id, CN_COMMAND, nullptr, nullptr);
}
// The entry's state as the document's update row left it; the row must exist.
inline RecordingCmdUI RunUpdate(UINT id, ProjektInfo* pi) {
    RecordingCmdUI ui(id);
    EXPECT_TRUE(DispatchDocumentCommand(nullptr, pi, id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return ui;
}

// The program's option flags as a test sets them (the option gate of computed states).
class OptionFlags : public IGuiAppServices {
public:
    uint32_t flags = 0;
    std::string GetDefaultFontName() const override { return "Arial"; }
    int GetFontQuality() const override { return 0; }
    std::string SelectSkinFile(const std::string& path) const override { return path; }
    int CurrentSkinNumber() const override { return 0; }
    bool ShowHelp(const std::string&) override { return false; }
    uint32_t ProgramOptionFlags() const override { return flags; }
    bool SetProgramOptionFlags(uint32_t value) override {
        flags = value;
        return true;
    }
};

}  // namespace document_command_test
