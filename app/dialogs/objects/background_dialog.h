#pragma once
// "Background design": the modal dialog in which the user gives the current
// object a colour, picture or movie background, steps to the previous and
// next visual object of its track, applies the background of the object
// shown before, to every object of the track or, on OK, to the other
// selected objects. Changes go to the objects at once; the opener's pending
// undo snapshot takes them back on Cancel (OpenBackgroundDialog).
//
// The colour from the preview's pipette needs the preview monitor: its
// button stays disabled until the preview lands.
//
// The dialog opens in the skin layout "CAddBackgroundDlg.ini" of the
// program's skin folder, which places and dresses its buttons and edits by
// their names; the swatch is the skinned button "IDC_BKGOBJ_COLOR", whose
// marker colour shows the background colour. Without the layout the dialog
// ends with the program's load message.

#include <cstdint>
#include <string>

#include "gui/controls/uni_button.h"
#include "gui/widgets/object_dialog/base_prev_next_dialog.h"

struct PlayListEntry;
struct ProjektInfo;

class CBackgroundObjectDlg : public CBasePrevNextDialog<> {
public:
    static constexpr UINT kTemplate = 7469;
    static constexpr const char* kLayoutFile = "CAddBackgroundDlg.ini";
    enum Mode { kColour = 0, kPicture = 1, kMovie = 2 };

    explicit CBackgroundObjectDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    int RefreshFromObject(PlayListEntry* previous) override;
    void ApplyFromObject(PlayListEntry* source) override;
    void ApplyToObject(PlayListEntry* ple) override;
    bool IsObjectChanged() override { return true; }

    // The radio buttons, the browse buttons, the swatch, Reset and "Apply to all".
    void UseColour();
    void UsePicture();
    void UseMovie();
    void BrowsePicture();
    void BrowseMovie();
    void PickColour();
    void ResetCurrent();
    void ApplyToAll();

    int GetMode() const { return mode_; }
    uint32_t SwatchColour() const { return colour_; }
    const CQZ_UniButton& ColourButton() const { return colourButton_; }
    const std::string& PicturePath() const { return picturePath_; }
    const std::string& MoviePath() const { return moviePath_; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    // Reads the current object's background into the mode, colour and paths.
    void ReadBackground();
    void ShowValues();
    // The file background of a mode: an existing file is applied; a missing
    // one is dropped and the chooser opens; nothing chosen goes back to colour.
    void UseFile(Mode mode);
    // Runs the chooser of the mode; true when a file was chosen (then in the path).
    bool ChooseFile(Mode mode);
    void EnableFor(Mode mode);
    std::string& PathOf(Mode mode) { return mode == kPicture ? picturePath_ : moviePath_; }
    void ApplyTo(PlayListEntry* ple, bool redraw);

    CQZ_UniButton colourButton_;
    uint32_t colour_ = 0;
    std::string picturePath_;
    std::string moviePath_;
    int mode_ = kColour;
    bool colourPicked_ = false;
};

// Opens the dialog for the project's current object (nothing without one)
// with its own pending undo snapshot: OK records one undo step for
// everything done in it, Cancel restores the project as it was at opening.
// The dialog's result; 0 when it was not opened.
INT_PTR OpenBackgroundDialog(ProjektInfo* pi);
