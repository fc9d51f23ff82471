// A rich-edit control without a window: a document with a selection, RTF
// and text streamed in and out, character and paragraph formats read and set
// on the selection, lines at the target device's width, and a range of the
// text measured or drawn into a device context (FormatRange). Text is UTF-8;
// positions count characters, one per paragraph break.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"
#include "platform/richtext/document.h"
#include "platform/richtext/layout.h"

namespace plat::richtext {

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;  // -1: to the end
};

// Rectangles in twips.
struct FORMATRANGE {
    HDC hdc;        // draws (and measures)
    HDC hdcTarget;  // the device the text is formatted for; null: hdc
    RECT rc;        // the area the text goes into
    RECT rcPage;    // the whole page
    CHARRANGE chrg;
};

// Character format fields (dwMask) and effects (dwEffects).
inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_BACKCOLOR = 0x04000000;
inline constexpr DWORD CFM_CHARSET = 0x08000000;
inline constexpr DWORD CFM_OFFSET = 0x10000000;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_SIZE = 0x80000000;
inline constexpr DWORD CFM_ALL2 = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_BACKCOLOR | CFM_CHARSET |
                                  CFM_OFFSET | CFM_FACE | CFM_COLOR | CFM_SIZE;
inline constexpr DWORD CFE_BOLD = CFM_BOLD;
inline constexpr DWORD CFE_ITALIC = CFM_ITALIC;
inline constexpr DWORD CFE_UNDERLINE = CFM_UNDERLINE;
inline constexpr DWORD CFE_STRIKEOUT = CFM_STRIKEOUT;
inline constexpr DWORD CFE_AUTOBACKCOLOR = CFM_BACKCOLOR;
inline constexpr DWORD CFE_AUTOCOLOR = CFM_COLOR;

// Heights and offsets in twips; the face in UTF-8. CFM_CHARSET covers the
// character set and the pitch and family.
struct CHARFORMAT2 {
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[32];
    WORD wWeight;  // 700 and above is bold when CFM_BOLD is set
    COLORREF crBackColor;
};

inline constexpr DWORD PFM_STARTINDENT = 0x00000001;
inline constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
inline constexpr DWORD PFM_OFFSET = 0x00000004;
inline constexpr DWORD PFM_ALIGNMENT = 0x00000008;
inline constexpr DWORD PFM_SPACEBEFORE = 0x00000040;
inline constexpr DWORD PFM_SPACEAFTER = 0x00000080;
inline constexpr DWORD PFM_LINESPACING = 0x00000100;
inline constexpr DWORD PFM_ALL2 = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_SPACEBEFORE |
                                  PFM_SPACEAFTER | PFM_LINESPACING;
inline constexpr WORD PFA_LEFT = 1;
inline constexpr WORD PFA_RIGHT = 2;
inline constexpr WORD PFA_CENTER = 3;

// dxStartIndent is the first line's indent, dxOffset that of the other lines
// relative to it.
struct PARAFORMAT2 {
    DWORD dwMask;
    WORD wAlignment;
    LONG dxStartIndent;
    LONG dxRightIndent;
    LONG dxOffset;
    LONG dySpaceBefore;
    LONG dySpaceAfter;
    LONG dyLineSpacing;
    BYTE bLineSpacingRule;
};

// Which text SetCharFormat and GetCharFormat act on.
inline constexpr UINT SCF_DEFAULT = 0x0000;
inline constexpr UINT SCF_SELECTION = 0x0001;
inline constexpr UINT SCF_ALL = 0x0004;

inline constexpr UINT SF_TEXT = 0x0001;
inline constexpr UINT SF_RTF = 0x0002;
inline constexpr UINT SFF_SELECTION = 0x8000;

// Hands over up to `cb` bytes (stream out: takes them); *pcb says how many.
// A non-zero answer stops the stream and lands in dwError.
using EDITSTREAMCALLBACK = DWORD (*)(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb);
struct EDITSTREAM {
    uintptr_t dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
};

// A target line width that never wraps.
inline constexpr LONG kNoWrapWidth = 0x7FFFFFFF;
// Stream-in stops after this many bytes.
inline constexpr size_t kMaxStreamBytes = 64u << 20;

class RichEdit {
public:
    RichEdit();

    const Document& GetDocument() const { return doc_; }

    // Streams. In: the whole text (or the selection with SFF_SELECTION) is
    // replaced; answers the characters read. RTF that does not start like RTF
    // is read as plain text. Out: answers the bytes delivered.
    LONG StreamIn(UINT format, EDITSTREAM& stream);
    LONG StreamOut(UINT format, EDITSTREAM& stream);
    // The same on strings.
    LONG SetRtf(std::string_view rtf, bool selectionOnly = false);
    std::string GetRtf(bool selectionOnly = false) const;
    // Plain text: paragraphs end in "\r" (in "\r\n" and "\n" on the way in).
    void SetText(std::string_view utf8);
    std::string GetText() const { return doc_.Text(); }
    std::string GetTextRange(LONG first, LONG last) const { return doc_.Text(first, last); }
    LONG GetTextLength() const { return doc_.Length(); }
    // Characters beyond the limit are cut off on the way in (default 32767).
    void LimitText(LONG maxChars);
    LONG GetLimitText() const { return limit_; }

