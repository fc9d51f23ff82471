#pragma once
// The duration dialog: "Display duration for the current object" of a
// still picture (command 33509) or "Set transition duration" of the
// transition at an object (command 33510). The user types a time or drags
// the slider (frames); OK gives the length to the object, or with "Apply to
// selected range" to the objects of the first track between START and END,
// and in the picture mode to the other selected pictures when the user
// says so; "Apply to all" gives it to every object of the first track.
// Everything the dialog does is one undo step; Cancel gives the movie back
// as it was. A length of 0 or less is refused: OK keeps the dialog open
// and nothing changes.
//
// The dialog opens in the skin layout "CObjectLengthDlg.ini".

#include <cstdint>

#include "app/arranger/dialogs/object_length.h"
#include "gui/valuecontrols/fader.h"
#include "gui/widgets/object_dialog/base_prev_next_dialog.h"
#include "gui/widgets/time_code/smpte_edit.h"

class CObjectLengthDlg : public CBasePrevNextDialog<>, public CQZ_FaderListener {
public:
    static constexpr const char* kLayoutFile = "CObjectLengthDlg.ini";
    CObjectLengthDlg(int mode, CWnd* parent = nullptr);
    ~CObjectLengthDlg() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void ApplyToObject(PlayListEntry* ple) override;
    bool IsObjectChanged() override { return true; }
    void OnFaderValueChanged(CQZ_Sender*, long value, int horizontal) override;

    int Mode() const { return mode_; }
    // The typed length in samples.
    int64_t Length();
    CSmpteEdit& Edit() { return edit_; }
    CQZ_Fader& Slider() { return slider_; }
    long SliderMaximum() const { return sliderMaximum_; }
    void ApplyToAll();
    // The slider follows the edit, and the edit the slider.
    void SliderFromEdit();
    void EditFromSlider();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

private:
    // The typed length; false (with the warning sound) for none or 0 or less.
    bool TakeLength(int64_t* length);
    void Closing();

    CQZ_Fader slider_;
    long sliderMaximum_ = 1;
    bool modal_ = false;
    int mode_;
    CSmpteEdit edit_;
};

// The openers of the two commands: false without a movie or an object, and
// for the picture length when the object is not a still picture; else the
// dialog ran.
bool ShowObjectLengthDialog(ProjektInfo* pi, PlayListEntry* ple);
bool ShowTransitionLengthDialog(ProjektInfo* pi, PlayListEntry* ple);
