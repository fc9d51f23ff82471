#include "gui/templates/list_control_templates.h"

#include <string>

#include "core/config/ini_file_reader.h"
#include "gui/library/skin_values.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/control_templates.h"
#include "gui/templates/template_families.h"

namespace {

bool Readable(CQZIniFileReader* reader, const char* section, void* record, CQZControlTemplateCacheEntry* entry) {
    return reader != nullptr && section != nullptr && record != nullptr && entry != nullptr &&
           GetStringAndIntTable() != nullptr;
}

void RectKey(CQZIniFileReader* reader, const char* section, const std::string& key, RECT& field) {
    ReadIniRect(reader, section, key.c_str(), &field, field);
}

template <typename Field>
void FlagKey(CQZIniFileReader* reader, const char* section, const std::string& key, Field& field) {
    field = static_cast<Field>(ReadIniFlags(reader, section, key.c_str(), static_cast<uint32_t>(field)));
}

COLORREF ColourKey(CQZIniFileReader* reader, const char* section, const char* key, COLORREF field) {
    return ReadIniColor(reader, section, key, field);
}

bool Exists(CQZIniFileReader* reader, const char* section, const std::string& key) {
    char buffer[2] = {};
    return reader->GetString(section, key.c_str(), "", buffer, sizeof buffer) != 0;
}

// A skinned scroll bar of an edit or rich edit: "<prefix>.template" (a
// scroll bar; not found → null and false), ".style", ".exstyle".
bool ScrollBarKeys(CQZIniFileReader* reader, const char* section, const std::string& prefix, QZScrollBarSpec& spec,
                   CQZControlTemplateCacheEntry* entry) {
    bool present = false;
    spec.design = static_cast<const QZScrollBarDesign*>(
        entry->FindReference(section, (prefix + ".template").c_str(), "CQZ_ScrollBar", &present));
    FlagKey(reader, section, prefix + ".style", spec.style);
    FlagKey(reader, section, prefix + ".exstyle", spec.exStyle);
    return spec.design != nullptr;
}

}  // namespace

#define VIDCRAFT_TEMPLATE_RECORD(Name, Record)                                                              \
    void* New##Name##Design() { return new Record(); }                                                      \
    void Copy##Name##Design(void* target, const void* source) {                                             \
        *static_cast<Record*>(target) = *static_cast<const Record*>(source);                                \
    }                                                                                                       \
    void Delete##Name##Design(void* record) { delete static_cast<Record*>(record); }
VIDCRAFT_TEMPLATE_RECORD(ComboBox, QZComboBoxDesign)
VIDCRAFT_TEMPLATE_RECORD(Edit, QZEditDesign)
VIDCRAFT_TEMPLATE_RECORD(ListBox, QZListBoxDesign)
VIDCRAFT_TEMPLATE_RECORD(ScrollBar, QZScrollBarDesign)
VIDCRAFT_TEMPLATE_RECORD(SpinButton, QZSpinButtonDesign)
VIDCRAFT_TEMPLATE_RECORD(RichEdit, QZRichEditDesign)
VIDCRAFT_TEMPLATE_RECORD(DateTime, QZDateTimeDesign)
#undef VIDCRAFT_TEMPLATE_RECORD

