// Title presets given to title objects and read back: the words and
// switches they carry, the text kept or replaced, characters recoloured for
// a new editor background, and ".tpt" files given to objects.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/messages/app_services_memory.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_preset_apply.h"
#include "engine/video/title_editing/title_presets.h"
#include "engine/video/titles/title_text.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "platform/richtext/richedit.h"

namespace title_preset_apply_test {

namespace fs = std::filesystem;
namespace rt = plat::richtext;

// A second title object with its own text and editor background.
struct OtherTitle {
    SampleInfo media{};
    PlayListEntry object{};
    OtherTitle(const char* rtf, uint32_t editFlags) {
        media.si_Flags = kMaterialTitle;
        object.ple_SampleInfo = &media;
        CreateTitleData(&object);
        SetTitleRtf(*GetTitleData(&object), rtf);
        object.ple_TitleEditFlags = editFlags;
    }
    ~OtherTitle() {
        DeleteTitleData(GetTitleData(&object));
        object.ple_pTitleData = nullptr;
    }
    OtherTitle(const OtherTitle&) = delete;
    OtherTitle& operator=(const OtherTitle&) = delete;
    TitleData& Data() { return *GetTitleData(&object); }
    std::string Text() {
        rt::RichEdit c;
        LoadRichTextIntoControl(Data(), c);
        return c.GetText();
    }
};

struct Char {
    COLORREF colour;
    COLORREF background;
};

class TitlePresetApply : public ::testing::Test {
protected:
    void SetUp() override {
        media_.si_Flags = kMaterialTitle;
        object_.ple_SampleInfo = &media_;
        ASSERT_TRUE(CreateTitleData(&object_));
        SetVideoEngineTraceSink([this](const std::string& line) { log_ += line; });
        dir_ = fs::temp_directory_path() / ("vidcraft-tpt-apply-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        DeleteTitleData(GetTitleData(&object_));
        object_.ple_pTitleData = nullptr;
        SetVideoEngineTraceSink(nullptr);
        fs::remove_all(dir_);
    }
    TitleData& Data() { return *GetTitleData(&object_); }
    std::string Text() {
        rt::RichEdit c;
        LoadRichTextIntoControl(Data(), c);
        return c.GetText();
    }
    Char At(LONG i) {
        rt::RichEdit c;
        LoadRichTextIntoControl(Data(), c);
        c.SetSel(i, i + 1);
        rt::CHARFORMAT2 cf{};
        c.GetCharFormat(rt::SCF_SELECTION, cf);
        return {(cf.dwEffects & rt::CFE_AUTOCOLOR) ? COLORREF{0} : cf.crTextColor, cf.crBackColor};
    }
    static void Effects(CTitlePreset& p) {
        p.SetShadow(1);
        p.m_nShadowColor = 0x111111;
        p.SetShadowX(3);
        p.SetShadowY(-4);
        p.SetBorder(0);
        p.m_nBorderColor = 0x222222;
        p.m_bBorderFilled = 1;
        p.SetBorderWidth(5);
        p.SetDepth(1);
        p.m_nDepthColor = 0x333333;
        p.SetDepthX(6);
        p.SetDepthY(-7);
        p.m_dPosX = 0.25;
        p.m_dPosY = 0.75;
    }

    SampleInfo media_{};
    PlayListEntry object_{};
    std::string log_;
    fs::path dir_;
};

constexpr const char* kBlackAndRed =
    "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\\cf1 ab\\cf2 cd}";

// A black-background preset on a title edited on white: words and switches
// taken (the position, given through the placement over the object's project,
// is tested with a project in title_utilities_test), black characters turned white, red ones kept, the text and
// the user's editing marks kept.
TEST_F(TitlePresetApply, ANewBackgroundRecoloursWhatWouldVanish) {
    SetTitleRtf(Data(), kBlackAndRed);
    Data().td_Flags = kTitleUserText | kTitleBorder;
    object_.ple_TitleEditFlags = kTitleEditOnWhite | kTitleFontSmoothing;
    CTitlePreset preset;
    Effects(preset);
    preset.SetTextFlags(0x20);
    preset.SetBackground(0);

    EXPECT_EQ(ApplyTitlePresetToObject(&object_, &preset, false), 1);
    const TitleData& d = Data();
    EXPECT_EQ(d.td_Flags, kTitleUserText | kTitleShadow | kTitleDepth | kTitleHighResolution);
    EXPECT_EQ(d.td_ShadowColor, 0x111111u);
    EXPECT_EQ(d.td_ShadowX, 3);
    EXPECT_EQ(d.td_ShadowY, -4);
    EXPECT_EQ(d.td_BorderColor, 0x222222u);
    EXPECT_EQ(d.td_BorderFilled, 1);
    EXPECT_EQ(d.td_BorderWidth, 5);
    EXPECT_EQ(d.td_DepthColor, 0x333333u);
    EXPECT_EQ(d.td_DepthX, 6);
    EXPECT_EQ(d.td_DepthY, -7);
    EXPECT_EQ(object_.ple_TitleTextFlags, 0x20u);
    EXPECT_EQ(object_.ple_TitleEditFlags, kTitleEditOnBlack | kTitleFontSmoothing);
    EXPECT_EQ(Text(), "abcd");
    for (LONG i : {0, 1}) EXPECT_EQ(At(i).colour, 0xFFFFFFu) << i;
    for (LONG i : {2, 3}) EXPECT_EQ(At(i).colour, 0x0000FFu) << i;  // red as 0x00BBGGRR
    for (LONG i = 0; i < 4; ++i) EXPECT_EQ(At(i).background, 0x000000u) << i;

    // Already on black: no character changes colour.
    SetTitleRtf(Data(), kBlackAndRed);
    EXPECT_EQ(ApplyTitlePresetToObject(&object_, &preset, false), 1);
    EXPECT_EQ(At(0).colour, 0x000000u);
    EXPECT_EQ(At(2).colour, 0x0000FFu);

    // And back to white: white characters turn black.
    SetTitleRtf(Data(), "{\\rtf1\\ansi{\\colortbl;\\red255\\green255\\blue255;}\\cf1 w}");
    preset.SetBackground(0xFFFFFF);
    EXPECT_EQ(ApplyTitlePresetToObject(&object_, &preset, false), 1);
    EXPECT_EQ(object_.ple_TitleEditFlags, kTitleEditOnWhite | kTitleFontSmoothing);
    EXPECT_EQ(At(0).colour, 0x000000u);
    EXPECT_EQ(At(0).background, 0xFFFFFFu);
}

// Keeping the text: it takes the preset's character format and alignment; a
// ticker stays left aligned. Replacing it: the preset's rich text as it is.
TEST_F(TitlePresetApply, TheTextIsKeptInThePresetsFormatOrReplaced) {
    object_.ple_TitleEditFlags = kTitleEditOnBlack;
    CTitlePreset preset;
    preset.SetBackground(0);
    const std::string look =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red255\\green255\\blue0;}"
        "\\pard\\qr\\f0\\b\\cf1\\fs60 Preset}";
    preset.SetRtf(look.c_str(), 0);
    for (const uint32_t textFlags : {0u, 0x10u}) {
        SCOPED_TRACE(textFlags);
        SetTitleRtf(Data(), "{\\rtf1\\ansi\\pard\\qc\\fs20 mine}");
        preset.SetTextFlags(textFlags);
        EXPECT_EQ(ApplyTitlePresetToObject(&object_, &preset, false), 1);
        EXPECT_EQ(Text(), "mine");
        rt::RichEdit c;
        LoadRichTextIntoControl(Data(), c);
        c.SetSel(0, -1);
        rt::CHARFORMAT2 cf{};
        c.GetCharFormat(rt::SCF_SELECTION, cf);
        EXPECT_TRUE(cf.dwEffects & rt::CFE_BOLD);
        EXPECT_EQ(cf.yHeight, 600);
        EXPECT_EQ(cf.crTextColor, 0x00FFFFu);
        rt::PARAFORMAT2 pf{};
        c.GetParaFormat(pf);
        EXPECT_EQ(pf.wAlignment, textFlags ? rt::PFA_LEFT : rt::PFA_RIGHT);
    }
    EXPECT_EQ(ApplyTitlePresetToObject(&object_, &preset, true), 1);
    EXPECT_EQ(Data().Text(), look);

