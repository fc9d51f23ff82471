/*
 * Turns one INI section into the design record of a colour frame. The create, copy and delete
 * functions take untyped pointers so that the class table of the template cache can hold them
 * beside those of other controls. The reader takes over the base template first, then the option
 * bits, which decide what groups of keys are read at all. Keys fall back on the value already in
 * the record, so a section states only what differs from its base.
 */
#include "gui/templates/color_frame_template.h"

#include <string>

#include "core/config/ini_file_reader.h"
#include "gui/library/skin_values.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/control_templates.h"
#include "gui/templates/template_families.h"


void* NewColorFrameDesign() { return new QZColorFrameDesign(); }
void CopyColorFrameDesign(void* target, const void* source) {
    *static_cast<QZColorFrameDesign*>(target) = *static_cast<const QZColorFrameDesign*>(source);
}
void DeleteColorFrameDesign(void* record) { delete static_cast<QZColorFrameDesign*>(record); }

bool ReadColorFrameTemplate(CQZIniFileReader* reader, const char* section, void* record,
                            CQZControlTemplateCacheEntry* entry) {
    if (reader == nullptr || section == nullptr || record == nullptr || entry == nullptr ||
        GetStringAndIntTable() == nullptr) {
        return false;
    }
    auto& d = *static_cast<QZColorFrameDesign*>(record);
    d.graphic = entry->GetDIB(section, "graphicColorFrameDib", "dibStandard");
    // Replaces the whole record with the base's, so it must run before the keys below, whose
    // defaults are the values it leaves.
    const bool resolved = entry->CopyBaseTemplate(section, "CQZ_ColorFrame", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    if (d.options & QZCOLF_OPT_SETFLAGS) {
        d.flags = ReadIniFlags(reader, section, "flags", d.flags);
        // Three spellings of one key: each takes the result so far as its default, so of several
        // present the last one listed wins.
        for (const char* key : {"placement", "graphics.Placement", "graphic.Placement"}) {
            ReadIniRect(reader, section, key, &d.graphicPlacement, d.graphicPlacement);
        }
        const RECT& g = d.graphicPlacement;
        // An empty or reversed rectangle adds no flag: {0,0,0,0} leaves the flags as read,
        // {0,0,80,20} sets the bit.
        if (g.right > g.left && g.bottom > g.top) d.flags |= QZCOLF_FLG_GRAPHIC;
    }
    if (d.options & QZCOLF_OPT_FRAMECOLOR) d.frameColor = ReadIniColor(reader, section, "frameColor", d.frameColor);
    if (d.options & QZCOLF_OPT_BKGCOLOR) {
        d.backgroundColor = ReadIniColor(reader, section, "backgroundColor", d.backgroundColor);
    }
    if (d.options & QZCOLF_OPT_PREGENERIC) {
        ReadIniRect(reader, section, "genericOffset", &d.genericOffset, d.genericOffset);
        // These margins also become the frame margins. Setting the option here makes the
        // frameMargins block further down run with them as its default, so that block must stay
        // below.
        if (ReadIniRect(reader, section, "graphics.Margins", &d.genericOffset, d.genericOffset)) {
            d.frameMargins = d.genericOffset;
            d.options |= QZCOLF_OPT_FRAMEMARGINS;
        }
        d.flags |= QZCOLF_FLG_GENERICDRAWING;
    }
    if (d.options & QZCOLF_OPT_PREGENERICSTRUCT) {
        ReadPlacementKeys(&d.generic, reader, section, "generic");
        RECT& s = d.generic.source;
        // Moves the source rectangle to the origin and keeps its size: {10,20,110,60} becomes
        // {0,0,100,40}.
        s = RECT{0, 0, s.right - s.left, s.bottom - s.top};
        d.flags |= QZCOLF_FLG_GENERICDRAWING;
    }
    if (d.options & QZCOLF_OPT_SETFONT) {
        ReadFontWithAlternative(&d.font, reader, section, "font", "font.alternative");
        d.captionColor = ReadIniColor(reader, section, "captionColor", d.captionColor);
    }
    if (d.options & QZCOLF_OPT_TEXTOFFSET) ReadIniRect(reader, section, "textOffset", &d.textOffset, d.textOffset);
    if (d.options & QZCOLF_OPT_CAPTIONHEIGHT) {
        d.captionHeight = ReadIniInt(reader, section, "captionHeight", d.captionHeight);
    }
    if (d.options & QZCOLF_OPT_DRAWTEXTFORMAT) {
        d.textFormat = ReadIniFlags(reader, section, "textFormat", d.textFormat);
    }
    if (d.options & QZCOLF_OPT_FRAMEMARGINS) {
        ReadIniRect(reader, section, "frameMargins", &d.frameMargins, d.frameMargins);
    }
    if (d.options & QZCOLF_OPT_TRANSPARENCY) {
        d.transparencyColor = ReadIniColor(reader, section, "transparencyColor", d.transparencyColor);
    }
    return resolved;
}
