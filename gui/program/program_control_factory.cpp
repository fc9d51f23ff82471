#include "gui/program/program_control_factory.h"

namespace {

const std::vector<StyleEntry> kStyleTable = {
    {StyleKind::Colour, "dialog_bkgcolor", "217 220 224", nullptr, nullptr},
    {StyleKind::Colour, "texmap_caption_textcolor", "95 104 117", nullptr, nullptr},
    {StyleKind::Colour, "texmap_caption_inactive_textcolor", "187 187 187", nullptr, nullptr},
    {StyleKind::Rect, "frame_halven_placement", "0 40 100 50", nullptr, nullptr},
    {StyleKind::Rect, "frame_tipwindow_placement", "12 303 32 313", nullptr, nullptr},
    {StyleKind::Rect, "frame_subline_placement", "0 50 100 80", nullptr, nullptr},
    {StyleKind::Rect, "frame_default_placement", "0 80 100 130", nullptr, nullptr},
    {StyleKind::Rect, "frame_nocaption_placement", "0 98 100 130", nullptr, nullptr},
    {StyleKind::Rect, "frame_horizontalline_placement", "50 204 100 206", nullptr, nullptr},
    {StyleKind::Rect, "frame_verticalline_placement", "0 253 2 301", nullptr, nullptr},
    {StyleKind::Rect, "frame_graph_placement", "0 130 50 155", nullptr, nullptr},
    {StyleKind::Rect, "frame_black_placement", "50 130 100 155", nullptr, nullptr},
    {StyleKind::Rect, "frame_halven_margins", "2 2 2 2", nullptr, nullptr},
    {StyleKind::Rect, "frame_tipwindow_margins", "2 2 2 2", nullptr, nullptr},
    {StyleKind::Rect, "frame_default_margins", "5 20 5 5", nullptr, nullptr},
    {StyleKind::Rect, "frame_nocaption_margins", "5 5 5 5", nullptr, nullptr},
    {StyleKind::Rect, "frame_graph_margins", "7 7 7 7", nullptr, nullptr},
    {StyleKind::Colour, "frame_default_textcolor", "80 96 124", nullptr, nullptr},
    {StyleKind::Colour, "frame_client_color", "75 75 76", nullptr, nullptr},
    {StyleKind::Colour, "frame_graph_interiorcolor", "76 81 86", nullptr, nullptr},
    {StyleKind::Colour, "frame_black_interiorcolor", "0 0 0", nullptr, nullptr},
    {StyleKind::Font, "frame_default_font", "Arial", "frame_default_fontstyle", "14 700 0 0"},
    {StyleKind::Rect, "static_info_placement", "0 155 100 175", nullptr, nullptr},
    {StyleKind::Rect, "static_subline_placement", "124 187 138 212", nullptr, nullptr},
    {StyleKind::Rect, "static_status_placement", "100 187 114 206", nullptr, nullptr},
    {StyleKind::Rect, "static_step1_placement", "80 258 110 288", nullptr, nullptr},
    {StyleKind::Rect, "static_step2_placement", "110 258 140 288", nullptr, nullptr},
    {StyleKind::Rect, "static_step3_placement", "140 258 170 288", nullptr, nullptr},
    {StyleKind::Rect, "static_step4_placement", "170 258 200 288", nullptr, nullptr},
    {StyleKind::Rect, "static_info_margins", "10 0 10 0", nullptr, nullptr},
    {StyleKind::Rect, "static_subline_margins", "4 0 4 0", nullptr, nullptr},
    {StyleKind::Rect, "static_subline_textmargins", "2 5 2 0", nullptr, nullptr},
    {StyleKind::Rect, "static_status_textmargins", "3 3 3 3", nullptr, nullptr},
    {StyleKind::Colour, "static_default_textcolor", "105 115 145", nullptr, nullptr},
    {StyleKind::Colour, "static_default_activetextcolor", "6 13 39", nullptr, nullptr},
    {StyleKind::Colour, "static_info_textcolor", "0 0 0", nullptr, nullptr},
    {StyleKind::Colour, "static_status_textcolor", "0 0 0", nullptr, nullptr},
    {StyleKind::Font, "static_default_font", "Arial", "static_default_fontstyle", "14 700 0 0"},
    {StyleKind::Font, "static_defaultsmall_font", "MS Sans Serif", "static_defaultsmall_fontstyle", "14 0 0 0"},
    {StyleKind::Font, "static_info_font", "MS Sans Serif", "static_info_fontstyle", "14 400 0 0"},
    {StyleKind::Font, "static_status_font", "MS Sans Serif", "static_status_fontstyle", "14 400 0 0"},
    {StyleKind::Rect, "button_subline_placement", "100 67 150 92", nullptr, nullptr},
    {StyleKind::Rect, "button_tab_placement", "114 187 124 210", nullptr, nullptr},
    {StyleKind::Rect, "button_default_placement", "150 68 200 91", nullptr, nullptr},
    {StyleKind::Rect, "button_default_secondplacement", "150 352 200 375", nullptr, nullptr},
    {StyleKind::Rect, "button_defaultsmall_placement", "151 41 199 61", nullptr, nullptr},
    {StyleKind::Rect, "button_doubleframe_placement", "101 41 149 66", nullptr, nullptr},
    {StyleKind::Rect, "button_doubleframe_secondplacement", "101 353 149 378", nullptr, nullptr},
    {StyleKind::Rect, "button_checkbox_placement", "108 97 150 117", nullptr, nullptr},
    {StyleKind::Rect, "button_checkbox_secondplacement", "8 55 50 75", nullptr, nullptr},
    {StyleKind::Rect, "button_sublinecheckbox_placement", "58 357 100 377", nullptr, nullptr},
    {StyleKind::Rect, "button_radio_placement", "157 96 200 116", nullptr, nullptr},
    {StyleKind::Rect, "button_radio_secondplacement", "57 54 100 74", nullptr, nullptr},
    {StyleKind::Rect, "button_home_placement", "1 1 39 39", nullptr, nullptr},
    {StyleKind::Rect, "button_rewind_placement", "39 1 77 39", nullptr, nullptr},
    {StyleKind::Rect, "button_stop_placement", "78 1 116 39", nullptr, nullptr},
    {StyleKind::Rect, "button_play_placement", "119 0 159 40", nullptr, nullptr},
    {StyleKind::Rect, "button_fastforward_placement", "162 1 200 39", nullptr, nullptr},
    {StyleKind::Rect, "button_stepforward_placement", "124 288 162 326", nullptr, nullptr},
    {StyleKind::Rect, "button_stepback_placement", "85 288 123 326", nullptr, nullptr},
    {StyleKind::Rect, "button_pause_placement", "46 288 84 326", nullptr, nullptr},
    {StyleKind::Rect, "button_recordstop_placement", "106 213 152 257", nullptr, nullptr},
    {StyleKind::Rect, "button_record_placement", "153 213 199 257", nullptr, nullptr},
    {StyleKind::Rect, "button_close_placement", "139 188 163 207", nullptr, nullptr},
    {StyleKind::Rect, "button_minimize_placement", "101 142 125 161", nullptr, nullptr},
    {StyleKind::Rect, "button_maximize_placement", "127 142 151 161", nullptr, nullptr},
    {StyleKind::Rect, "button_restore_placement", "56 225 80 244", nullptr, nullptr},
    {StyleKind::Rect, "button_browse_placement", "164 187 200 212", nullptr, nullptr},
    {StyleKind::Rect, "button_minus_placement", "82 215 104 235", nullptr, nullptr},
    {StyleKind::Rect, "button_plus_placement", "82 237 104 257", nullptr, nullptr},
    {StyleKind::Rect, "button_moveup_placement", "23 328 110 351", nullptr, nullptr},
    {StyleKind::Rect, "button_movedown_placement", "112 328 199 351", nullptr, nullptr},
    {StyleKind::Rect, "button_previous_placement", "110 162 155 187", nullptr, nullptr},
    {StyleKind::Rect, "button_next_placement", "155 162 200 187", nullptr, nullptr},
    {StyleKind::Rect, "button_scrollleft_placement", "0 210 16 224", nullptr, nullptr},
    {StyleKind::Rect, "button_scrollright_placement", "34 210 50 224", nullptr, nullptr},
    {StyleKind::Rect, "button_scrollup_placement", "16 253 30 269", nullptr, nullptr},
    {StyleKind::Rect, "button_scrolldown_placement", "16 287 30 303", nullptr, nullptr},
    {StyleKind::Rect, "button_subline_margins", "10 0 10 0", nullptr, nullptr},
    {StyleKind::Rect, "button_subline_textmargins", "5 0 5 0", nullptr, nullptr},
    {StyleKind::Rect, "button_subline_focusmargins", "4 4 4 4", nullptr, nullptr},
    {StyleKind::Rect, "button_default_focusmargins", "4 3 4 3", nullptr, nullptr},
    {StyleKind::Rect, "button_defaultsmall_textmargins", "3 0 3 0", nullptr, nullptr},
    {StyleKind::Rect, "button_defaultsmall_focusmargins", "3 2 3 2", nullptr, nullptr},
    {StyleKind::Rect, "button_doubleframe_focusmargins", "4 3 4 3", nullptr, nullptr},
    {StyleKind::Rect, "button_checkbox_margins", "15 15 0 0", nullptr, nullptr},
    {StyleKind::Rect, "button_checkbox_textmargins", "17 -1 0 0", nullptr, nullptr},
    {StyleKind::Rect, "button_checkbox_focusmargins", "15 0 0 6", nullptr, nullptr},
    {StyleKind::Rect, "button_radio_margins", "15 15 0 0", nullptr, nullptr},
    {StyleKind::Rect, "button_radio_textmargins", "18 0 0 0", nullptr, nullptr},
    {StyleKind::Rect, "button_tab_margins", "4 0 4 0", nullptr, nullptr},
    {StyleKind::Colour, "button_subline_textcolor", "196 210 223", nullptr, nullptr},
    {StyleKind::Colour, "button_subline_textcolorpressed", "255 255 255", nullptr, nullptr},
    {StyleKind::Colour, "button_subline_textcolordisabled", "80 96 124", nullptr, nullptr},
    {StyleKind::Colour, "button_subline_textcolorhighlighted", "255 255 255", nullptr, nullptr},
    {StyleKind::Colour, "button_default_textcolor", "125 138 152", nullptr, nullptr},
    {StyleKind::Colour, "button_default_textcolorpressed", "255 255 255", nullptr, nullptr},
    {StyleKind::Colour, "button_default_textcolordisabled", "192 192 192", nullptr, nullptr},
    {StyleKind::Colour, "button_default_textcolorhighlighted", "255 255 255", nullptr, nullptr},
    {StyleKind::Font, "button_subline_font", "Arial", "button_subline_fontstyle", "14 700 0 0"},
    {StyleKind::Rect, "combo_default_placement", "152 143 199 162", nullptr, nullptr},
    {StyleKind::Rect, "combo_default_buttonplacement", "180 143 199 162", nullptr, nullptr},
    {StyleKind::Colour, "combo_default_textcolor", "74 79 105", nullptr, nullptr},
    {StyleKind::Colour, "combo_default_textcolorselected", "74 79 105", nullptr, nullptr},
    {StyleKind::Colour, "combo_default_textcolordisabled", "128 128 128", nullptr, nullptr},
    {StyleKind::Colour, "combo_default_menucolor", "243 244 248", nullptr, nullptr},
    {StyleKind::Colour, "combo_default_menucolorselected", "222 225 230", nullptr, nullptr},
    {StyleKind::Font, "combo_default_font", "Arial", "combo_default_fontstyle", "14 0 0 0"},
    {StyleKind::Rect, "fader_horizontal_placement", "0 190 50 210", nullptr, nullptr},
    {StyleKind::Rect, "fader_vertical_placement", "0 324 20 374", nullptr, nullptr},
    {StyleKind::Rect, "fader_playposition_placement", "0 189 50 210", nullptr, nullptr},
    {StyleKind::Rect, "fader_horizontal_defaultplacement", "10 190 40 210", nullptr, nullptr},
    {StyleKind::Rect, "fader_vertical_defaultplacement", "0 334 20 364", nullptr, nullptr},
    {StyleKind::Rect, "fader_horizontal_thumbplacement", "0 238 26 253", nullptr, nullptr},
    {StyleKind::Rect, "fader_vertical_thumbplacement", "44 250 59 276", nullptr, nullptr},
    {StyleKind::Rect, "fader_playposition_thumbplacement", "50 205 80 225", nullptr, nullptr},
    {StyleKind::Rect, "fader_slidehorz_placement", "50 190 100 204", nullptr, nullptr},
    {StyleKind::Rect, "fader_slidehorz_thumbplacement", "26 238 47 250", nullptr, nullptr},
    {StyleKind::Rect, "fader_slidevert_placement", "2 253 16 303", nullptr, nullptr},
    {StyleKind::Rect, "fader_slidevert_thumbplacement", "0 303 12 324", nullptr, nullptr},
    {StyleKind::Rect, "fader_scrollhorz_placement", "16 210 34 224", nullptr, nullptr},
    {StyleKind::Rect, "fader_scrollhorz_thumbplacement", "0 224 50 238", nullptr, nullptr},
    {StyleKind::Rect, "fader_scrollvert_placement", "16 269 30 287", nullptr, nullptr},
    {StyleKind::Rect, "fader_scrollvert_thumbplacement", "30 253 44 303", nullptr, nullptr},
    {StyleKind::Rect, "fader_horizontal_margins", "10 0 10 0", nullptr, nullptr},
    {StyleKind::Rect, "fader_vertical_margins", "0 5 0 5", nullptr, nullptr},
    {StyleKind::Rect, "fader_horizontal_thumbmargins", "2 0 1 0", nullptr, nullptr},
    {StyleKind::Rect, "fader_vertical_thumbmargins", "0 2 0 2", nullptr, nullptr},
    {StyleKind::Rect, "fader_slidehorz_margins", "10 0 10 0", nullptr, nullptr},
    {StyleKind::Rect, "fader_slidevert_margins", "0 10 0 10", nullptr, nullptr},
    {StyleKind::Rect, "fader_scrollhorz_margins", "5 0 5 0", nullptr, nullptr},
    {StyleKind::Rect, "fader_scrollhorz_thumbmargins", "1 0 1 0", nullptr, nullptr},
    {StyleKind::Rect, "fader_scrollvert_margins", "0 5 0 5", nullptr, nullptr},
    {StyleKind::Rect, "fader_scrollvert_thumbmargins", "0 1 0 1", nullptr, nullptr},
    {StyleKind::Rect, "edit_default_placement", "101 118 179 142", nullptr, nullptr},
    {StyleKind::Rect, "edit_default_margins", "4 2 5 3", nullptr, nullptr},
    {StyleKind::Colour, "edit_default_textcolor", "0 0 0", nullptr, nullptr},
    {StyleKind::Colour, "edit_default_bkgcolor", "248 247 252", nullptr, nullptr},
    {StyleKind::Font, "edit_default_font", "MS Sans Serif", "edit_default_fontstyle", "8 0 0 0"},
    {StyleKind::Rect, "spin_edit_upplacement", "183 118 199 128", nullptr, nullptr},
    {StyleKind::Rect, "spin_edit_downplacement", "183 131 199 142", nullptr, nullptr},
    {StyleKind::Rect, "spin_embedded_upplacement", "183 121 197 129", nullptr, nullptr},
    {StyleKind::Rect, "spin_embedded_downplacement", "183 130 197 139", nullptr, nullptr},
    {StyleKind::Rect, "spin_edit_upmargins", "0 3 5 0", nullptr, nullptr},
    {StyleKind::Rect, "spin_edit_downmargins", "0 0 5 3", nullptr, nullptr},
    {StyleKind::Rect, "spin_edit_correction", "0 0 0 1", nullptr, nullptr},
    {StyleKind::Rect, "peak_default_placement", "0 175 96 190", nullptr, nullptr},
    {StyleKind::Rect, "peak_default_margins", "2 0 4 0", nullptr, nullptr},
    {StyleKind::Rect, "knob_default_placement", "200 252 237 289", nullptr, nullptr},
};

}  // namespace

