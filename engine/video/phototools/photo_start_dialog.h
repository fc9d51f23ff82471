#pragma once
// The start dialog of the outside photo editing program as logic: which task
// it is to start with (the checked radio button, 6231 "No preselection" to
// 6244 "Remove objects"). The drawing comes with the GUI subsystems; the
// logic talks to its controls through IPhotoStartDialogUi.

#include <cstdint>

inline constexpr int kPhotoStartNoPreselection = 6231;
inline constexpr int kPhotoStartDetailedEditing = 6232;
inline constexpr int kPhotoStartLastTask = 6244;

class IPhotoStartDialogUi {
public:
    virtual ~IPhotoStartDialogUi() = default;
    // Loads "CMendrovaStartDlg.ini" and the caption font; false leaves the dialog as it is.
    virtual bool LoadLayout() { return false; }
    virtual bool HasControl(int /*id*/) { return false; }
    virtual void CheckControl(int /*id*/) {}
};

class CMendrovaStartDlg {
public:
    explicit CMendrovaStartDlg(IPhotoStartDialogUi& ui) : ui_(ui) {}
    void OnInitDialog();
    // A radio button 6231 and up was clicked; `checked` is its state afterwards.
    void OnRadio(int id, bool checked);
    // The chosen task: the button's id − 6231; stays readable after the dialog closes.
    int32_t TaskIndex() const { return task_; }

private:
    IPhotoStartDialogUi& ui_;
    int32_t task_ = 0;
};
