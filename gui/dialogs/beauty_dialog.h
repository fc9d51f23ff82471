#pragma once
// The skinned dialog: a dialog that builds itself through its designer.
// So far it keeps the design record its template gives it and answers the
// height of its caption bar; the skinned frame and painting are still to come.

#include "gui/designs/dialog_design.h"
#include "gui/dialogs/beauty_dialog_designer.h"
#include "platform/afx/dialog.h"

class CQZ_BeautyDialog : public CDialog, public CQZ_BeautyDialogDesigner {
    DECLARE_DYNAMIC(CQZ_BeautyDialog)
public:
    static constexpr int kCaptionBarHeight = 19;

    CQZ_BeautyDialog() = default;
    int GetCaptionBarHeight() const { return kCaptionBarHeight; }
    // Keeps a copy of the record (its bitmaps stay the template's).
    virtual void ApplyDesign(const QZDialogDesignRecord& record);
    const QZDialogDesignRecord* GetDesign() const { return hasDesign_ ? &design_ : nullptr; }

protected:
    // Lays the controls out again on every size change.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    QZDialogDesignRecord design_;
    bool hasDesign_ = false;
};
