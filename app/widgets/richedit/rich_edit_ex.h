#pragma once
// The program's rich edit control of version 2: windows of the class
// "RichEdit20A" over the rich-text engine, with the library "RICHED20.DLL"
// loaded once for the whole program, and the character and paragraph
// formats exchanged in their Windows layout. Without the library Create is
// false and the format calls, sent to no window, answer 0.

#include <cstdint>

#include "app/widgets/richedit/rich_edit_formats.h"
#include "platform/afx/common_controls.h"
#include "platform/module/built_in_modules.h"

class CRichEditCtrlEx : public CRichEditCtrl {
public:
    CRichEditCtrlEx() = default;
    ~CRichEditCtrlEx() override;

    LRESULT SetAutoURLDetect(BOOL on);
    // The child window of class "RichEdit20A" without text; false without the library.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Each sets the record's cbSize first, then sends its message; the message's result.
    LRESULT SetDefaultCharFormat2(win::CHARFORMAT2& format);
    LRESULT SetSelectionCharFormat2(win::CHARFORMAT2& format);
    LRESULT GetDefaultCharFormat2(win::CHARFORMAT2& format) const;
    LRESULT GetSelectionCharFormat2(win::CHARFORMAT2& format) const;
    LRESULT GetParaFormat2(win::PARAFORMAT2& format) const;
    LRESULT SetParaFormat2(win::PARAFORMAT2& format);

private:
    LRESULT SetCharFormat2(UINT which, win::CHARFORMAT2& format);
    LRESULT GetCharFormat2(UINT which, win::CHARFORMAT2& format) const;
};

// Makes sure the version 2 library is loaded (once per program run; a failed
// load is tried again next time); true when it is.
bool InitRichEdit2();
// The library's handle while it is loaded (null before the first Create).
HMODULE RichEdit2Module();
