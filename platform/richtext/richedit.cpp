/*
 * Keeps a document, a selection and a layout made on demand in step. Edits go into the document
 * and end in Changed(), which drops the cached lines and pulls the selection back inside the text;
 * line and position queries then go through Lines(), which lays out again when nothing is cached.
 * Format calls translate between the document's own formats and the mask-and-fields structures,
 * where a mask bit says which field counts. FormatRange makes a separate layout for its own
 * context and leaves the cached lines alone.
 */
#include "platform/richtext/richedit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/richtext/rtf.h"
#include "platform/text/cp1252.h"
#include "platform/text/utf8.h"

namespace plat::richtext {

namespace {

// Writes each field except dwMask, which GetCharFormat sets once it knows which fields agree over
// the text.
void Fill(const CharFormat& f, CHARFORMAT2& cf) {
    cf.dwEffects = (f.bold ? CFE_BOLD : 0) | (f.italic ? CFE_ITALIC : 0) | (f.underline ? CFE_UNDERLINE : 0) |
                   (f.strike ? CFE_STRIKEOUT : 0) | (f.autoColor ? CFE_AUTOCOLOR : 0) |
                   (f.autoBack ? CFE_AUTOBACKCOLOR : 0);
    cf.yHeight = f.height;
    cf.yOffset = f.offset;
    cf.crTextColor = f.color;
    cf.bCharSet = f.charset;
    cf.bPitchAndFamily = f.pitchAndFamily;
    // The field is zeroed first and at most 31 bytes are copied, so the name ends in a zero even
    // when the face is longer.
    std::memset(cf.szFaceName, 0, sizeof cf.szFaceName);
    std::memcpy(cf.szFaceName, f.face.data(), std::min(f.face.size(), sizeof cf.szFaceName - 1));
    cf.wWeight = f.bold ? FW_BOLD : FW_NORMAL;
    cf.crBackColor = f.backColor;
}

// The fields in which two formats differ.
DWORD Differences(const CharFormat& a, const CharFormat& b) {
    // Each bit stands for what Apply takes under the same bit. A colour is therefore the pair of
    // automatic flag and value, and the face goes together with its pitch and family.
    DWORD d = 0;
    if (a.bold != b.bold) d |= CFM_BOLD;
    if (a.italic != b.italic) d |= CFM_ITALIC;
    if (a.underline != b.underline) d |= CFM_UNDERLINE;
    if (a.strike != b.strike) d |= CFM_STRIKEOUT;
    if (a.autoColor != b.autoColor || a.color != b.color) d |= CFM_COLOR;
    if (a.autoBack != b.autoBack || a.backColor != b.backColor) d |= CFM_BACKCOLOR;
    if (a.face != b.face || a.pitchAndFamily != b.pitchAndFamily) d |= CFM_FACE;
    if (a.charset != b.charset) d |= CFM_CHARSET;
    if (a.height != b.height) d |= CFM_SIZE;
    if (a.offset != b.offset) d |= CFM_OFFSET;
    return d;
}

// Changes only the fields named in dwMask and returns a new format, so the same structure can be
// laid over differing formats and leaves their other fields as they were. Clamped runs last, over
// the values just taken from the caller.
CharFormat Apply(CharFormat f, const CHARFORMAT2& cf) {
    const DWORD m = cf.dwMask;
    if (m & CFM_BOLD) f.bold = (cf.dwEffects & CFE_BOLD) != 0;
    if (m & CFM_ITALIC) f.italic = (cf.dwEffects & CFE_ITALIC) != 0;
    if (m & CFM_UNDERLINE) f.underline = (cf.dwEffects & CFE_UNDERLINE) != 0;
    if (m & CFM_STRIKEOUT) f.strike = (cf.dwEffects & CFE_STRIKEOUT) != 0;
    if (m & CFM_COLOR) {
        f.autoColor = (cf.dwEffects & CFE_AUTOCOLOR) != 0;
        f.color = cf.crTextColor;
    }
    if (m & CFM_BACKCOLOR) {
        f.autoBack = (cf.dwEffects & CFE_AUTOBACKCOLOR) != 0;
        f.backColor = cf.crBackColor;
    }
    if (m & CFM_FACE) {
        // strnlen stops at the end of the 32-byte field, so a name without a closing zero is not
        // read past it.
        const std::string_view face(cf.szFaceName, strnlen(cf.szFaceName, sizeof cf.szFaceName));
        f.face.assign(face.substr(0, Utf8CutPoint(face, face.size())));
        f.pitchAndFamily = cf.bPitchAndFamily;
    }
    if (m & CFM_CHARSET) f.charset = cf.bCharSet;
    if (m & CFM_SIZE) f.height = cf.yHeight;
    if (m & CFM_OFFSET) f.offset = cf.yOffset;
    return Clamped(f);
}

// The document stores the indent of the whole paragraph and the first line's relative to it; the
// structure holds the first line's indent and the other lines' relative to that. Left 720 with
// first -360 becomes start 360 and offset 360. dwMask is left to the caller.
void Fill(const ParaFormat& p, PARAFORMAT2& pf) {
    pf.wAlignment = static_cast<WORD>(p.alignment);
    pf.dxStartIndent = p.leftIndent + p.firstIndent;
    pf.dxOffset = -p.firstIndent;
    pf.dxRightIndent = p.rightIndent;
    pf.dySpaceBefore = p.spaceBefore;
    pf.dySpaceAfter = p.spaceAfter;
    pf.dyLineSpacing = p.lineSpacing;
    pf.bLineSpacingRule = p.lineSpacingRule;
}

// The reverse of Fill for the fields named in dwMask. An alignment outside PFA_LEFT to PFA_CENTER
// is ignored, because the number is cast straight to Align.
ParaFormat Apply(ParaFormat p, const PARAFORMAT2& pf) {
    const DWORD m = pf.dwMask;
    if ((m & PFM_ALIGNMENT) && pf.wAlignment >= PFA_LEFT && pf.wAlignment <= PFA_CENTER)
        p.alignment = static_cast<Align>(pf.wAlignment);
    // Start and offset are first rebuilt from the present format, so that setting one keeps the
    // other. With left 720 and first -360 they are 360 and 360; setting only the start to 0 gives
    // left 360 and first -360, which moves the paragraph and keeps its hang. The sums are 64-bit
    // and are clamped before they are narrowed, so extreme values from the caller cannot overflow.
    int64_t start = int64_t{p.leftIndent} + p.firstIndent;
    int64_t offset = -int64_t{p.firstIndent};
    if (m & PFM_STARTINDENT) start = pf.dxStartIndent;
    if (m & PFM_OFFSET) offset = pf.dxOffset;
    p.leftIndent = static_cast<int32_t>(std::clamp<int64_t>(start + offset, -kMaxDistance, kMaxDistance));
    p.firstIndent = static_cast<int32_t>(std::clamp<int64_t>(-offset, -kMaxDistance, kMaxDistance));
    if (m & PFM_RIGHTINDENT) p.rightIndent = pf.dxRightIndent;
    if (m & PFM_SPACEBEFORE) p.spaceBefore = pf.dySpaceBefore;
    if (m & PFM_SPACEAFTER) p.spaceAfter = pf.dySpaceAfter;
    if (m & PFM_LINESPACING) {
        p.lineSpacingRule = pf.bLineSpacingRule;
        p.lineSpacing = pf.dyLineSpacing;
    }
    return Clamped(p);
}

// Compares indents as the structure shows them, not as they are stored. Left 720 with first -360
// and left 360 with first 0 both start at 360, so only PFM_OFFSET is reported for them.
DWORD Differences(const ParaFormat& a, const ParaFormat& b) {
    DWORD d = 0;
    if (a.alignment != b.alignment) d |= PFM_ALIGNMENT;
    if (a.leftIndent + a.firstIndent != b.leftIndent + b.firstIndent) d |= PFM_STARTINDENT;
    if (a.firstIndent != b.firstIndent) d |= PFM_OFFSET;
    if (a.rightIndent != b.rightIndent) d |= PFM_RIGHTINDENT;
    if (a.spaceBefore != b.spaceBefore) d |= PFM_SPACEBEFORE;
    if (a.spaceAfter != b.spaceAfter) d |= PFM_SPACEAFTER;
    if (a.lineSpacingRule != b.lineSpacingRule || a.lineSpacing != b.lineSpacing) d |= PFM_LINESPACING;
    return d;
}

// A twip is 1/1440 inch, so 96 dots per inch give 96 / 1440, about 0.067 pixels. A null context,
// or one that reports no resolution, counts as 96.
double DotsPerTwip(HDC dc, int index) {
    const int dpi = dc != nullptr ? GetDeviceCaps(dc, index) : 0;
    return (dpi > 0 ? dpi : 96) / 1440.0;
}

}  // namespace

RichEdit::RichEdit() = default;

// Has to follow each change of text or format, since the cached lines hold character positions and
// pixel widths. selFirst_ is clamped before selLast_ because it is the lower bound for it.
void RichEdit::Changed() {
    lines_.reset();
    selFirst_ = std::clamp(selFirst_, 0, doc_.Length());
    selLast_ = std::clamp(selLast_, selFirst_, doc_.Length());
}

// Cuts the end of the document, wherever the new text went in. It leaves selection and layout
// alone, so callers run Changed() afterwards.
void RichEdit::ApplyLimit() {
    if (doc_.Length() > limit_) doc_.Replace(limit_, doc_.Length(), std::u32string_view(), doc_.DefaultFormat());
}

// Zero or less lifts the limit. Text already in the document is not cut here; a lower limit takes
// effect with the next text put in.
void RichEdit::LimitText(LONG maxChars) {
    limit_ = maxChars > 0 ? maxChars : 0x7FFFFFFF;
}

LONG RichEdit::StreamIn(UINT format, EDITSTREAM& stream) {
    std::string bytes;
    stream.dwError = 0;
    if (stream.pfnCallback != nullptr) {
        BYTE buffer[4096];
        // The size is checked before each read, so the last block may carry the total past the
        // maximum by less than one buffer. An error or an empty block ends the loop, and the bytes
        // gathered until then are still put into the document.
        while (bytes.size() < kMaxStreamBytes) {
            LONG got = 0;
            const DWORD error = stream.pfnCallback(stream.dwCookie, buffer, sizeof buffer, &got);
            if (error != 0) {
                stream.dwError = error;
                break;
            }
            if (got <= 0) break;
            // The callback's count is held to the buffer's size, so too large an answer cannot
            // read beyond it.
            bytes.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(std::min<LONG>(got, sizeof buffer)));
        }
    }
    const bool selection = (format & SFF_SELECTION) != 0;
    if (format & SF_RTF) return SetRtf(bytes, selection);
    // The length of the text that stays: everything outside the selection, or 0 when the whole
    // text is replaced. The length afterwards less this is the number of characters read.
    const LONG before = doc_.Length() - (selection ? selLast_ - selFirst_ : doc_.Length());
    if (selection) {
        ReplaceSel(TextFromLegacyBytes(bytes));
    } else {
        SetText(TextFromLegacyBytes(bytes));
    }
    return doc_.Length() - before;
}

