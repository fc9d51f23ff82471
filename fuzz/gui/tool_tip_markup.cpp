// Rich tooltip texts and their style file: the bytes up to the first line
// "#####" are a style file (read from memory), the rest is a tool text in
// markup; without the line the bytes are both. The text is parsed into a tool
// through the style readers (style and static sections, text and graphic
// links with their fonts and images cut from link bitmaps beside the file),
// measured and wrapped, and every section of the file is read as style,
// link, font and static.

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "fuzz/fuzz_target.h"
#include "gui/controls/tooltip/tool_tip_measure.h"
#include "gui/controls/tooltip/tool_tip_styles.h"

namespace fuzz_tool_tip_markup {

namespace {

// The program folder of the tips: "Bitmaps/" with three 32 x 16 link bitmaps.
const std::string& ProgramFolder() {
    static const std::string folder = [] {
        const std::string bitmaps = fuzz::TempFolder() + "/Bitmaps";
        CQZ_DIB image;
        image.CreateFromParams(32, 16, 24, 0);
        const COLORREF colours[3] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
        const char* const names[3] = {"LnkU.bmp", "LnkH.bmp", "LnkD.bmp"};
        std::filesystem::create_directories(bitmaps);
        for (int i = 0; i < 3; ++i) {
            image.Fill(colours[i]);
            image.WriteBMP(bitmaps + "/" + names[i]);
        }
        return fuzz::TempFolder();
    }();
    return folder;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find("\n#####\n");
    const std::string_view style = split == std::string_view::npos ? bytes : bytes.substr(0, split);
    const std::string_view markup = split == std::string_view::npos ? bytes : bytes.substr(split + 7);

    CQZIniFileReader file;
    file.LoadFromMemory(style.data(), style.size());
    ToolTipStyleReader reader(&file, ProgramFolder());
    ToolTipFontTable fonts;
    fonts.Add("", ToolTipDefaultFontDescription());
    ToolTipEntry tool;
    SetToolTipEntryText(reader, tool, fonts, markup);
    // Measured and wrapped as its style asks, in a fixed-pitch stand-in of the fonts.
    const ToolTipTextMeasure pitch = [](std::string_view text, int font) {
        return SIZE{static_cast<LONG>((font == 0 ? 6 : 8) * text.size()), 14};
    };
    MeasureToolTip(tool, pitch, false);
    MeasureToolTip(tool, pitch, true);

    std::vector<char> names(16384);
    const DWORD length = file.GetSectionNames(names.data(), static_cast<DWORD>(names.size()));
    for (DWORD at = 0; at < length && names[at] != '\0'; at += static_cast<DWORD>(std::strlen(&names[at])) + 1) {
        const char* section = &names[at];
        ToolTipEntry each;
        reader.ApplyStyleSection(section, each);
        reader.AddTextLinkFromSection(section, "label", each, fonts);
        reader.AddGraphicLinkFromSection(section, "label", each, fonts);
        reader.AddStaticFromSection(section, each);
        RECT rect{};
        reader.ReadRect(section, "TT_STATIC_RECT", &rect, true);
    }
    ToolTipLinkBitmaps::Shared().Free();
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    const std::string style =
        "[TT_SET02]\nTT_BORDERCOLOR=10,20,30\nTT_DWSTYLE=3\nTT_SPACING=4,5,6,7\nTT_HR_NUMOFLINES=1\n"
        "TT_BR_BGCOLOR=1,2,3,4\n"
        "[TT_STATIC01]\nTT_STATIC_RECT=0,0,8,4\nTT_STATIC_RGN=1\nTT_STATIC_ALIGNMENT=2\n"
        "[LINK_05]\nLNK_PLAIN=1,2,3\nLNK_ACTIONFLAG=1\nLNK_ACTION=open\nLNK_FONT=FONT_BOLD\n"
        "[LINK_06]\nLNK_PLACEMENT=2,2,12,8\nLNK_ACTIONFLAG=7\nLNK_ACTION=42\nLNK_STRETCH=3,4\n"
        "[LINK_07]\nLNK_PLACEMENT=0,0,100,100\nLNK_ACTIONFLAG=0\nLNK_DIBPlain=Bitmaps/LnkH.bmp\n"
        "[FONT_BOLD]\nWEIGHT=700\nHEIGHT=-14\nFACENAME=Sans\nSectionOffset=2,3\n";
    const std::string markup =
        "</TT_STYLE INI=\"TT_SET02\"></TT_STATIC INI=\"TT_STATIC01\"><TL INI=\"LINK_05\">Cut &amp; trim</TL>"
        "\n\nSplits the clip.\n<GL INI=\"LINK_06\">Help</GL>   <GL INI=\"LINK_07\">GL02</GL>";
    return {style + "\n#####\n" + markup, markup, "x<B>y>z</B>", "<X>one<TL INI=\"LINK_05\">two</TL>",
            "a<TL INI=\"LINK_05\">open", "Grüße &日本;<TL INI=\"LINK_05\">Ä</TL>€"};
}

}  // namespace fuzz_tool_tip_markup

VIDCRAFT_FUZZ_TARGET(tool_tip_markup)
