/*
 * Moves a title's rich text between its TitleData record and a RichEdit control, and swaps the
 * words while keeping formats. Loading streams the record's bytes through a callback that tracks
 * its place in td_ReadPos, so one record can't serve two loads at once. SetTitleText chains the
 * steps on a control of its own: load, replace, save back.
 */
#include "engine/video/titles/title_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/richtext/richedit.h"

using namespace plat::richtext;

namespace {

// Clamps each chunk to what is left: with 10 bytes, position 8 and cb 4 it copies 2, and the next
// call reports 0, which ends the stream.
DWORD ReadFromRecord(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
    auto* data = reinterpret_cast<TitleData*>(cookie);
    const LONG n = std::max<LONG>(0, std::min<LONG>(cb, data->td_TextLength - data->td_ReadPos));
    if (n > 0) std::memcpy(buffer, data->td_pText + data->td_ReadPos, static_cast<size_t>(n));
    data->td_ReadPos += n;
    *pcb = n;
    return 0;
}

}  // namespace

bool LoadRichTextIntoControl(TitleData& data, RichEdit& control) {
    if (data.td_pText == nullptr || data.td_TextLength <= 0) return false;
    data.td_ReadPos = 0;
    EDITSTREAM stream{reinterpret_cast<uintptr_t>(&data), 0, &ReadFromRecord};
    control.StreamIn(SF_RTF, stream);
    data.td_ReadPos = 0;
    return stream.dwError == 0;
}

RichEdit* LoadTitleIntoRichEdit(const PlayListEntry* ple, RichEdit& control) {
    TitleData* data = GetTitleData(ple);
    if (data == nullptr) return nullptr;
    // Null means no title data; a record without loadable text still returns the control, emptied.
    if (data->td_pText == nullptr || data->td_TextLength <= 0 || !LoadRichTextIntoControl(*data, control))
        control.SetText("");
    return &control;
}

bool SaveTitleFromRichEdit(TitleData& data, const RichEdit& control) {
    // One string grown geometrically gives the same bytes as growing per chunk.
    return SetTitleRtf(data, control.GetRtf());
}

void ReplaceRichText(RichEdit& control, std::string_view text, bool lineFormats) {
    control.SetSel(0, -1);
    CHARFORMAT2 cf{};
    control.GetCharFormat(SCF_SELECTION, cf);
    PARAFORMAT2 pf{};
    control.GetParaFormat(pf);
    if (!lineFormats) {
        control.SetSel(0, -1);
        control.ReplaceSel(text);
    } else {
        std::string_view rest = text;
        for (LONG line = 0;; ++line) {
            const LONG start = control.LineIndex(line);
            const bool last = line + 1 >= control.GetLineCount();
            const size_t feed = rest.find('\n');
            // The last control line takes all remaining text: "a\nb\nc" over two lines gives "a",
            // then "b\nc". When the text runs out first, the selection to the end removes the
            // surplus lines.
            if (last || feed == std::string_view::npos || start < 0) {
                control.SetSel(std::max<LONG>(start, 0), -1);
                control.ReplaceSel(rest);
                break;
            }
            control.SetSel(start, start + control.LineLength(start));
            control.ReplaceSel(rest.substr(0, feed));
            rest.remove_prefix(feed + 1);
        }
    }
    // The insertion point after the new text takes the saved formats.
    control.SetCharFormat(SCF_SELECTION, cf);
    control.SetParaFormat(pf);
    if (pf.dwMask & PFM_ALIGNMENT) {
        PARAFORMAT2 align{};
        // The mask holds alignment alone, so other paragraph settings stay as they are.
        align.dwMask = PFM_ALIGNMENT;
        align.wAlignment = pf.wAlignment;
        control.SetSel(0, -1);
        control.SetParaFormat(align);
    }
}

bool SetTitleText(TitleData& data, std::string_view text, bool lineFormats) {
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        // Backslash plus n, two characters, becomes one line feed; other backslashes stay.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            lines += '\n';
            ++i;
        } else {
            lines += text[i];
        }
    }
    RichEdit control;
    // The result is ignored: without stored text the new control is simply empty.
    LoadRichTextIntoControl(data, control);
    ReplaceRichText(control, lines, lineFormats);
    return SaveTitleFromRichEdit(data, control);
}