// Both ways in measure what was read as the growth over the text outside the replaced range. The
// limit is applied before that count, so characters cut off again are not in it.
LONG RichEdit::SetRtf(std::string_view rtf, bool selectionOnly) {
    const LONG first = selectionOnly ? selFirst_ : 0;
    const LONG last = selectionOnly ? selLast_ : doc_.Length();
    const LONG before = doc_.Length() - (last - first);
    const RtfReadResult r = ReadRtf(rtf, doc_, first, last);
    if (!r.ok) {
        // Not RTF: the bytes are text.
        selFirst_ = first;
        // ReplaceSel works on the selection, so the range meant for the RTF is selected first. It
        // also does the limit, the caret and Changed(), hence the early return.
        selLast_ = last;
        ReplaceSel(TextFromLegacyBytes(rtf));
        return doc_.Length() - before;
    }
    ApplyLimit();
    const LONG read = doc_.Length() - before;
    // After a selection is replaced, the caret stands behind the new text; after a full load it
    // stands at the start. A pending typing format belonged to the old caret and is dropped.
    selFirst_ = selLast_ = selectionOnly ? first + read : 0;
    typing_.reset();
    Changed();
    return read;
}

std::string RichEdit::GetRtf(bool selectionOnly) const {
    return selectionOnly ? WriteRtf(doc_, selFirst_, selLast_) : WriteRtf(doc_);
}