    // Selection; (0, -1) selects everything, a cpMin of -1 puts the caret at the end.
    void ExSetSel(CHARRANGE range);
    void SetSel(LONG first, LONG last) { ExSetSel({first, last}); }
    CHARRANGE ExGetSel() const { return {selFirst_, selLast_}; }
    void ReplaceSel(std::string_view utf8);

    // Character format of the selection (SCF_SELECTION), all text (SCF_ALL)
    // or the default (SCF_DEFAULT). Get answers the fields that are the same
    // over the whole selection, also in dwMask.
    DWORD GetCharFormat(UINT which, CHARFORMAT2& cf) const;
    BOOL SetCharFormat(UINT which, const CHARFORMAT2& cf);
    // Paragraph format of the paragraphs the selection touches.
    DWORD GetParaFormat(PARAFORMAT2& pf) const;
    BOOL SetParaFormat(const PARAFORMAT2& pf);

    // The window's background colour (not the text's); answers the previous one.
    COLORREF SetBackgroundColor(bool systemColor, COLORREF color);
    COLORREF GetBackgroundColor() const { return background_; }
    DWORD SetEventMask(DWORD mask);
    DWORD GetEventMask() const { return eventMask_; }
    // The formatting rectangle in pixels; lines wrap at its width unless a
    // target device line width is set.
    void SetRect(const RECT& rect);
    RECT GetRect() const { return rect_; }

    // Lines wrap at `lineWidth` twips measured in `dc`; kNoWrapWidth, or a
    // null context with width 1, does not wrap; 0 wraps at the formatting
    // rectangle.
    BOOL SetTargetDevice(HDC dc, LONG lineWidth);

    // Lays out chrg in rc (twips, at the context's resolution times `scale`)
    // and draws it when `render`; answers the first character that did not
    // fit (chrg's end when all did). Null frees what formatting kept.
    LONG FormatRange(bool render, const FORMATRANGE* range, double scale = 1.0);
    // Draws the lines as the control shows them (laid out for the target
    // device, GetLineCount's lines) with the formatting rectangle's top left
    // at (x, y), so a caller that measured them draws without a second
    // layout. With `onlyColor` every character is drawn in it on no
    // background of its own. Lines reaching below `height` pixels are left
    // out; answers the first character not drawn (the text length when all were).
    LONG DrawLines(HDC dc, int x, int y, int height, const COLORREF* onlyColor = nullptr) const;
    // Grey-scale edges for FormatRange and DrawLines (the default), or
    // monochrome ones; lines are measured with the same fonts.
    void SetFontSmoothing(bool on);

    // Lines as the control shows them (at the target device's resolution).
    LONG GetLineCount() const;
    // Those lines as laid out (pixels, from the formatting rectangle's top left).
    const Layout& GetLayout() const { return Lines(); }
    LONG LineIndex(LONG line) const;  // -1: the caret's line; -1 answered past the last line
    LONG LineLength(LONG pos) const;  // characters of the line holding pos, without its break
    LONG LineFromChar(LONG pos) const;
    // The text of a line with its paragraph break ("\r") when it has one; ""
    // past the last line.
    std::string GetLine(LONG line) const;
    // Pixels from the formatting rectangle's top left (scrolled). A position
    // past the end is placed after the last character.
    POINT PosFromChar(LONG pos) const;
    LONG GetFirstVisibleLine() const { return firstVisible_; }
    BOOL LineScroll(LONG lines);
    // The character whose left edge is nearest to a point given as
    // PosFromChar gives one: the line at its height (the first above the
    // lines, the last below them), never past a line's break.
    LONG CharFromPos(POINT p) const;
    // Pixels the lines are scrolled up by: the first visible line's top.
    int GetScrolledPixels() const;
    // The height of all the lines and the widest line's right edge, in pixels.
    int GetContentHeight() const { return Lines().height; }
    int GetContentWidth() const;

private:
    void Changed();
    const Layout& Lines() const;
    LayoutBox ScreenBox() const;
    HDC MeasureDc() const;
    CharFormat TypingFormat() const;
    void ApplyLimit();

    Document doc_;
    LONG selFirst_ = 0;
    LONG selLast_ = 0;
    std::optional<CharFormat> typing_;  // set on an empty selection
    LONG limit_ = 32767;
    COLORREF background_ = 0xFFFFFF;
    DWORD eventMask_ = 0;
    RECT rect_{0, 0, 0, 0};
    HDC target_ = nullptr;
    LONG lineWidth_ = 0;
    LONG firstVisible_ = 0;
    bool smoothing_ = true;
    mutable FontCache screenFonts_;
    mutable std::optional<Layout> lines_;
    FontCache printFonts_;
};

}  // namespace plat::richtext