bool ReadComboBoxTemplate(CQZIniFileReader* reader, const char* section, void* record,
                          CQZControlTemplateCacheEntry* entry) {
    if (!Readable(reader, section, record, entry)) return false;
    auto& d = *static_cast<QZComboBoxDesign*>(record);
    d.standard = entry->GetDIB(section, "standardComboBoxDib", "dibStandard");
    d.pressed = entry->GetDIB(section, "pressedComboBoxDib", "dibPressed");
    d.disabled = entry->GetDIB(section, "disabledComboBoxDib", "dibDisabled");
    d.hilite = entry->GetDIB(section, "hiliteComboBoxDib", "dibHilite");
    const bool resolved = entry->CopyBaseTemplate(section, "CQZ_ComboBox", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    FlagKey(reader, section, "comboBoxFlags", d.flags);
    FlagKey(reader, section, "flags", d.flags);
    FlagKey(reader, section, "buttonFlags", d.buttonFlags);
    FlagKey(reader, section, "buttonXFlags", d.buttonXFlags);
    FlagKey(reader, section, "style", d.style);
    RectKey(reader, section, "comboDIB.placement", d.comboPlacement);
    RectKey(reader, section, "buttonDIB.placement", d.buttonPlacement);
    const uint32_t o = d.options;
    if (o & QZCB_OPT_LEFTPIXELS) d.leftPixels = ReadIniInt(reader, section, "leftPixels", d.leftPixels);
    if (o & QZCB_OPT_MENUCOLOR) {
        d.backgroundColor = ColourKey(reader, section, "backgroundColor", d.backgroundColor);
        d.backgroundSelectedColor = ColourKey(reader, section, "backgroundSelectedColor", d.backgroundSelectedColor);
    }
    if (o & QZCB_OPT_DISTEXTCOLOR) {
        d.textColor = ColourKey(reader, section, "textColor", d.textColor);
        d.selectedTextColor = ColourKey(reader, section, "selectedTextColor", d.selectedTextColor);
        d.disabledTextColor = ColourKey(reader, section, "disabledTextColor", d.disabledTextColor);
    }
    if (o & QZCB_OPT_BUTTONTEXTCOLOR) {
        d.buttonTextColor = ColourKey(reader, section, "buttonTextColor", d.buttonTextColor);
        d.buttonPressedColor = ColourKey(reader, section, "buttonPressedColor", d.buttonPressedColor);
        d.buttonMouseOverColor = ColourKey(reader, section, "buttonMouseOverColor", d.buttonMouseOverColor);
        d.buttonHighlightColor = ColourKey(reader, section, "buttonHighlightColor", d.buttonHighlightColor);
        d.buttonDisabledColor = ColourKey(reader, section, "buttonDisabledColor", d.buttonDisabledColor);
        d.buttonBackgroundColor = ColourKey(reader, section, "buttonBackgroundColor", d.buttonBackgroundColor);
    }
    if (o & QZCB_OPT_BUTTONTEXTOFFSET) {
        RectKey(reader, section, "buttonTextOffset", d.buttonTextOffset);
        FlagKey(reader, section, "buttonTextFormat", d.buttonTextFormat);
    }
    if (o & QZCB_OPT_CHANGEFONT) ReadFontWithAlternative(&d.font, reader, section, "font", "font.alternative");
    if (o & QZCB_OPT_SETDISABLED) RectKey(reader, section, "comboDisabledDIB.placement", d.comboDisabledPlacement);
    if (o & QZCB_OPT_MOUSEOVERSTATE) RectKey(reader, section, "comboMouseOverDIB.placement", d.comboMouseOverPlacement);
    if (o & QZCB_OPT_CUSTOMCOMBO) {
        bool present = false;
        if (auto* combo = entry->FindReference(section, "custom.template", "CQZ_ComboBox", &present)) {
            d.customCombo = static_cast<const QZComboBoxDesign*>(combo);
        }
        if (auto* edit = entry->FindReference(section, "custom.edit", "CQZ_Edit", &present)) {
            d.customEdit = static_cast<const QZEditDesign*>(edit);
        }
        if (ReadPlacementKeys(&d.customBackgroundPlacement, reader, section, "custom.background")) {
            d.customBackground = entry->GetDIB(section, "customBkgComboBoxDib", "dibStandard");
        }
    }
    if (o & QZCB_OPT_MENUBREAK) {
        char text[kSkinValueMax + 1] = {};
        reader->GetString(section, "menuBreakString", "", text, sizeof text);
        d.menuBreakString = text;
    }
    if (o & QZCB_OPT_MENUPROPS) {
        bool present = false;
        if (auto* menu = entry->FindReference(section, "menuTemplate", "CQZ_Menu", &present)) {
            d.menu = *static_cast<const QZMenuDesign*>(menu);
        }
    }
    d.menuAlign = static_cast<int32_t>(
        ReadIniFlags(reader, section, "menuAlign", static_cast<uint32_t>(QZCB_MENUALIGN_BUTTONBOTTOMRIGHT)));
    FlagKey(reader, section, "menuPopupFlagsToAdd", d.menuPopupFlagsToAdd);
    FlagKey(reader, section, "menuPopupFlagsToRemove", d.menuPopupFlagsToRemove);
    return resolved;
}

bool ReadEditTemplate(CQZIniFileReader* reader, const char* section, void* record,
                      CQZControlTemplateCacheEntry* entry) {
    if (!Readable(reader, section, record, entry)) return false;
    auto& d = *static_cast<QZEditDesign*>(record);
    d.background = entry->GetDIB(section, "backgroundEditDib", "dibStandard");
    bool resolved = entry->CopyBaseTemplate(section, "CQZ_Edit", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    FlagKey(reader, section, "flags", d.flags);
    FlagKey(reader, section, "extendedFlags", d.extendedFlags);
    const uint32_t o = d.options;
    if (o & QZE_OPT_CUSTOMCOLORS) {
        d.textColor = ColourKey(reader, section, "textColor", d.textColor);
        d.backgroundColor = ColourKey(reader, section, "backgroundColor", d.backgroundColor);
        d.dialogColor = ColourKey(reader, section, "dialogColor", d.dialogColor);
    }
    if (o & QZE_OPT_BORDERINDENT) RectKey(reader, section, "border", d.border);
    if (o & QZE_OPT_FONTINDIRECT) ReadFontWithAlternative(&d.font, reader, section, "font", "font.alternative");
    if (o & QZE_OPT_NONCLIENTEDGE) RectKey(reader, section, "nonClientEdge", d.nonClientEdge);
    if (o & QZE_OPT_BACKGROUND) {
        RectKey(reader, section, "framePlacement", d.frame.source);
        if (Exists(reader, section, "frameMargins")) {
            RectKey(reader, section, "frameMargins", d.frame.borders);
            d.frame.centerMode = 1;
            d.frame.leftMode = d.frame.topMode = d.frame.rightMode = d.frame.bottomMode = 0;
        }
        ReadPlacementKeys(&d.frame, reader, section, "background");
    }
    if (o & QZE_OPT_SCROLLBARSIZE) ReadIniPoint(reader, section, "sizeScrollBars", &d.scrollBarSize, d.scrollBarSize);
    if (o & QZE_OPT_QZSCROLLBARH) {
        RectKey(reader, section, "scrollBarH.offset", d.scrollBarHOffset);
        resolved = ScrollBarKeys(reader, section, "scrollBarH", d.scrollBarH, entry) && resolved;
    }
    if (o & QZE_OPT_QZSCROLLBARV) {
        RectKey(reader, section, "scrollBarV.offset", d.scrollBarVOffset);
        resolved = ScrollBarKeys(reader, section, "scrollBarV", d.scrollBarV, entry) && resolved;
    }
    if (o & QZE_OPT_LEVELDISPLAY) {
        d.levelDisplayColor = ColourKey(reader, section, "levelDisplayColor", d.levelDisplayColor);
        d.levelBackgroundColor = ColourKey(reader, section, "levelBkgndColor", d.levelBackgroundColor);
        d.levelOffset = static_cast<uint16_t>(ReadIniInt(reader, section, "levelOffset", d.levelOffset));
        d.levelBarHeight = static_cast<uint16_t>(ReadIniInt(reader, section, "levelBarHeight", d.levelBarHeight));
    }
    return resolved;
}

bool ReadListBoxTemplate(CQZIniFileReader* reader, const char* section, void* record,
                         CQZControlTemplateCacheEntry* entry) {
    if (!Readable(reader, section, record, entry)) return false;
    auto& d = *static_cast<QZListBoxDesign*>(record);
    bool resolved = entry->CopyBaseTemplate(section, "CQZ_ListBox", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    FlagKey(reader, section, "flags", d.flags);
    const uint32_t o = d.options;
    if (o & QZL_OPT_SETFONT) ReadFontWithAlternative(&d.font, reader, section, "font", "font.alternative");
    if (o & QZL_OPT_SETITEMHEIGHT) d.itemHeight = ReadIniInt(reader, section, "itemHeight", d.itemHeight);
    if (o & QZL_OPT_SETCOLOR) {
        d.textColor = ColourKey(reader, section, "textColor", d.textColor);
        d.selectedTextColor = ColourKey(reader, section, "selectedTextColor", d.selectedTextColor);
        d.backgroundColor = ColourKey(reader, section, "backgroundColor", d.backgroundColor);
        d.backgroundSelectedColor = ColourKey(reader, section, "backgroundSelectedColor", d.backgroundSelectedColor);
    }
    // A scroll bar of the right direction is taken; one of another class or
    // direction leaves the pointer and the result alone; a missing one is retried.
    auto scrollBar = [&](uint32_t flag, const char* key, uint32_t direction, const QZScrollBarDesign*& field) {
        if ((o & QZL_OPT_QZSCROLLBARS) == 0 || (d.flags & flag) == 0) return;
        const std::string name = [&] {
            char buffer[kTemplateNameMax + 1] = {};
            reader->GetString(section, key, "", buffer, sizeof buffer);
            return std::string(buffer);
        }();
        const int index = entry->FindTemplateIndex(name.c_str());
        if (index < 0) {
            resolved = false;
            return;
        }
        const QZControlTemplate found = entry->GetTemplate(index);
        const auto* bar = static_cast<const QZScrollBarDesign*>(found.design);
        if (found.className == "CQZ_ScrollBar" && bar != nullptr && (bar->flags & direction) != 0) field = bar;
    };
    scrollBar(QZL_FLG_QZ_VSCROLLBAR, "vScrollBar.template", QZSB_FLAG_VERTICAL, d.vScrollBar);
    scrollBar(QZL_FLG_QZ_HSCROLLBAR, "hScrollBar.template", QZSB_FLAG_HORIZONTAL, d.hScrollBar);
    return resolved;
}

bool ReadScrollBarTemplate(CQZIniFileReader* reader, const char* section, void* record,
                           CQZControlTemplateCacheEntry* entry) {
    if (!Readable(reader, section, record, entry)) return false;
    auto& d = *static_cast<QZScrollBarDesign*>(record);
    bool resolved = entry->CopyBaseTemplate(section, "CQZ_ScrollBar", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    if (d.options & QZSB_OPT_INIT) FlagKey(reader, section, "flags", d.flags);
    struct Part {
        const char* name;
        uint32_t option;
        const char* className;
    };
    const Part parts[5] = {{"buttonLess", QZSB_OPT_BUTTONLESS, "CQZ_UniButton"},
                           {"buttonMore", QZSB_OPT_BUTTONMORE, "CQZ_UniButton"},
                           {"faderScroll", QZSB_OPT_FADERSCROLL, "CQZ_Fader"},
                           {"staticLess", QZSB_OPT_STATICS, "CQZ_Static"},
                           {"staticMore", QZSB_OPT_STATICS, "CQZ_Static"}};
    for (int i = 0; i < 5; ++i) {
        if ((d.options & parts[i].option) == 0) continue;
        const std::string prefix = parts[i].name;
        QZChildControlSpec& spec = d.parts[i];
        bool present = false;
        spec.design = entry->FindReference(section, (prefix + ".template").c_str(), parts[i].className, &present);
        if (spec.design == nullptr) resolved = false;
        RectKey(reader, section, prefix + ".offset", spec.offset);
        FlagKey(reader, section, prefix + ".style", spec.style);
        FlagKey(reader, section, prefix + ".exstyle", spec.exStyle);
    }
    return resolved;
}

bool ReadSpinButtonTemplate(CQZIniFileReader* reader, const char* section, void* record,
                            CQZControlTemplateCacheEntry* entry) {
    if (!Readable(reader, section, record, entry)) return false;
    auto& d = *static_cast<QZSpinButtonDesign*>(record);
    const char* keys[6] = {"defaultUpSpinButtonDib",  "defaultDownSpinButtonDib",  "pressedUpSpinButtonDib",
                           "pressedDownSpinButtonDib", "highliteUpSpinButtonDib", "highliteDownSpinButtonDib"};
    const char* fallbacks[3] = {"dibStandard", "dibPressed", "dibHilite"};
    for (int i = 0; i < 6; ++i) d.bitmaps[i] = entry->GetDIB(section, keys[i], fallbacks[i / 2]);
    const bool resolved = entry->CopyBaseTemplate(section, "CQZ_SpinButtonCtrl", record);
    FlagKey(reader, section, "options", d.options);  // "options" alone
    FlagKey(reader, section, "flags", d.flags);
    RectKey(reader, section, "correction", d.correction);
    if (d.options & QZSP_OPT_SETDIBS) {
        // Even slots are the up arrow, odd ones the down arrow, of each state.
        for (int i = 0; i < 6; i += 2) {
            RectKey(reader, section, "placementUp", d.placements[i]);
            RectKey(reader, section, "placementDown", d.placements[i + 1]);
            RectKey(reader, section, "bordersUp", d.borders[i]);
            RectKey(reader, section, "bordersDown", d.borders[i + 1]);
        }
    }
    return resolved;
}

bool ReadRichEditTemplate(CQZIniFileReader* reader, const char* section, void* record,
                          CQZControlTemplateCacheEntry* entry) {
    if (!Readable(reader, section, record, entry)) return false;
    auto& d = *static_cast<QZRichEditDesign*>(record);
    bool resolved = entry->CopyBaseTemplate(section, "CQZ_RichEditCtrlEx", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    if (d.options & QZRE_OPT_INIT) {
        FlagKey(reader, section, "flags", d.flags);
        ReadIniPoint(reader, section, "sizeScrollBars", &d.scrollBarSize, d.scrollBarSize);
    }
    if (d.options & QZRE_OPT_BACKGROUNDCOLOR) d.backgroundColor = ColourKey(reader, section, "colorBackground", d.backgroundColor);
    if (d.options & QZRE_OPT_QZSCROLLBARH) resolved = ScrollBarKeys(reader, section, "scrollBarH", d.scrollBarH, entry) && resolved;
    if (d.options & QZRE_OPT_QZSCROLLBARV) resolved = ScrollBarKeys(reader, section, "scrollBarV", d.scrollBarV, entry) && resolved;
    return resolved;
}

bool ReadDateTimeTemplate(CQZIniFileReader* reader, const char* section, void* record,
                          CQZControlTemplateCacheEntry* entry) {
    if (!Readable(reader, section, record, entry)) return false;
    auto& d = *static_cast<QZDateTimeDesign*>(record);
    d.background = entry->GetDIB(section, "backgroundDateTimeDib", "dibStandard");
    bool resolved = entry->CopyBaseTemplate(section, "CQZ_DateTimeCtrl", record);
    d.options = ReadIniOptions(reader, section, "options", "optionsToAdd", "optionsToRemove", d.options);
    if (d.options & QZDTC_OPTION_INIT) {
        FlagKey(reader, section, "flags", d.flags);
        bool present = false;
        if (auto* dropdown = entry->FindReference(section, "dropdown.template", "CQZ_ComboBox", &present)) {
            d.dropdown = static_cast<const QZComboBoxDesign*>(dropdown);
        } else {
            resolved = false;
        }
        if (auto* spin = entry->FindReference(section, "spin.template", "CQZ_SpinButtonCtrl", &present)) {
            d.spin = static_cast<const QZSpinButtonDesign*>(spin);
        } else {
            resolved = false;
        }
    }
    if (d.options & QZDTC_OPTION_SETFONT) ReadFontWithAlternative(&d.font, reader, section, "font", "font.alternative");
    if (d.options & QZDTC_OPTION_BACKGROUND) ReadPlacementKeys(&d.backgroundPlacement, reader, section, "background");
    if (d.options & QZDTC_OPTION_NONCLIENTEDGE) RectKey(reader, section, "nonclientedge", d.nonClientEdge);
    return resolved;
}