LONG RichEdit::StreamOut(UINT format, EDITSTREAM& stream) {
    const bool selection = (format & SFF_SELECTION) != 0;
    std::string out;
    if (format & SF_RTF) {
        out = GetRtf(selection);
    } else {
        const std::string text = selection ? doc_.Text(selFirst_, selLast_) : doc_.Text();
        // Paragraph breaks are a single \r in the document and go out as \r\n. RTF goes out as
        // written.
        for (char c : text) {
            if (c == '\r') out += "\r\n";
            else out += c;
        }
    }
    stream.dwError = 0;
    LONG delivered = 0;
    // Moves on by what the callback took, not by what it was offered, so a partial take is
    // followed by the rest. 10000 bytes taken in full go out as 4096, 4096 and 1808. An error or a
    // take of nothing ends the loop, and the count is held to n so that pos stays inside the
    // string.
    for (size_t pos = 0; pos < out.size() && stream.pfnCallback != nullptr;) {
        const LONG n = static_cast<LONG>(std::min<size_t>(4096, out.size() - pos));
        LONG taken = 0;
        const DWORD error =
            stream.pfnCallback(stream.dwCookie, reinterpret_cast<BYTE*>(out.data() + pos), n, &taken);
        if (error != 0) {
            stream.dwError = error;
            break;
        }
        if (taken <= 0) break;
        taken = std::min(taken, n);
        pos += static_cast<size_t>(taken);
        delivered += taken;
    }
    return delivered;
}