    // High resolution follows the program's default settings, not the preset.
    InMemoryAppServices().WriteIniInt("system", "defsettings", 0, nullptr);
    preset.SetHighResolution(1);
    EXPECT_EQ(ApplyTitlePresetToObject(&object_, &preset, true), 1);
    EXPECT_EQ(Data().td_Flags & kTitleHighResolution, 0u);
    InMemoryAppServices().DeleteIniKey("system", "defsettings");

    EXPECT_EQ(ApplyTitlePresetToObject(nullptr, &preset, true), 0);
    EXPECT_EQ(ApplyTitlePresetToObject(&object_, nullptr, true), 0);
    PlayListEntry bare{};
    EXPECT_EQ(ApplyTitlePresetToObject(&bare, &preset, true), 0);
}

// Read from one object, kept in a file, given to another: the same look.
TEST_F(TitlePresetApply, APresetReadFromAnObjectGivesTheSameLookThroughAFile) {
    SetTitleRtf(Data(), kBlackAndRed);
    Data().td_Flags = kTitleShadow | kTitleBorder | kTitleHighResolution;
    Data().td_DepthX = 11;
    Data().td_DepthY = -12;
    Data().td_ShadowX = 2;
    Data().td_BorderWidth = 4;
    object_.ple_TitleEditFlags = kTitleEditOnWhite;
    object_.ple_TitleTextFlags = 0x1A0;
    CTitlePreset preset;
    preset.m_strText = "overwritten";
    EXPECT_EQ(ReadTitlePresetFromObject(&object_, nullptr), 0);
    ASSERT_EQ(ReadTitlePresetFromObject(&object_, &preset), 1);
    EXPECT_EQ(preset.m_nDepthX, 11);
    EXPECT_EQ(preset.m_nDepthY, -12);
    EXPECT_EQ(preset.m_nShadowX, 2);
    EXPECT_EQ(preset.m_nBorderWidth, 4);
    EXPECT_EQ(preset.m_bShadow, 1);
    EXPECT_EQ(preset.m_bBorder, 1);
    EXPECT_EQ(preset.m_bDepth, 0);
    EXPECT_EQ(preset.m_bHighResolution, 1);
    EXPECT_EQ(preset.m_nBackground, 0xFFFFFFu);
    EXPECT_EQ(preset.m_nTextFlags, 0xA0u);
    // Outside a project the title has no frame to be placed in: centred.
    EXPECT_EQ(preset.m_dPosX, 0.5);
    EXPECT_EQ(preset.m_dPosY, 0.5);
    EXPECT_EQ(preset.m_strText.str(), "");
    EXPECT_EQ(preset.Rtf(), kBlackAndRed);

    const std::string path = (dir_ / "look.tpt").string();
    ASSERT_TRUE(WriteTitlePresetFile(path, preset));
    OtherTitle theirs("{\\rtf1\\ansi theirs}", kTitleEditOnWhite);
    PlayListEntry& other = theirs.object;
    EXPECT_EQ(ApplyTitlePresetFile(&other, path, false), 1);
    const TitleData& d = *GetTitleData(&other);
    EXPECT_EQ(d.td_DepthX, 11);
    EXPECT_EQ(d.td_DepthY, -12);
    EXPECT_EQ(d.td_Flags & (kTitleShadow | kTitleBorder | kTitleDepth), kTitleShadow | kTitleBorder);
    EXPECT_EQ(other.ple_TitleTextFlags, 0xA0u);
    EXPECT_EQ(theirs.Text(), "theirs");

    // Made of the file: the preset's text becomes the object's.
    EXPECT_EQ(ApplyTitlePresetFile(&other, path, true), 1);
    EXPECT_EQ(GetTitleData(&other)->Text(), kBlackAndRed);
    EXPECT_EQ(other.ple_TitleEditFlags, kTitleEditOnWhite);

    // A damaged file gives nothing and says so.
    const std::string cut = (dir_ / "cut.tpt").string();
    std::filesystem::copy_file(path, cut);
    std::filesystem::resize_file(cut, 20);
    log_.clear();
    EXPECT_EQ(ApplyTitlePresetFile(&other, cut, false), 0);
    EXPECT_EQ(ApplyTitlePresetFile(&other, (dir_ / "none.tpt").string(), true), 0);
    EXPECT_NE(log_.find("cut.tpt not applied"), std::string::npos) << log_;
    EXPECT_EQ(ApplyTitlePresetFile(nullptr, path, false), 0);
}

// A preset file holding only plain text: the text on the preset's
// background in the contrasting colour.
TEST_F(TitlePresetApply, APlainTextPresetGivesItsTextInTheContrastColour) {
    CTitlePreset preset;
    preset.SetBackground(0);
    preset.m_strText = "Hello";
    const std::string path = (dir_ / "plain.tpt").string();
    ASSERT_TRUE(WriteTitlePresetFile(path, preset));
    object_.ple_TitleEditFlags = kTitleEditOnWhite | kTitleFontSmoothing;
    EXPECT_EQ(ApplyTitlePresetFile(&object_, path, true), 1);
    EXPECT_EQ(object_.ple_TitleEditFlags, kTitleEditOnBlack | kTitleFontSmoothing);
    EXPECT_EQ(Text(), "Hello");
    EXPECT_EQ(At(0).colour, 0xFFFFFFu);
    EXPECT_EQ(At(4).background, 0x000000u);
}

// The editor keeps the look of the title it closes; the next new title takes
// it and keeps its own text.
TEST_F(TitlePresetApply, TheLastTitlesLookGoesToTheNextTitle) {
    OtherTitle title("{\\rtf1\\ansi next}", kTitleEditOnBlack);
    PlayListEntry& next = title.object;
    if (!LastTitleSettingsValid()) {
        EXPECT_EQ(ApplyLastTitleSettings(&next), 0);  // nothing kept yet
        EXPECT_EQ(GetTitleData(&next)->td_Flags, 0u);
    }

    SetTitleRtf(Data(), "{\\rtf1\\ansi\\pard\\qr\\b closed}");
    Data().td_Flags = kTitleDepth;
    Data().td_DepthX = 9;
    object_.ple_TitleEditFlags = kTitleEditOnWhite;
    object_.ple_TitleTextFlags = 0x20;
    PlayListEntry bare{};
    EXPECT_FALSE(KeepLastTitleSettings(&bare));
    ASSERT_TRUE(KeepLastTitleSettings(&object_));
    EXPECT_TRUE(LastTitleSettingsValid());

    EXPECT_EQ(ApplyLastTitleSettings(&next), 1);
    EXPECT_EQ(GetTitleData(&next)->td_DepthX, 9);
    EXPECT_TRUE(GetTitleData(&next)->td_Flags & kTitleDepth);
    EXPECT_EQ(next.ple_TitleTextFlags, 0x20u);
    EXPECT_EQ(next.ple_TitleEditFlags, kTitleEditOnWhite);
    EXPECT_EQ(title.Text(), "next");
    rt::RichEdit c;
    LoadRichTextIntoControl(title.Data(), c);
    c.SetSel(0, -1);
    rt::PARAFORMAT2 pf{};
    c.GetParaFormat(pf);
    EXPECT_EQ(pf.wAlignment, rt::PFA_RIGHT);
}

}  // namespace title_preset_apply_test
