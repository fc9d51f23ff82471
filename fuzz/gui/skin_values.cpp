// Skin values of the GUI library: the bytes as a skin INI file read through
// the reader cache, every key read as a rectangle, point, colour, integer,
// flag word, option words, delimited fields and point records, and through
// the legacy readers (strings, rectangles, colours, integers, fonts), as a
// numeric edit's and a value-name table's number format and typed number; then
// the same bytes as a control template file (registered, its bases resolved
// over passes, every template and bitmap asked for) and as a dialog template
// copied with the library font.

#include <cstring>
#include <string>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "fuzz/fuzz_target.h"
#include "gui/controls/edit/edit_control.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/legacy_ini_support.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/library/skin_values.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/control_templates.h"
#include "gui/values/number_text.h"
#include "gui/values/value_name_table.h"
#include "gui/windows/dialog_font.h"

namespace fuzz_skin_values {

static void ReadEveryKey(CQZIniFileReader& reader, const std::string& path) {
    CQZLegacyIniFileSupport legacy;
    legacy.SetIniLocation(path.c_str(), "");
    reader.VisitKeys([&](const std::string& section, const std::string& key, const std::string& value) {
        const char* s = section.c_str();
        const char* k = key.c_str();
        RECT r{};
        POINT p{};
        ReadIniRect(&reader, s, k, &r, RECT{1, 2, 3, 4});
        ReadIniPoint(&reader, s, k, &p, POINT{1, 2});
        (void)ReadIniColor(&reader, s, k, 7);
        (void)ReadIniInt(&reader, s, k, -1);
        (void)ReadIniFlags(&reader, s, k, 5);
        (void)ReadIniOptions(&reader, s, k, "optionsToAdd", "optionsToRemove", 9);
        std::string field;
        for (int n = 0; n < 4; ++n) GetDelimitedField(value.c_str(), &field, ",", n);
        // The value as a numeric edit's number format and as a typed number.
        CQZ_Edit edit(nullptr, QZE_FLOAT_EDIT);
        if (edit.SetFormat(value.c_str())) (void)edit.FormatValue(-1.5e300);
        double parsed = 0.0;
        (void)ReadNumberText(value.c_str(), &parsed);
        // And as a value-name table's number format, showing and reading the value.
        CQZValueNameTable names;
        names.AddValueName(parsed, "named");
        (void)names.SetNumberFormat(value);
        std::string shown = value;
        (void)names.ValueTextToDisplay(shown);
        std::string typed = value;
        (void)names.DisplayToValueText(typed);
        (void)edit.IncrementText(value, 8);
        (void)edit.DragValue(value, -1000000);
        int32_t number = 0;
        GetDelimitedFieldInt(value.c_str(), &number, ";", 2);
        std::vector<QZPointRecord> records;
        ParsePointRecords(value.c_str(), &records);
        std::vector<POINT> points;
        ResolveAnchoredPoints(&points, records, RECT{0, 0, 640, 480});
        CString token;
        LongestToken(&token, value.c_str(), " ,|");

        char out[kLegacyTextSize];
        legacy.ReadString(out, "prefix/", "def", k, s, "", "fallback");
        legacy.ReadRect(&r, "0 0 0 0", k, s, "", "");
        COLORREF colour = 0;
        legacy.ReadColor(&colour, "0 0 0", k, s, "", "");
        int32_t integer = 0;
        legacy.ReadInt(&integer, 3, k, s, "", "");
        LOGFONT font{};
        legacy.ReadFont(&font, "Arial", "10", k, k, s, "", "");
    });
}

static int FuzzOne(const uint8_t* data, size_t size) {
    if (!IsGuiLibraryObjectAlive()) InitGuiLibraryObject();
    const std::string path = fuzz::WriteTempFile("skin_values.ini", data, size);
    // Reloaded, so the template file below reads these bytes too.
    if (auto reader = GetCachedIniFileReader(path.c_str(), true)) ReadEveryKey(*reader, path);
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    if (CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(folder, "skin_values.ini")) {
        for (int i = 0; i < entry->GetTemplateCount(); ++i) {
            const QZControlTemplate t = entry->GetTemplate(i);
            (void)entry->FindTemplateIndex(t.name.c_str());
        }
        for (int state : {1, 2, 3, 4, 8}) (void)entry->GetGeneralDIB(state);
        (void)entry->GetNamedDIB("dib0");
        ReleaseControlTemplateFile(entry);
    }

    // The bytes as a dialog template (aligned, as templates are).
    std::vector<uint32_t> aligned((size + 3) / 4 + 1, 0);
    std::memcpy(aligned.data(), data, size);
    (void)CopyDialogTemplateWithFont(reinterpret_cast<const DLGTEMPLATE*>(aligned.data()), size, "Tahoma", 8);
    return 0;
}

// Skin texts with every kind of value, and a small dialog template.
static std::vector<std::string> FuzzSeeds() {
    std::string templ(sizeof(DLGTEMPLATE), '\0');
    DLGTEMPLATE header{WS_POPUP | DS_SETFONT, 0, 1, 0, 0, 100, 50};
    std::memcpy(templ.data(), &header, sizeof header);
    auto word = [&](uint16_t w) { templ.append(reinterpret_cast<const char*>(&w), 2); };
    word(0);
    word(0);
    word('T');
    word(0);
    word(9);
    for (char c : std::string("Arial")) word(static_cast<uint16_t>(c));
    word(0);
    while (templ.size() % 4) templ.push_back('\0');
    DLGITEMTEMPLATE item{WS_VISIBLE, 0, 1, 2, 30, 10, 7};
    templ.append(reinterpret_cast<const char*>(&item), sizeof item);
    word(0xFFFF);
    word(0x82);
    word('x');
    word(0);
    word(0);
    return {"[skin]\nrect=1, 2, 3, 4\npoint=5,6\ncolour=255 128 0\nnumber=-12x\nflags=WS_CHILD | WS_VISIBLE\n"
            "options=WS_CHILD\noptionsToAdd=WS_DISABLED\noptionsToRemove=WS_CHILD\nregion=(0,0,0,0);(-1,-1,4,4)\n"
            "fields=a,b,,c\nface=  DejaVu Sans\n[fallback]\nface=Arial\n",
            "[general]\ndib0=nothing.bmp\n[C]\ncontrolClass=CQZ_ColorFrame\nbaseTemplate=B\n"
            "options=QZCOLF_OPT_SETFLAGS|QZCOLF_OPT_PREGENERIC|QZCOLF_OPT_PREGENERICSTRUCT|QZCOLF_OPT_SETFONT\n"
            "graphic.Placement=1 2 3 4\ngraphics.Margins=1,1,1,1\ngeneric.source=5 5 9 9\nfont.name=Sans\n"
            "[B]\ncontrolClass=CQZ_ColorFrame\nbaseTemplate=A\n[A]\ncontrolClass=CQZ_ColorFrame\nbaseTemplate=C\n"
            "[U]\ncontrolClass=unknown\n",
            "[D]\ncontrolClass=CQZ_BeautyDialog\noptions=QZBDLG_OPT_PREINITGENERIC|QZBDLG_OPT_REGIONPOINTS|"
            "QZBDLG_OPT_CAPTIONFONT|QZBDLG_OPT_REGIONCORNERS\ngeneric.Tile=QZDIB_IMG_TILEX\nregionPoints=(1,2,3,4)\n"
            "regionCorners=4,4\ncaption.path=font\ncaption.generic.source=1 1 2 2\n"
            "[M]\ncontrolClass=CQZ_Menu\nTextHeight=9\nfont.name=Sans\n"
            "[S]\ncontrolClass=CQZ_Static\noptions=QZS_OPT_SETICONDIB|QZS_OPT_SETICONANIMATION\niconPlacement=1 1 4 4\n"
            "iconAnimation=1,2,3,4\n"
            "[B]\ncontrolClass=CQZ_UniButton\noptions=QZB_OPT_MARKUPTEXTFORMAT|QZB_OPT_MARKERDIB\n"
            "multiFormat01.default.index=3\nmultiFormat01.default.font.name=Sans\n"
            "[B2]\ncontrolClass=CQZ_UniButton\nbaseTemplate=B\n",
            "[L]\ncontrolClass=CQZ_ListBox\noptions=QZL_OPT_QZSCROLLBARS\nflags=QZL_FLG_QZ_VSCROLLBAR\n"
            "vScrollBar.template=V\n[V]\ncontrolClass=CQZ_ScrollBar\noptions=QZSB_OPT_INIT|QZSB_OPT_BUTTONLESS\n"
            "flags=QZSB_FLAG_VERTICAL\nbuttonLess.template=B\n[B]\ncontrolClass=CQZ_UniButton\n"
            "[C]\ncontrolClass=CQZ_ComboBox\noptions=QZCB_OPT_MENUPROPS|QZCB_OPT_MENUBREAK\nmenuTemplate=M\n"
            "[M]\ncontrolClass=CQZ_Menu\n[D]\ncontrolClass=CQZ_DateTimeCtrl\noptions=QZDTC_OPTION_INIT\n"
            "dropdown.template=C\n[K]\ncontrolClass=CQZ_Knob\n[W]\ncontrolClass=CQZ_ColorWheel\n"
            "options=QZCW_OPT_SET_L_VALUE\nlValue=-1\n",
            "[s]\nk=" + std::string(600, '9') + "\nf=" + std::string(40, 'F') + "\xC3\xA9\n", templ};
}

}  // namespace fuzz_skin_values

VIDCRAFT_FUZZ_TARGET(skin_values)