void RichEdit::SetText(std::string_view utf8) {
    // Read before the text is replaced, because it depends on the old selection and the characters
    // around it.
    const CharFormat f = TypingFormat();
    doc_.Replace(0, doc_.Length(), utf8, f);
    ApplyLimit();
    selFirst_ = selLast_ = 0;
    typing_.reset();
    Changed();
}

// Ends are swapped when reversed and then held to the text length: in 10 characters, (5, 2)
// selects 2 to 5 and (8, 50) selects 8 to 10. Any call drops the typing format, even when the
// selection stays the same. The lines do not depend on the selection, so they are kept.
void RichEdit::ExSetSel(CHARRANGE range) {
    const LONG len = doc_.Length();
    if (range.cpMin < 0) {
        selFirst_ = selLast_ = len;
    } else {
        LONG last = range.cpMax < 0 ? len : range.cpMax;
        LONG first = range.cpMin;
        if (first > last) std::swap(first, last);
        selFirst_ = std::min(first, len);
        selLast_ = std::min(last, len);
    }
    typing_.reset();
}

// The format new text gets. One set at the caret wins, then the first selected character's, then
// that of the character before the caret. A paragraph break before the caret is passed over, so
// text at a paragraph's start takes the format found there and not that of the paragraph above.
CharFormat RichEdit::TypingFormat() const {
    if (typing_) return *typing_;
    if (selLast_ > selFirst_) return doc_.FormatAt(selFirst_);
    if (selFirst_ > 0 && doc_.At(selFirst_ - 1) != kParagraphBreak) return doc_.FormatAt(selFirst_ - 1);
    return doc_.FormatAt(selFirst_);
}

