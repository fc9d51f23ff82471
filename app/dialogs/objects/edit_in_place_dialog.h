#pragma once
// The in-place edit: a borderless one-line edit that opens exactly over a
// rectangle of the screen (a track's name in the arranger), so the text
// shown there is edited where it stands. Enter keeps the text, Escape the old one.

#include <string>

#include "platform/afx/controls.h"
#include "platform/afx/dialog.h"

class CEditDialog : public CDialog {
public:
    static constexpr UINT kTemplate = 950;

    CEditDialog(std::string text, const RECT& rectangle, CFont* font, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    const std::string& Text() const { return text_; }

private:
    CEdit edit_;
    std::string text_;
    RECT rectangle_;
    CFont* font_;
};

// Shows the edit modally over the rectangle (screen coordinates) with the
// text and the font (none when null). On Enter the edited text is written
// back and the answer is true; otherwise the text is left as it was.
bool EditTextInPlace(std::string& text, const RECT& rectangle, CFont* font);
