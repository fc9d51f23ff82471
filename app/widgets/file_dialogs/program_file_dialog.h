#pragma once
// The program's file dialogs: every file name the program asks of the user.
// ShowFileDialogById takes title and filter as string ids and decides from
// the title whether it opens or saves; ShowFileDialog does the same with a
// filter text; ShowMultiFileDialog picks several files. The single-file
// dialogs share one remembered filter index (user-interface thread only).
// Outputs are strings: a path is never cut.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/grouping/grouped_preset_file.h"
#include "engine/video/media/file_type_filters.h"
#include "engine/video/title_editing/title_files.h"
#include "platform/afx/common_dialogs/file_dialog.h"

// Flags of ShowFileDialogById beside the dialog's style flags (OFN_*).
inline constexpr DWORD kFileDialogForceOpen = 0x40000000;
inline constexpr DWORD kFileDialogForbidOpen = 0x20000000;

// The program's file dialog over the framework's, with the places it offers:
// one button per place below Cancel, which goes to that folder.
class CQzFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;

    // The first place's button; the others follow.
    enum : WORD { IDC_PLACE_FIRST = 1296 };

    // Adds a folder to the dialog's places (`kind` 0: a plain folder); an
    // empty folder, and one given before, are left out.
    void AddDirectory(const std::string& folder, int kind = 0);
    const std::vector<std::string>& Places() const { return places_; }
    // The structure the dialog will run with, which the caller fills.
    OPENFILENAME* GetOpenFileNameA() { return &m_ofn; }

    // Given to every dialog once it is set up (for scripted input), process-wide.
    static std::function<void(CQzFileDialog&)>& OnShown();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The controls a derived dialog adds, once the standard ones and the
    // places exist and before the dialog shows.
    virtual void OnAddRows() {}
    // The dialog grows downwards until it holds the control (its client
    // rectangle with a margin below).
    void GrowToHold(HWND control);

private:
    void AddPlaceButtons();
    void GoToPlace(size_t place);

    std::vector<std::string> places_;
};

// The control's rectangle in the dialog's client coordinates.
RECT ControlRectInDialog(HWND dialog, HWND control);
// The window's whole text ("" without a window).
std::string WindowTextOf(HWND window);
// The folder without trailing separators ("/" stays).
std::string FolderWithoutSeparator(std::string folder);

// The places every file dialog of the program offers: the current project's
// folder (else the program's project folder) and the user's videos folder;
// the folders that do not exist are left out.
void AddProgramPlaces(CQzFileDialog& dialog);

// The filter index the single-file dialogs start with and store on OK; 0 at
// start. Only the user-interface thread touches it.
int RememberedFilterIndex();
void SetRememberedFilterIndex(int index);

// Whether ShowFileDialogById shows an open dialog for the title id and flags.
bool FileDialogOpensFor(long titleId, DWORD flags);

// The dialog of the title id and filter id: 1 when the user confirmed, with
// `output` the full path, `folder` its folder and `fileName` (when given) its
// name; 0 after Cancel or a failure, the buffers and the remembered index
// then as they were (the output empty). A folder buffer is required (0
// without one). An id without text gives an empty title or filter.
int ShowFileDialogById(std::string& output, long titleId, std::string* folder, std::string* fileName,
                       long filterId, DWORD flags);
// The same with a filter text ("a|*.a|b|*.b||", null: none) and the open flag.
int ShowFileDialog(std::string& output, long titleId, std::string* folder, std::string* fileName,
                   const char* filter, bool open, DWORD flags, CWnd* parent = nullptr);
// The same with the title as a text.
int ShowFileDialogTitled(std::string& output, const std::string& title, std::string* folder, std::string* fileName,
                         const char* filter, bool open, DWORD flags, CWnd* parent = nullptr);
// An open dialog for several files: every chosen path is appended, in the
// dialog's order; 1 when confirmed. No remembered filter index.
int ShowMultiFileDialog(std::vector<std::string>& paths, const std::string& title, const std::string& folder,
                        const std::string& fileName, const char* filter, DWORD flags);

// The media code's file dialog: the program's file dialog with the caller's
// title and filter text (mode 1 opens, any other saves). Without a display
// nobody could answer it: nothing is chosen (0). Adding rows to a filter
// list is not offered (-1).
class ProgramFileDialogHost final : public IFileDialogHost {
public:
    int ShowFileDialog(std::string& fileName, const std::string& title, const std::string& folder,
                       const std::string& filter, int32_t mode, int32_t value1, int32_t value2) override;
};
ProgramFileDialogHost& ProgramFileDialogs();

// The grouped presets' file dialog: open or save by title as
// ShowFileDialogById decides, with the caller's filter text; nothing chosen
// without a display. The overwrite question stays the requester's.
class ProgramGroupedPresetUi final : public IGroupedPresetUi {
public:
    bool ShowFileDialog(std::string& path, long titleId, const std::string& folder, const std::string& name,
                        const std::string& filter, int flags) override;
};
ProgramGroupedPresetUi& ProgramGroupedPresets();

// The title templates' open dialog, with the caller's title and filter text;
// nothing chosen without a display.
class ProgramTitleFileDialog final : public TitleFileDialog {
public:
    bool ChooseFile(const std::string& title, const std::string& filter, const std::string& startFolder,
                    std::string& chosen) override;
};
ProgramTitleFileDialog& ProgramTitleFiles();

// Whether the seams' file dialogs can be shown to a user (by default: the
// display is connected); tests that run the windows headless say so here.
void SetFileDialogsShowWindows(std::function<bool()> shows);
bool FileDialogsCanShow();