void RichEdit::ReplaceSel(std::string_view utf8) {
    const CharFormat f = TypingFormat();
    std::u32string text;
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t c = 0;
        pos += DecodeUtf8Char(utf8, pos, c);
        // The \r of a \r\n pair is dropped and its \n becomes the break, so the pair counts as one
        // character.
        if (c == U'\r' && pos < utf8.size() && utf8[pos] == '\n') continue;
        text.push_back(c == U'\n' ? kParagraphBreak : c);
    }
    // Room is the limit less the text that stays, so replaced characters free their places. With
    // limit 100, length 98 and 5 selected, 7 characters fit. Here the new text is cut, not the
    // document's end, and a negative room leaves nothing to insert.
    const int64_t room = int64_t{limit_} - (doc_.Length() - (selLast_ - selFirst_));
    if (static_cast<int64_t>(text.size()) > room) text.resize(static_cast<size_t>(std::max<int64_t>(0, room)));
    doc_.Replace(selFirst_, selLast_, std::u32string_view(text), f);
    selFirst_ = selLast_ = selFirst_ + static_cast<LONG>(text.size());
    // Kept as the typing format so that the next insertion goes on in the same one, even if this
    // text was empty or ended in a break.
    typing_ = f;
    Changed();
}

DWORD RichEdit::GetCharFormat(UINT which, CHARFORMAT2& cf) const {
    DWORD mask = CFM_ALL2;
    if (which == SCF_DEFAULT) {
        Fill(doc_.DefaultFormat(), cf);
    } else {
        LONG first = 0, last = doc_.Length();
        if (which != SCF_ALL) first = selFirst_, last = selLast_;
        if (last <= first) {
            Fill(which == SCF_ALL ? doc_.FormatAt(0) : TypingFormat(), cf);
        } else {
            const CharFormat& head = doc_.FormatAt(first);
            Fill(head, cf);
            // Each character is compared with the first, and a field that differs once stays out
            // of the mask. The loop stops early when no field is left. The structure itself holds
            // the first character's values, also for fields the mask leaves out.
            for (LONG i = first + 1; i < last && mask != 0; ++i) mask &= ~Differences(head, doc_.FormatAt(i));
        }
    }
    cf.dwMask = mask;
    return mask;
}

BOOL RichEdit::SetCharFormat(UINT which, const CHARFORMAT2& cf) {
    auto change = [&cf](CharFormat& f) { f = Apply(f, cf); };
    if (which == SCF_DEFAULT) {
        doc_.SetDefaultFormat(Apply(doc_.DefaultFormat(), cf));
    } else if (which == SCF_ALL) {
        doc_.ChangeFormat(0, doc_.Length(), change);
        // An empty document has no characters to carry the change, so it goes into the default
        // format.
        if (doc_.Length() == 0) doc_.SetDefaultFormat(Apply(doc_.DefaultFormat(), cf));
        // A pending typing format is changed as well, or the next insertion would bring back the
        // old look.
        if (typing_) change(*typing_);
    } else if (selLast_ > selFirst_) {
        doc_.ChangeFormat(selFirst_, selLast_, change);
    } else {
        // With only a caret, no text changes; the format waits for the next ReplaceSel or SetText
        // and is lost when the selection is set.
        typing_ = Apply(TypingFormat(), cf);
    }
    Changed();
    return TRUE;
}

DWORD RichEdit::GetParaFormat(PARAFORMAT2& pf) const {
    const int32_t first = doc_.ParagraphOf(selFirst_);
    // A selection is judged by its last character and not by its end. In "ab\rcd", selecting 0 to
    // 3 takes the break but nothing of the second paragraph, so only the first counts. A bare
    // caret uses its own position.
    const int32_t last = doc_.ParagraphOf(std::max(selFirst_, selLast_ - (selLast_ > selFirst_ ? 1 : 0)));
    const ParaFormat& head = doc_.Paragraph(first);
    Fill(head, pf);
    DWORD mask = PFM_ALL2;
    for (int32_t p = first + 1; p <= last; ++p) mask &= ~Differences(head, doc_.Paragraph(p));
    pf.dwMask = mask;
    return mask;
}

