#pragma once
// The static control of the older dialogs that draws an etched line, an
// etched frame or a raised panel in place of its own painting. The frames
// leave the top six pixels free, as a group box leaves room for its caption.

#include "platform/afx/controls.h"

class CColoredFrame : public CStatic {
public:
    static constexpr int kEtchedFrame = 1;
    static constexpr int kEtchedLine = 2;
    static constexpr int kRaisedPanel = 4;

    // Takes over the dialog item and keeps the parent and the style bits:
    // 1 on success, 0 when the item cannot be subclassed.
    int Attach(int id, CWnd* parent, int style);

    // The lines of the style into `dc`, from the client rectangle `client`.
    static void Paint(CDC* dc, const RECT& client, int style);

    int Style() const { return style_; }
    CWnd* ParentWindow() const { return parent_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CWnd* parent_ = nullptr;
    int style_ = 0;
};
