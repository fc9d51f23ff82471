#pragma once
// The framework dialog of the older, not skinned dialogs painted in the
// program's dark grey: while it exists the program-wide dialog and field
// colours are its own, and closing it puts back the ones in force before.

#include "platform/afx/dialog.h"

class CMyBeautyDialog : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr COLORREF kDialogColor = 0xA19894;
    static constexpr COLORREF kFieldColor = 0x585351;

    CMyBeautyDialog(UINT templateId, CWnd* parent);
    ~CMyBeautyDialog() override;
    CMyBeautyDialog(const CMyBeautyDialog&) = delete;
    CMyBeautyDialog& operator=(const CMyBeautyDialog&) = delete;

    BOOL OnEraseBkgnd(CDC* dc);
    // Edits and list boxes: white on the field colour; the rest black on the dialog colour.
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

private:
    CBrush dialogBrush_;
    CBrush fieldBrush_;
    COLORREF savedDialogColor_;
    COLORREF savedFieldColor_;
};