BOOL RichEdit::SetParaFormat(const PARAFORMAT2& pf) {
    const int32_t first = doc_.ParagraphOf(selFirst_);
    const int32_t last = doc_.ParagraphOf(std::max(selFirst_, selLast_ - (selLast_ > selFirst_ ? 1 : 0)));
    // Apply runs on each paragraph's own format, so fields outside the mask may go on differing
    // between paragraphs.
    for (int32_t p = first; p <= last; ++p) doc_.SetParagraph(p, Apply(doc_.Paragraph(p), pf));
    Changed();
    return TRUE;
}

COLORREF RichEdit::SetBackgroundColor(bool systemColor, COLORREF color) {
    const COLORREF old = background_;
    background_ = systemColor ? 0xFFFFFF : color;
    return old;
}

DWORD RichEdit::SetEventMask(DWORD mask) {
    const DWORD old = eventMask_;
    eventMask_ = mask;
    return old;
}

void RichEdit::SetRect(const RECT& rect) {
    // The cached lines may be wrapped at the old rectangle's width, so they are dropped.
    rect_ = rect;
    lines_.reset();
}

BOOL RichEdit::SetTargetDevice(HDC dc, LONG lineWidth) {
    target_ = dc;
    lineWidth_ = lineWidth;
    lines_.reset();
    return TRUE;
}

// The target device while it lives; a context deleted under the control
// leaves the screen's.
HDC RichEdit::MeasureDc() const {
    return target_ != nullptr && GetDeviceCaps(target_, LOGPIXELSY) > 0 ? target_ : GetScreenDC();
}

void RichEdit::SetFontSmoothing(bool on) {
    // The lines are measured with smooth or monochrome fonts, so a change needs a new layout;
    // setting the same value keeps the cached one.
    if (on != smoothing_) lines_.reset();
    smoothing_ = on;
}

LayoutBox RichEdit::ScreenBox() const {
    LayoutBox box;
    box.smoothing = smoothing_;
    HDC dc = MeasureDc();
    box.pixelsPerTwipX = DotsPerTwip(dc, LOGPIXELSX);
    box.pixelsPerTwipY = DotsPerTwip(dc, LOGPIXELSY);
    const int rectWidth = static_cast<int>(rect_.right - rect_.left);
    // Width 1 without a target context is a switch for no wrapping, not a measure. Other positive
    // widths are twips: 7200 at 96 dots per inch wrap at 480 pixels. Otherwise the rectangle's
    // width applies, and an empty rectangle turns wrapping off. The height stays at its default,
    // since the control lays out all its text.
    if (lineWidth_ == kNoWrapWidth || (target_ == nullptr && lineWidth_ == 1)) {
        box.wrap = false;
        box.width = rectWidth;
    } else if (lineWidth_ > 0) {
        box.width = static_cast<int>(lineWidth_ * box.pixelsPerTwipX + 0.5);
    } else {
        box.wrap = rectWidth > 0;
        box.width = rectWidth;
    }
    return box;
}

// The reference points into the cache and holds only until the next call that resets it, such as
// an edit or a new rectangle. The cache is mutable so that const queries can fill it.
const Layout& RichEdit::Lines() const {
    if (!lines_) {
        HDC dc = MeasureDc();
        lines_ = LayOut(doc_, 0, -1, ScreenBox(), dc, screenFonts_);
    }
    return *lines_;
}

