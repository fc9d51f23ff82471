#pragma once
// Shared by the tests of the document's command families: a real movie with
// media of each material (the object query fixture), the option bit of
// computed states switched on, a storyboard draw mode that a test can put
// the movie in, and the document's own route for commands and updates.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/command_availability.h"
#include "app/commands/document_commands.h"
#include "app/commands/tests/document_command_test_support.h"
#include "gui/program/gui_app_services.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/placement/target_track.h"
#include "model/records/program_settings.h"
#include "platform/afx/cmd_target.h"

namespace command_family_test {

using document_command_test::RecordingCmdUI;
using document_command_test::RecordingCommandServices;

class OptionFlags : public IGuiAppServices {
public:
    uint32_t flags = kProgramOptionComputedStates;
    std::string GetDefaultFontName() const override { return "Arial"; }
    int GetFontQuality() const override { return 0; }
    std::string SelectSkinFile(const std::string& path) const override { return path; }
    int CurrentSkinNumber() const override { return 0; }
    bool ShowHelp(const std::string&) override { return false; }
    uint32_t ProgramOptionFlags() const override { return flags; }
};

// The calls a fake recorded, as one line of words.
class CallLog {
public:
    void Add(const std::string& call) { calls_.push_back(call); }
    std::string Line() const {
        std::ostringstream out;
        for (size_t i = 0; i < calls_.size(); ++i) out << (i != 0 ? " " : "") << calls_[i];
        return out.str();
    }
    void Clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
};

class CommandFamilyFixture : public query_test::QueryFixture {
protected:
    // Draw mode 1 shows slots (a storyboard); mode 0 is the default arrangement.
    static constexpr int32_t kStoryboardMode = 1;

    void SetUp() override {
        QueryFixture::SetUp();
        settingsBefore_ = ProgramSettingsSnapshot();
        {
            ProgramSettingsAccess settings;
            settings->DrawModeTable[0] = kDrawModeDefaultBit;
            settings->DrawModeTable[1] = kDrawModeShowsSlots;
        }
        SetGuiAppServices(&options_);
        SetDocumentCommandServices(&commandServices_);
        // A movie long enough for the ranges of the tests, with its range ends.
        movie_->pi_Size = 1 << 20;
        for (int32_t kind : {MARKER_START, MARKER_END}) {
            if (FindCursorEntry(movie_, kind, nullptr) != nullptr) continue;
            CursorDescription d{0, 0, 0x7FFF, -0x8000, nullptr};
            NewCursorEntry(movie_, kind, &d, nullptr);
        }
    }
    void TearDown() override {
        SetDocumentCommandServices(nullptr);
        SetGuiAppServices(nullptr);
        {
            ProgramSettingsAccess settings;
            std::copy(std::begin(settingsBefore_.DrawModeTable), std::end(settingsBefore_.DrawModeTable),
                      settings->DrawModeTable);
        }
        QueryFixture::TearDown();
    }

    // The document's route: the table's command row for the id.
    bool Command(UINT id, ProjektInfo* pi) {
        return DispatchDocumentCommand(nullptr, pi, id, CN_COMMAND, nullptr, nullptr);
    }
    // The table's update row for the id, as the idle update of menus and tool bars asks it.
    RecordingCmdUI Update(UINT id, ProjektInfo* pi, bool* answered = nullptr) {
        RecordingCmdUI ui(id);
        const bool took = DispatchDocumentCommand(nullptr, pi, id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        if (answered != nullptr) *answered = took;
        return ui;
    }
    // The range selection start..end (an empty one at start).
    void SetRange(ProjektInfo* pi, int32_t start, int32_t end) {
        if (start < end) SetRangeCursors(pi, start, end);
        pi->pi_RangeInfo.ri_Left = start;
        pi->pi_RangeInfo.ri_Right = end;
    }
    // The texts of the message boxes shown so far, joined.
    std::string Messages() const {
        std::string all;
        for (const std::string& text : boxes_.texts) all += text + "|";
        return all;
    }

    OptionFlags options_;
    RecordingCommandServices commandServices_;

private:
    ProgramSettings settingsBefore_{};
};

}  // namespace command_family_test
