#include "gui/templates/button_templates.h"

#include <string>

#include "core/config/ini_file_reader.h"
#include "gui/library/skin_values.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/control_templates.h"
#include "gui/templates/template_families.h"
#include "gui/text/text_formats.h"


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
    const bool resolved = entry->CopyBaseTemplate(section, "CQZ_ColorFrame", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    if (d.options & QZCOLF_OPT_SETFLAGS) {
        d.flags = ReadIniFlags(reader, section, "flags", d.flags);
        for (const char* key : {"placement", "graphics.Placement", "graphic.Placement"}) {
            ReadIniRect(reader, section, key, &d.graphicPlacement, d.graphicPlacement);
        }
        const RECT& g = d.graphicPlacement;
        if (g.right > g.left && g.bottom > g.top) d.flags |= QZCOLF_FLG_GRAPHIC;
    }
    if (d.options & QZCOLF_OPT_FRAMECOLOR) d.frameColor = ReadIniColor(reader, section, "frameColor", d.frameColor);
    if (d.options & QZCOLF_OPT_BKGCOLOR) {
        d.backgroundColor = ReadIniColor(reader, section, "backgroundColor", d.backgroundColor);
    }
    if (d.options & QZCOLF_OPT_PREGENERIC) {
        ReadIniRect(reader, section, "genericOffset", &d.genericOffset, d.genericOffset);
        if (ReadIniRect(reader, section, "graphics.Margins", &d.genericOffset, d.genericOffset)) {
            d.frameMargins = d.genericOffset;
            d.options |= QZCOLF_OPT_FRAMEMARGINS;
        }
        d.flags |= QZCOLF_FLG_GENERICDRAWING;
    }
    if (d.options & QZCOLF_OPT_PREGENERICSTRUCT) {
        ReadPlacementKeys(&d.generic, reader, section, "generic");
        RECT& s = d.generic.source;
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

namespace {

bool Has(CQZIniFileReader* reader, const char* section, const char* key) {
    char buffer[2] = {};
    return reader->GetString(section, key, "", buffer, sizeof buffer) != 0;
}

void ReadPointKey(CQZIniFileReader* reader, const char* section, const char* key, POINT& field) {
    ReadIniPoint(reader, section, key, &field, field);
}

void ReadRectKey(CQZIniFileReader* reader, const char* section, const char* key, RECT& field) {
    ReadIniRect(reader, section, key, &field, field);
}

template <typename Field>
void ReadFlagsKey(CQZIniFileReader* reader, const char* section, const char* key, Field& field) {
    field = static_cast<Field>(ReadIniFlags(reader, section, key, static_cast<uint32_t>(field)));
}

// The icon keys buttons and statics share.
template <typename Design>
void ReadIconKeys(CQZIniFileReader* reader, const char* section, Design& d, CQZControlTemplateCacheEntry* entry,
                  bool dib, bool index, bool offset, bool animation) {
    if (dib) {
        if (Has(reader, section, "iconPlacement")) {
            ReadRectKey(reader, section, "iconPlacement", d.iconPlacement);
            d.icon = entry->GetDIB(section, "iconStaticDib", "dibStandard");
        }
        d.iconCount = ReadIniInt(reader, section, "iconCount", d.iconCount != 0 ? d.iconCount : 1);
        ReadFlagsKey(reader, section, "iconFlags", d.iconFlags);
    }
    if (index) d.iconIndex = ReadIniInt(reader, section, "iconIndex", d.iconIndex);
    if (offset) ReadRectKey(reader, section, "iconOffset", d.iconOffset);
    if (animation) ReadIconAnimationKeys(&d.iconAnimation, reader, section);
}

}  // namespace

void* NewStaticDesign() { return new QZStaticDesign(); }
void CopyStaticDesign(void* target, const void* source) {
    *static_cast<QZStaticDesign*>(target) = *static_cast<const QZStaticDesign*>(source);
}
void DeleteStaticDesign(void* record) { delete static_cast<QZStaticDesign*>(record); }

bool ReadStaticTemplate(CQZIniFileReader* reader, const char* section, void* record,
                        CQZControlTemplateCacheEntry* entry) {
    if (reader == nullptr || section == nullptr || record == nullptr || entry == nullptr ||
        GetStringAndIntTable() == nullptr) {
        return false;
    }
    auto& d = *static_cast<QZStaticDesign*>(record);
    d.background = entry->GetDIB(section, "backgroundStaticDib", "dibStandard");
    const bool resolved = entry->CopyBaseTemplate(section, "CQZ_Static", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    ReadFlagsKey(reader, section, "flags", d.flags);
    d.textHeight = ReadIniInt(reader, section, "textHeight", d.textHeight);
    d.textColor = ReadIniColor(reader, section, "textColor", d.textColor);
    ReadRectKey(reader, section, "placement", d.placement);
    if (d.options & QZS_OPT_PREGENERIC) {
        ReadRectKey(reader, section, "genericOffset", d.genericOffset);
        ReadFlagsKey(reader, section, "genericType", d.genericType);
    }
    if (d.options & QZS_OPT_PREGENERICSTRUCT) ReadPlacementKeys(&d.generic, reader, section, "genericStruct");
    if (d.options & QZS_OPT_SETFONT) ReadFontWithAlternative(&d.font, reader, section, "font", "font.alternative");
    if (d.options & QZS_OPT_BKGCOLOR) d.backgroundColor = ReadIniColor(reader, section, "backgroundColor", d.backgroundColor);
    if (d.options & QZS_OPT_DISABLEDCOLOR) d.disabledColor = ReadIniColor(reader, section, "disabledColor", d.disabledColor);
    if (d.options & QZS_OPT_ACTIVECOLOR) d.activeColor = ReadIniColor(reader, section, "activeColor", d.activeColor);
    if (d.options & QZS_OPT_SETTEXTOFFSET) ReadRectKey(reader, section, "textOffset", d.textOffset);
    if (d.options & QZS_OPT_MINTEXTEXT) ReadPointKey(reader, section, "minimumTextExtend", d.minTextExtent);
    if (d.options & QZS_OPT_MAXTEXTEXT) ReadPointKey(reader, section, "maximumTextExtend", d.maxTextExtent);
    ReadIconKeys(reader, section, d, entry, (d.options & QZS_OPT_SETICONDIB) != 0,
                 (d.options & QZS_OPT_SETICONINDEX) != 0, (d.options & QZS_OPT_SETICONOFFSET) != 0,
                 (d.options & QZS_OPT_SETICONANIMATION) != 0);
    if (d.options & QZS_OPT_SETDRAWTEXTFLAGS) ReadFlagsKey(reader, section, "textFormat", d.textFormat);
    return resolved;
}

void* NewUniButtonDesign() { return new QZUniButtonDesign(); }
void CopyUniButtonDesign(void* target, const void* source) {
    *static_cast<QZUniButtonDesign*>(target) = *static_cast<const QZUniButtonDesign*>(source);
}
void DeleteUniButtonDesign(void* record) {
    auto* design = static_cast<QZUniButtonDesign*>(record);
    ReleaseOwnedMember(design);
    delete design;
}

bool ReadUniButtonTemplate(CQZIniFileReader* reader, const char* section, void* record,
                           CQZControlTemplateCacheEntry* entry) {
    if (reader == nullptr || section == nullptr || record == nullptr || entry == nullptr ||
        GetStringAndIntTable() == nullptr) {
        return false;
    }
    auto& d = *static_cast<QZUniButtonDesign*>(record);
    d.standard = entry->GetDIB(section, "standardButtonDib", "dibStandard");
    d.pressed = entry->GetDIB(section, "pressedButtonDib", "dibPressed");
    d.disabled = entry->GetDIB(section, "disabledButtonDib", "dibDisabled");
    d.hilite = entry->GetDIB(section, "hiliteButtonDib", "dibHilite");
    d.second = entry->GetDIB(section, "secondButtonDib", "dibDisabled");
    d.third = entry->GetDIB(section, "thirdButtonDib", "dibDisabled");
    const bool resolved = entry->CopyBaseTemplate(section, "CQZ_UniButton", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    ReadFlagsKey(reader, section, "flags", d.flags);
    ReadFlagsKey(reader, section, "extendedFlags", d.extendedFlags);
    if (Has(reader, section, "placement")) {
        ReadRectKey(reader, section, "placement", d.placement);
        d.hilitePlacement = d.placement;
    }
    d.backgroundColor = ReadIniColor(reader, section, "backgroundColor", d.backgroundColor);
    const uint32_t o = d.options;
    if (o & QZB_OPT_SECONDDIB) ReadRectKey(reader, section, "secondDibPlacement", d.secondPlacement);
    if (o & QZB_OPT_THIRDDIB) ReadRectKey(reader, section, "thirdDibPlacement", d.thirdPlacement);
    if (o & QZB_OPT_STYLEEX) ReadFlagsKey(reader, section, "styleEx", d.styleEx);
    if (o & QZB_OPT_PREGENERIC) {
        ReadRectKey(reader, section, "genericOffset", d.genericOffset);
        ReadFlagsKey(reader, section, "genericType", d.genericType);
    }
    if (o & QZB_OPT_PREGENERICSTRUCT) ReadPlacementKeys(&d.genericDrawing, reader, section, "genericDrawing");
    if (o & QZB_OPT_SETFONT) ReadFontWithAlternative(&d.font, reader, section, "font", "font.alternative");
    if (o & QZB_OPT_TEXTCOLOR) {
        d.textColor = ReadIniColor(reader, section, "textColor", d.textColor);
        d.pressedColor = ReadIniColor(reader, section, "pressedColor", d.pressedColor);
        d.mouseOverColor = ReadIniColor(reader, section, "mouseOverColor", d.mouseOverColor);
        d.hiliteColor = ReadIniColor(reader, section, "hiliteColor", d.hiliteColor);
        d.disabledColor = ReadIniColor(reader, section, "disabledColor", d.disabledColor);
    }
    if (o & QZB_OPT_TEXTOFFSET) ReadRectKey(reader, section, "textOffset", d.textOffset);
    if (o & QZB_OPT_TEXTFORMAT) ReadFlagsKey(reader, section, "textFormat", d.textFormat);
    if (o & QZB_OPT_MINTEXTEXT) ReadPointKey(reader, section, "minimumTextExtend", d.minTextExtent);
    if (o & QZB_OPT_MAXTEXTEXT) ReadPointKey(reader, section, "maximumTextExtend", d.maxTextExtent);
    if (o & QZB_OPT_BORDERSTYLESTRUCT) {
        ReadFlagsKey(reader, section, "borderStyle.style", d.borderStyle);
        d.borderCount = static_cast<uint16_t>(ReadIniInt(reader, section, "borderStyle.nBorder", d.borderCount));
        ReadRectKey(reader, section, "borderStyle.borderRect", d.borderRect);
        d.borderColor = ReadIniColor(reader, section, "borderStyle.borderColor", d.borderColor);
    }
    if (o & QZB_OPT_MARKERDIB) {
        d.marker = entry->GetDIB(section, "markerButtonDib", "dibStandard");
        ReadRectKey(reader, section, "markerPlacement", d.markerPlacement);
    }
    if (o & QZB_OPT_SETMARKER) {
        d.markerColor = ReadIniColor(reader, section, "markerColor", d.markerColor);
        ReadRectKey(reader, section, "markerRect", d.markerRect);
        ReadFlagsKey(reader, section, "markerStyle", d.markerStyle);
    }
    if (o & QZB_OPT_DISABLEDDIBS) {
        ReadFlagsKey(reader, section, "disabledDIBIndex", d.disabledIndex);
        ReadFlagsKey(reader, section, "disabledCheckedDIBIndex", d.disabledCheckedIndex);
    }
    if (o & QZB_OPT_MOUSEOVERDIBS) {
        ReadFlagsKey(reader, section, "hoverDIBIndex", d.hoverIndex);
        ReadFlagsKey(reader, section, "hoverCheckedDIBIndex", d.hoverCheckedIndex);
    }
    if (o & QZB_OPT_ANIMATIONDIBS) {
        ReadFlagsKey(reader, section, "animationDIBIndex", d.animationIndex);
        ReadFlagsKey(reader, section, "animationHighlightDIBIndex", d.animationHighlightIndex);
    }
    if ((o & QZB_OPT_SETANIMATION) && Has(reader, section, "animationType")) {
        RECT r{};
        ReadRectKey(reader, section, "animationType", r);
        d.animationType[0] = r.left;
        d.animationType[1] = r.top;
        d.animationType[2] = r.right;
        d.animationType[3] = r.bottom;
    }
    if (o & QZB_OPT_HANDLEKEYS) ReadFlagsKey(reader, section, "handledKeys", d.handledKeys);
    if (o & QZB_OPT_MARKUPTEXTFORMAT) {
        if (!d.multiFormat) d.multiFormat = std::make_unique<CQZMultipleTextFormat>();
        ReadMultiFormatKeys(d.multiFormat.get(), reader, section, "multiFormat");
    }
    ReadIconKeys(reader, section, d, entry, (o & QZB_OPT_SETICONDIB) != 0, (o & QZB_OPT_SETICONINDEX) != 0,
                 (o & QZB_OPT_SETICONOFFSET) != 0, (o & QZB_OPT_SETICONANIMATION) != 0);
    return resolved;
}