LONG RichEdit::FormatRange(bool render, const FORMATRANGE* range, double scale) {
    if (range == nullptr || range->hdc == nullptr) {
        printFonts_.Clear();
        return 0;
    }
    // Written as a negation so that a NaN scale also falls back to 1, as do zero, negative values
    // and those above 64.
    if (!(scale > 0) || scale > 64) scale = 1.0;
    LayoutBox box;
    box.pixelsPerTwipX = DotsPerTwip(range->hdc, LOGPIXELSX) * scale;
    box.pixelsPerTwipY = DotsPerTwip(range->hdc, LOGPIXELSY) * scale;
    auto px = [](int64_t twips, double ppt) {
        // Adds a half to round and clamps before the cast, since a double outside int's range must
        // not be converted. Two results of at most 1e9 can still be added as int, which the clip
        // rectangle below does.
        return static_cast<int>(std::clamp(static_cast<double>(twips) * ppt + 0.5, -1e9, 1e9));
    };
    box.width = px(int64_t{range->rc.right} - range->rc.left, box.pixelsPerTwipX);
    box.height = px(int64_t{range->rc.bottom} - range->rc.top, box.pixelsPerTwipY);
    box.wrap = !(lineWidth_ == kNoWrapWidth || (target_ == nullptr && lineWidth_ == 1));
    box.smoothing = smoothing_;
    const LONG first = std::clamp<LONG>(range->chrg.cpMin, 0, doc_.Length());
    // An end before the start is raised to it, which gives an empty range instead of a reversed
    // one.
    const LONG last = range->chrg.cpMax < 0 ? doc_.Length() : std::clamp<LONG>(range->chrg.cpMax, first, doc_.Length());
    // Wrapping is at the width of rc, not at lineWidth_, so these lines may differ from
    // GetLineCount's. To fill several pages, a caller passes the answer as the next cpMin.
    const Layout layout = LayOut(doc_, first, last, box, range->hdc, printFonts_);
    if (render) {
        const int left = px(range->rc.left, box.pixelsPerTwipX);
        const int top = px(range->rc.top, box.pixelsPerTwipY);
        // Drawing stays inside the rectangle; the context's clip is put back
        // afterwards (a clip of many rectangles is left as it is, unclipped).
        HDC dc = range->hdc;
        RECT before{};
        // The clip is read before it is narrowed, as this rectangle is what gets put back. One
        // covering the whole device surface is treated as no clip and restored with a null region.
        const int kind = GetClipBox(dc, &before);
        const bool whole = before.left == 0 && before.top == 0 && before.right == GetDeviceCaps(dc, HORZRES) &&
                           before.bottom == GetDeviceCaps(dc, VERTRES);
        const bool clip = kind == SIMPLEREGION;
        if (clip) IntersectClipRect(dc, left, top, left + box.width, top + box.height);
        Draw(doc_, layout, box, dc, printFonts_, left, top, RGB(0, 0, 0));
        if (clip && whole) {
            SelectClipRgn(dc, nullptr);
        } else if (clip) {
            HRGN region = CreateRectRgnIndirect(&before);
            SelectClipRgn(dc, region);
            DeleteObject(region);
        }
    }
    return layout.next;
}

LONG RichEdit::DrawLines(HDC dc, int x, int y, int height, const COLORREF* onlyColor) const {
    const Layout& all = Lines();
    if (dc == nullptr) return 0;
    // When everything fits, the cached layout is drawn directly and no lines are copied.
    if (all.height <= height) {
        Draw(doc_, all, ScreenBox(), dc, screenFonts_, x, y, RGB(0, 0, 0), onlyColor);
        return doc_.Length();
    }
    Layout shown;
    shown.next = doc_.Length();
    for (const LayoutLine& line : all.lines) {
        if (line.top + line.height > height) {
            shown.next = line.first;
            break;
        }
        shown.lines.push_back(line);
    }
    Draw(doc_, shown, ScreenBox(), dc, screenFonts_, x, y, RGB(0, 0, 0), onlyColor);
    return shown.next;
}

LONG RichEdit::GetLineCount() const { return static_cast<LONG>(Lines().lines.size()); }

LONG RichEdit::LineFromChar(LONG pos) const {
    const auto& lines = Lines().lines;
    if (pos < 0) pos = selFirst_;
    auto it = std::upper_bound(lines.begin(), lines.end(), pos,
                               [](LONG p, const LayoutLine& l) { return p < l.first; });
    return std::max<LONG>(0, static_cast<LONG>(it - lines.begin()) - 1);
}

LONG RichEdit::LineIndex(LONG line) const {
    const auto& lines = Lines().lines;
    if (line < 0) line = LineFromChar(selFirst_);
    if (line >= static_cast<LONG>(lines.size())) return -1;
    return lines[static_cast<size_t>(line)].first;
}