IMPLEMENT_DYNAMIC(CQZTuvo_CreateCtrl, CQZ_CreateCtrlBase)

CQZTuvo_CreateCtrl::CQZTuvo_CreateCtrl() : values_(kStyleTable.size()) {
    // The built-in defaults stand until a style file is read.
    ReadStyleValues("");
}

const std::vector<StyleEntry>& CQZTuvo_CreateCtrl::StyleTable() { return kStyleTable; }

void CQZTuvo_CreateCtrl::ReadStyleValues(const char* section) {
    for (size_t i = 0; i < kStyleTable.size(); ++i) {
        const StyleEntry& entry = kStyleTable[i];
        Value& value = values_[i];
        switch (entry.kind) {
            case StyleKind::Rect:
                ReadRect(&value.rect, entry.def, entry.key, section, "", kDefaultSection);
                break;
            case StyleKind::Colour:
                ReadColor(&value.colour, entry.def, entry.key, section, "", kDefaultSection);
                break;
            case StyleKind::Font:
                ReadFont(&value.font, entry.def, entry.styleDef, entry.key, entry.styleKey, section, "",
                         kDefaultSection);
                break;
        }
    }
}

int CQZTuvo_CreateCtrl::InitStyle(const char* section, CWnd* window, uint32_t options, const char* styleFile,
                                  const char* bitmapFolder, const std::array<const char*, 4>& dialogNames) {
    const std::array<const char*, kStateCount> names = {
        "qzgui.4.0/qzgui4_0_default.bmp", "qzgui.4.0/qzgui4_0_default_down.bmp",
        "qzgui.4.0/qzgui4_0_default_dis.bmp", "qzgui.4.0/qzgui4_0_default_high.bmp",
        dialogNames[0], dialogNames[1], dialogNames[2], dialogNames[3]};
    if (CQZ_CreateCtrlBase::InitStyle(section, window, options, kDefaultSection, styleFile, bitmapFolder, names) == 0)
        return 0;
    ReadStyleValues(FormatSectionName(section).c_str());
    return 1;
}

const CQZTuvo_CreateCtrl::Value* CQZTuvo_CreateCtrl::Find(std::string_view key, StyleKind kind) const {
    for (size_t i = 0; i < kStyleTable.size(); ++i) {
        if (kStyleTable[i].kind == kind && key == kStyleTable[i].key) return &values_[i];
    }
    return nullptr;
}

const RECT* CQZTuvo_CreateCtrl::Rect(std::string_view key) const {
    const Value* value = Find(key, StyleKind::Rect);
    return value != nullptr ? &value->rect : nullptr;
}

const COLORREF* CQZTuvo_CreateCtrl::Colour(std::string_view key) const {
    const Value* value = Find(key, StyleKind::Colour);
    return value != nullptr ? &value->colour : nullptr;
}

const LOGFONT* CQZTuvo_CreateCtrl::Font(std::string_view key) const {
    const Value* value = Find(key, StyleKind::Font);
    return value != nullptr ? &value->font : nullptr;
}
