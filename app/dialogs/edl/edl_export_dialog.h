#pragma once
// "Create EDL" as a window: the program's skinned dialog over the EDL
// export's option logic (model/edl). The check boxes enable their radio
// pairs, the two "DIR..." buttons choose the EDL file and the editor
// program, and OK exports the movie to the EDL, staying open when the
// file's folder cannot be made or its path is too long. Without its skin
// layout it ends with the program's load message and exports nothing.

#include "gui/program/tuvo_beauty_dialog.h"
#include "model/edl/edl_commands.h"

struct ProjektInfo;

class CVipToEdlWindow : public CQZTuvo_BeautyDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 9262;
    static constexpr const char* kLayoutFile = "CVipToEdlDialog.ini";

    CVipToEdlWindow(ProjektInfo* project, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The options as the controls left them at the last OK (or as they
    // started).
    const CVipToEdlDialog& Options() const { return options_; }

private:
    void OnExportVideo();
    void OnExportAudio();
    void OnChooseEdlFile();
    void OnChooseEditorProgram();
    // Controls -> options, and back.
    void ReadControls();
    void ShowOptions();

    CVipToEdlDialog options_;
};

// The handler of "Export movie information as EDL...": the dialog, modal,
// for the movie; its result, or 0 without a movie.
INT_PTR RunEdlExportDialog(ProjektInfo* project, CWnd* parent);