LONG RichEdit::LineLength(LONG pos) const {
    const auto& lines = Lines().lines;
    if (lines.empty()) return 0;
    const LayoutLine& l = lines[static_cast<size_t>(LineFromChar(pos))];
    // Trailing spaces stay in the count; only breaks, including 0x0B, are taken off the end.
    LONG end = l.last;
    while (end > l.first && (doc_.At(end - 1) == kParagraphBreak || doc_.At(end - 1) == 0x0B)) --end;
    return end - l.first;
}

std::string RichEdit::GetLine(LONG line) const {
    const auto& lines = Lines().lines;
    if (line < 0 || line >= static_cast<LONG>(lines.size())) return {};
    const LayoutLine& l = lines[static_cast<size_t>(line)];
    return doc_.Text(l.first, l.last);
}

POINT RichEdit::PosFromChar(LONG pos) const {
    const Layout& layout = Lines();
    if (layout.lines.empty()) return POINT{rect_.left, rect_.top};
    // Clamped before the line is looked up, because LineFromChar takes a negative position to mean
    // the caret.
    pos = std::clamp<LONG>(pos, 0, doc_.Length());
    const LayoutLine& l = layout.lines[static_cast<size_t>(LineFromChar(pos))];
    HDC dc = MeasureDc();
    const int x = XOfChar(doc_, l, pos, ScreenBox(), dc, screenFonts_);
    // firstVisible_ is not adjusted when the text shrinks, so it is held to the last line before
    // it is used as an index.
    const int scrolled = layout.lines[static_cast<size_t>(std::min<LONG>(firstVisible_, GetLineCount() - 1))].top;
    return POINT{rect_.left + x, rect_.top + l.top + l.before - scrolled};
}

int RichEdit::GetScrolledPixels() const {
    const Layout& layout = Lines();
    if (layout.lines.empty()) return 0;
    return layout.lines[static_cast<size_t>(std::min<LONG>(firstVisible_, GetLineCount() - 1))].top;
}

int RichEdit::GetContentWidth() const {
    int widest = 0;
    // The width covers visible characters only, so trailing spaces do not widen the content.
    for (const LayoutLine& l : Lines().lines) widest = std::max(widest, l.left + l.width);
    return widest;
}

LONG RichEdit::CharFromPos(POINT p) const {
    const Layout& layout = Lines();
    if (layout.lines.empty()) return 0;
    const int y = static_cast<int>(p.y - rect_.top) + GetScrolledPixels();
    size_t at = 0;
    while (at + 1 < layout.lines.size() && y >= layout.lines[at + 1].top) ++at;
    const LayoutLine& l = layout.lines[at];
    // A line that ends in its paragraph break offers the place before it.
    LONG end = l.last;
    if (end > l.first && doc_.Text(end - 1, end) == "\r") --end;
    HDC dc = MeasureDc();
    const LayoutBox box = ScreenBox();
    const int x = static_cast<int>(p.x - rect_.left);
    LONG best = l.first;
    int bestDistance = std::abs(XOfChar(doc_, l, l.first, box, dc, screenFonts_) - x);
    // Stops as soon as the distance no longer shrinks. With edges at 0, 8 and 16 and x = 11 the
    // distances are 11, 3 and 5, so the second character wins; on a tie the left one stays.
    for (LONG pos = l.first + 1; pos <= end; ++pos) {
        const int d = std::abs(XOfChar(doc_, l, pos, box, dc, screenFonts_) - x);
        if (d >= bestDistance) break;  // the edges grow to the right
        best = pos;
        bestDistance = d;
    }
    return best;
}

BOOL RichEdit::LineScroll(LONG lines) {
    // Counts in lines and not pixels, and lets the last line become the first visible one. The
    // cached layout stays valid, as scrolling only shifts positions when they are asked for.
    firstVisible_ = std::clamp<LONG>(firstVisible_ + lines, 0, std::max<LONG>(0, GetLineCount() - 1));
    return TRUE;
}

}  // namespace plat::richtext
