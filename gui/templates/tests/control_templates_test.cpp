// Control template files over real INI files and tiny BMPs in a temporary
// folder: the cache and its users, the general bitmaps, registration,
// inheritance over passes, the key families and the colour frame's reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/base/dib_list.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/library/library_settings.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/button_templates.h"
#include "gui/templates/control_templates.h"
#include "gui/templates/template_families.h"
#include "gui/text/text_formats.h"

namespace control_templates_test {

namespace fs = std::filesystem;

// Runs the template cache and the colour frame reader over files that each test writes into its
// own folder. Write and WriteBmp make the input, which must exist before GetControlTemplateFile is
// called, and Frame fetches a section's record from the returned entry. The cache, the bitmap list
// and the settings are shared by the whole process, so SetUp starts the library afresh and
// TearDown shuts it down and resets the settings.
class TemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = (fs::temp_directory_path() / ("vidcraft_gui_templates_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() + "/";
        fs::create_directories(folder_);
        ASSERT_TRUE(InitGuiLibraryObject());
    }
    // The library is shut down before the folder is removed, so entries that a test left in the
    // cache are freed first. The reset undoes the InitGuiLibrary call of the colour frame test.
    void TearDown() override {
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(folder_);
    }
    // An existing file of that name is replaced. Binary mode keeps the line ends as written, and
    // the temporary stream closes the file before the function returns.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ + name, std::ios::binary) << text;
    }
    // A failed ASSERT leaves just this helper; the calling test goes on.
    void WriteBmp(const std::string& name) {
        CQZ_DIB image;
        ASSERT_TRUE(image.CreateFromParams(4, 2, 24, 0));
        ASSERT_TRUE(image.WriteBMP(folder_ + name));
    }
    // The template comes back by value, but its design pointer leads to a record the entry owns,
    // so it stays valid after this returns and until the entry is freed. The cast fits
    // CQZ_ColorFrame sections only.
    const QZColorFrameDesign* Frame(CQZControlTemplateCacheEntry* entry, const char* name, uint8_t* resolved = nullptr) {
        const QZControlTemplate t = entry->GetTemplate(entry->FindTemplateIndex(name));
        if (resolved != nullptr) *resolved = t.resolved;
        return static_cast<const QZColorFrameDesign*>(t.design);
    }
    std::string folder_;
};

// Each section stands for one case: a chain listed derived-first, a base that does not exist, a
// base without a record, a base name in the wrong case, classes with no reader, no class at all,
// and the reserved [general] name.
TEST_F(TemplatesTest, TemplatesRegisterByClassAndResolveTheirBasesOverPasses) {
    WriteBmp("std.bmp");
    Write("frames.ini",
          "[general]\ndibStandard=std.bmp\n"
          "[Third]\ncontrolClass=CQZ_ColorFrame\nbaseTemplate=Second\noptionsToAdd=QZCOLF_OPT_BKGCOLOR\n"
          "backgroundColor=9 9 9\n"
          "[Second]\ncontrolClass=cqz_colorframe\nbaseTemplate=First\n"
          "[First]\ncontrolClass=CQZ_ColorFrame\noptions=QZCOLF_OPT_FRAMECOLOR\nframeColor=1 2 3\n"
          "[Orphan]\ncontrolClass=CQZ_ColorFrame\nbaseTemplate=Nowhere\noptions=QZCOLF_OPT_FRAMECOLOR\n"
          "frameColor=4 5 6\n"
          "[Misfit]\ncontrolClass=CQZ_ColorFrame\nbaseTemplate=Plain\n"
          "[CaseBase]\ncontrolClass=CQZ_ColorFrame\nbaseTemplate=first\n"
          "[Plain]\ncontrolClass=unknown\n"
          "[Custom]\ncontrolClass=CQZ_SomethingElse\n"
          "[NoClass]\nframeColor=1 1 1\n"
          "[General]\ncontrolClass=CQZ_ColorFrame\n");
    CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(folder_, "frames.ini");
    ASSERT_NE(entry, nullptr);
    // The eight are Third, Second, First, Orphan, Misfit, CaseBase, Plain and Custom: a section
    // counts once it names a class, whatever that class is.
    EXPECT_EQ(entry->GetTemplateCount(), 8);  // not "General", not the section without a class
    // The reserved name is matched without regard to case, so "[General]" does not become a
    // template although it names a class.
    EXPECT_EQ(entry->FindTemplateIndex("General"), -1);
    EXPECT_EQ(entry->FindTemplateIndex("NoClass"), -1);

    uint8_t resolved = 0;
    const QZColorFrameDesign* third = Frame(entry, "Third", &resolved);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(resolved, 1);  // listed derived-first, resolved by the passes
    // Third has no "frameColor"; the value travels from First through Second.
    EXPECT_EQ(third->frameColor, RGB(1, 2, 3));
    EXPECT_EQ(third->backgroundColor, RGB(9, 9, 9));
    EXPECT_EQ(third->options, QZCOLF_OPT_FRAMECOLOR | QZCOLF_OPT_BKGCOLOR);  // added to the inherited
    // Going through the sections in file order, the first pass can settle only First, the next one
    // Second, and Third has to wait for a third pass.
    EXPECT_GT(entry->Passes(), 2);
    // The file says "cqz_colorframe". Class names match in any case, and the entry reports the
    // registered spelling.
    EXPECT_EQ(entry->GetTemplate(entry->FindTemplateIndex("Second")).className, "CQZ_ColorFrame");

    // The base of Orphan does not exist, Misfit's has no colour frame record, and CaseBase asks
    // for "first" while the section is "First": unlike class names, template names are
    // case-sensitive. A record is still there, only marked unresolved.
    for (const char* name : {"Orphan", "Misfit", "CaseBase"}) {
        const QZColorFrameDesign* d = Frame(entry, name, &resolved);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(resolved, 0) << name;
    }
    EXPECT_EQ(Frame(entry, "Orphan")->frameColor, RGB(4, 5, 6));  // its own keys stay
    const QZControlTemplate plain = entry->GetTemplate(entry->FindTemplateIndex("Plain"));
    EXPECT_EQ(plain.design, nullptr);
    // With no record there is nothing to inherit, so the template counts as resolved.
    EXPECT_EQ(plain.resolved, 1);
    EXPECT_EQ(plain.className, "unknown");
    EXPECT_EQ(entry->GetTemplate(entry->FindTemplateIndex("Custom")).className, "CQZ_SomethingElse");
    // An index out of range gives an empty template, so the -1 of a failed lookup can be passed
    // straight on. Its resolved mark is 1, so callers must test the design pointer, not the mark.
    const QZControlTemplate bad = entry->GetTemplate(99);
    EXPECT_EQ(bad.design, nullptr);
    EXPECT_EQ(bad.name, "");
    EXPECT_EQ(bad.className, "");
    EXPECT_EQ(bad.resolved, 1);
    EXPECT_EQ(entry->GetTemplate(-1).design, nullptr);
    // The base's bitmap replaces the derived template's own.
    EXPECT_EQ(third->graphic, entry->GetGeneralDIB(kTemplateDibStandard));
}

// A numbered bitmap may be missing, while a state bitmap is required once it is named; the two
// files differ in just that.
TEST_F(TemplatesTest, GeneralBitmapsAreCheckedAndLoadedOncePerPath) {
    WriteBmp("std.bmp");
    WriteBmp("extra.bmp");
    Write("ok.ini",
          "[general]\ndibStandard=std.bmp\ndib0=extra.bmp\ndib7=missing.bmp\n"
          "[A]\ncontrolClass=CQZ_ColorFrame\ngraphicColorFrameDib=dib0\n"
          "[B]\ncontrolClass=CQZ_ColorFrame\ngraphicColorFrameDib=dib0\n"
          "[C]\ncontrolClass=CQZ_ColorFrame\ngraphicColorFrameDib=dib7\n"
          "[D]\ncontrolClass=CQZ_ColorFrame\nbaseTemplate=A\ngraphicColorFrameDib=dibStandard\n");
    // The counter belongs to the process-wide list, so only its growth from here on is compared.
    const size_t loadsBefore = GetDIBList()->Loads();
    CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(folder_, "ok.ini");
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(Frame(entry, "A")->graphic, nullptr);
    // Both sections name dib0, so they share one bitmap object. A record therefore does not own
    // its graphic.
    EXPECT_EQ(Frame(entry, "A")->graphic, Frame(entry, "B")->graphic);
    EXPECT_EQ(Frame(entry, "C")->graphic, nullptr);  // a numbered bitmap may be missing
    EXPECT_EQ(Frame(entry, "D")->graphic, Frame(entry, "A")->graphic);  // the base's bitmap wins
    // A listed bitmap whose file is missing and a name that was never listed look the same to the
    // caller: null.
    EXPECT_EQ(entry->GetNamedDIB("dib7"), nullptr);
    EXPECT_EQ(entry->GetNamedDIB("dib8"), nullptr);
    EXPECT_NE(entry->GetGeneralDIB(kTemplateDibStandard), nullptr);
    EXPECT_EQ(entry->GetGeneralDIB(3), nullptr);
    EXPECT_EQ(entry->GetGeneralDIB(kTemplateDibPressed), nullptr);
    // The stored path already includes the folder, so it can be opened as it is.
    EXPECT_EQ(entry->GetStatePath(kTemplateDibStandard), folder_ + "std.bmp");
    EXPECT_EQ(GetDIBList()->Loads() - loadsBefore, 2u);  // extra.bmp and std.bmp, once each

    // A state bitmap that cannot be read fails the whole file, and nothing is cached.
    Write("broken.ini", "[general]\ndibPressed=nothere.bmp\n[A]\ncontrolClass=CQZ_ColorFrame\n");
    EXPECT_EQ(GetControlTemplateFile(folder_, "broken.ini"), nullptr);
    // The one file left is ok.ini; the failed load added nothing.
    EXPECT_EQ(GetControlTemplateFileCount(), 1u);
    EXPECT_EQ(GetControlTemplateFile(folder_, "absent.ini"), nullptr);
    // The name alone is 304 characters, before the folder is put in front.
    Write("long.ini", "[general]\ndibStandard=" + std::string(300, 'x') + ".bmp\n");
    EXPECT_EQ(GetControlTemplateFile(folder_, "long.ini"), nullptr);  // too long a path: an error, not cut
}

// Each successful get adds a user and each release takes one away; the entry and its records go
// with the last.
TEST_F(TemplatesTest, EntriesAreSharedByCountedUsers) {
    Write("shared.ini", "[A]\ncontrolClass=CQZ_ColorFrame\noptions=QZCOLF_OPT_FRAMECOLOR\nframeColor=7 7 7\n");
    // The folder has to exist, because the system resolves "sub/.." through it.
    fs::create_directories(folder_ + "sub");
    CQZControlTemplateCacheEntry* first = GetControlTemplateFile(folder_, "shared.ini");
    // The same file under another spelling must find the same entry, or its records would exist
    // twice.
    CQZControlTemplateCacheEntry* second = GetControlTemplateFile(folder_ + "sub/../", "shared.ini");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(GetIniReaderCacheLoads(), 1u);
    EXPECT_EQ(first->users, 2);
    // Taken before the first release, so that the check below reads through a pointer from the
    // time of two users.
    const QZColorFrameDesign* held = Frame(second, "A");
    ASSERT_TRUE(ReleaseControlTemplateFile(first));
    EXPECT_EQ(held->frameColor, RGB(7, 7, 7));  // the other user still reads valid records
    EXPECT_EQ(GetControlTemplateFileCount(), 1u);
    ASSERT_TRUE(ReleaseControlTemplateFile(second));
    EXPECT_EQ(GetControlTemplateFileCount(), 0u);
    // The entry is already gone, so this asks whether a stale pointer is refused.
    EXPECT_FALSE(ReleaseControlTemplateFile(second));
    EXPECT_FALSE(ReleaseControlTemplateFile(nullptr));
    // The entry kept its reader pinned; released, the reader is an ordinary cached one again.
    auto reader = GetCachedIniFileReader((folder_ + "shared.ini").c_str());
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(PinCachedIniFileReader(reader.get(), false));
    // Shut-down frees what is still cached.
    ASSERT_NE(GetControlTemplateFile(folder_, "shared.ini"), nullptr);
    // One user is still counted here on purpose: shut-down does not wait for releases.
    ShutdownGuiLibraryObject();
    EXPECT_EQ(GetControlTemplateFileCount(), 0u);
    // Started again because TearDown shuts the library down once more.
    ASSERT_TRUE(InitGuiLibraryObject());
}

TEST_F(TemplatesTest, ManySectionsAreAllRead) {
    std::string text;
    // Names of 27 to 29 characters add up to 28,890 characters, so a section list read into a
    // small fixed buffer would be cut short.
    for (int i = 0; i < 1000; ++i) text += "[Template_with_a_long_name_" + std::to_string(i) + "]\ncontrolClass=unknown\n";
    // Placed last, it would make the count 1001 if it were accepted.
    text += "[" + std::string(600, 'L') + "]\ncontrolClass=unknown\n";
    Write("many.ini", text);
    CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(folder_, "many.ini");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetTemplateCount(), 1000);  // the over-long name is refused
    // The last valid section is found, so the list was not cut at its end.
    EXPECT_GE(entry->FindTemplateIndex("Template_with_a_long_name_999"), 0);
}

TEST_F(TemplatesTest, ColourFrameKeysFollowTheirOptions) {
    Write("frame.ini",
          "[Graphic]\ncontrolClass=CQZ_ColorFrame\noptions=QZCOLF_OPT_SETFLAGS\nplacement=1 1 5 5\n"
          "graphic.Placement=2 2 8 8\n"
          "[Empty]\ncontrolClass=CQZ_ColorFrame\noptions=QZCOLF_OPT_SETFLAGS\nplacement=3 3 3 9\n"
          "[Margins]\ncontrolClass=CQZ_ColorFrame\noptions=QZCOLF_OPT_PREGENERIC\ngraphics.Margins=4,5,6,7\n"
          "[Generic]\ncontrolClass=CQZ_ColorFrame\noptions=QZCOLF_OPT_PREGENERICSTRUCT\n"
          "generic.source=10 20 40 60\ngeneric.center=QZDIB_IMG_STRETCH\n"
          "[Font]\ncontrolClass=CQZ_ColorFrame\noptions=QZCOLF_OPT_SETFONT|QZCOLF_OPT_CAPTIONHEIGHT\n"
          "font.name=DejaVu Sans\nfont.height=-12\nfont.charset=0\ncaptionColor=1 2 3\ncaptionHeight=18\n"
          "[Off]\ncontrolClass=CQZ_ColorFrame\nframeColor=9 9 9\n"
          "[Replace]\ncontrolClass=CQZ_ColorFrame\nbaseTemplate=Font\noptions=QZCOLF_OPT_FRAMECOLOR|"
          "QZCOLF_OPT_BKGCOLOR\noptionsToRemove=QZCOLF_OPT_BKGCOLOR\n");
    // Must come before the load, since the charset for "font.charset=0" is taken while the keys
    // are read. The 177 given here is what the Font section is checked for.
    InitGuiLibrary(GuiLibraryInitParams{0, 177, "", ""});
    CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(folder_, "frame.ini");
    ASSERT_NE(entry, nullptr);
    const QZColorFrameDesign* g = Frame(entry, "Graphic");
    EXPECT_EQ(g->graphicPlacement.left, 2);  // the last present key wins
    EXPECT_EQ(g->graphicPlacement.bottom, 8);
    // The placement 2 2 8 8 has an area, so the reader sets the flag. Empty has 3 3 3 9, left
    // equal to right and so no width, and does not get it.
    EXPECT_TRUE(g->flags & QZCOLF_FLG_GRAPHIC);
    EXPECT_FALSE(Frame(entry, "Empty")->flags & QZCOLF_FLG_GRAPHIC);
    const QZColorFrameDesign* m = Frame(entry, "Margins");
    // The section sets QZCOLF_OPT_PREGENERIC alone; the margins key makes the reader add this
    // option itself.
    EXPECT_TRUE(m->options & QZCOLF_OPT_FRAMEMARGINS);
    EXPECT_EQ(m->frameMargins.right, 6);
    // The numbers 4,5,6,7 fill both the frame margins and the generic offset.
    EXPECT_EQ(m->genericOffset.bottom, 7);
    EXPECT_TRUE(m->flags & QZCOLF_FLG_GENERICDRAWING);
    const QZColorFrameDesign* gen = Frame(entry, "Generic");
    EXPECT_EQ(gen->generic.source.left, 0);  // moved to 0, 0
    // The size is kept by the move: 40 - 10 gives 30, and 60 - 20 gives 40.
    EXPECT_EQ(gen->generic.source.right, 30);
    EXPECT_EQ(gen->generic.source.bottom, 40);
    EXPECT_EQ(gen->generic.centerMode, 1);
    EXPECT_EQ(gen->generic.quality, 1);  // the initial placement's
    const QZColorFrameDesign* f = Frame(entry, "Font");
    EXPECT_STREQ(f->font.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(f->font.lfHeight, -12);
    EXPECT_EQ(f->font.lfCharSet, 177);  // 0 gives the library's
    EXPECT_EQ(f->captionColor, RGB(1, 2, 3));
    EXPECT_EQ(f->captionHeight, 18);
    EXPECT_EQ(Frame(entry, "Off")->frameColor, 0u);  // its option is off
    EXPECT_EQ(Frame(entry, "Replace")->options, QZCOLF_OPT_FRAMECOLOR);  // replaced, then cleared
    // The new options drop QZCOLF_OPT_SETFONT, yet the inherited font stays in the record: an
    // option decides whether a key is read, and clearing it does not erase data.
    EXPECT_STREQ(Frame(entry, "Replace")->font.lfFaceName, "DejaVu Sans");
}

// Option names are words, so without the table they cannot be turned into bits. The file must
// still load and register its template, with the record left at its initial values.
TEST_F(TemplatesTest, WithoutTheNameTableReadersReadNothing) {
    Write("plain.ini", "[A]\ncontrolClass=CQZ_ColorFrame\noptions=QZCOLF_OPT_FRAMECOLOR\nframeColor=1 2 3\n");
    DestroyStringAndIntTable();
    CQZControlTemplateCacheEntry* entry = GetControlTemplateFile(folder_, "plain.ini");
    ASSERT_NE(entry, nullptr);
    // Starts at 1 so that the 0 below can only come from the entry.
    uint8_t resolved = 1;
    const QZColorFrameDesign* d = Frame(entry, "A", &resolved);
    EXPECT_EQ(resolved, 0);
    EXPECT_EQ(d->options, 0u);
    EXPECT_EQ(d->frameColor, 0u);
    // A fresh record holds -1 here, not 0, so the record was set up properly even though no key
    // was read.
    EXPECT_EQ(d->generic.centerColor, -1);
}

// Calls the family readers directly, without a template file. The table is needed for the word
// values, such as ANTIALIASED_QUALITY and SRCCOPY.
TEST(TemplateFamilies, FontsAndPlacementsReadTheirKeys) {
    CreateStringAndIntTable();
    CQZIniFileReader reader;
    const std::string text =
        "[s]\nfont.name=" + std::string(40, 'N') + "\nfont.weight=700\nfont.quality=ANTIALIASED_QUALITY\n"
        "font.italic=257\nalt.name=Other\nonly.quality=3\np.borders=1,2,3,4\np.ROP=SRCCOPY\n"
        "p.transparency=255 0 255\np.flags=QZDIB_IMG_FLAG_TRANSPARENT\n";
    ASSERT_TRUE(reader.LoadFromMemory(text.c_str(), text.size()));
    LOGFONT font{};
    // A marker value: no font family here has a height key, so it must survive the calls.
    font.lfHeight = 11;
    EXPECT_FALSE(ReadFontKeys(&font, &reader, "s", "missing"));
    EXPECT_EQ(font.lfHeight, 11);
    ASSERT_TRUE(ReadFontWithAlternative(&font, &reader, "s", "font", "alt"));
    // A LOGFONT face holds 32 characters including the final zero, so 40 are cut to 31. The "alt"
    // family is present too, but its face is not taken.
    EXPECT_EQ(std::string(font.lfFaceName), std::string(31, 'N'));
    EXPECT_EQ(font.lfHeight, 11);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfQuality, 4);
    // 257 is 0x101, and its low byte is 1.
    EXPECT_EQ(font.lfItalic, 1);  // the low byte
    EXPECT_FALSE(ReadFontWithAlternative(nullptr, &reader, "s", "font", "alt"));

    QZBitmapPlacement placement;
    EXPECT_FALSE(ReadPlacementKeys(&placement, &reader, "s", "only"));  // quality alone does not count
    // The quality is stored even though the call returned false, so false does not mean that the
    // placement is unchanged.
    EXPECT_EQ(placement.quality, 3);
    ASSERT_TRUE(ReadPlacementKeys(&placement, &reader, "s", "p"));
    EXPECT_EQ(placement.borders.bottom, 4);
    EXPECT_EQ(placement.transparency, 0xFF00FFu);
    EXPECT_EQ(placement.flags, 1u);
    EXPECT_FALSE(ReadPlacementKeys(&placement, nullptr, "s", "p"));
    DestroyStringAndIntTable();
}

TEST(TemplateRecords, RecordsAreFreedByTheirClass) {
    // This class has no record, so there is nothing to free and null is fine. A colour frame must
    // have one, so null is refused below.
    EXPECT_TRUE(DeleteTemplateRecord("unknown", nullptr));
    EXPECT_FALSE(DeleteTemplateRecord("CQZ_ColorFrame", nullptr));
    EXPECT_TRUE(DeleteTemplateRecord("CQZ_ColorFrame", NewColorFrameDesign()));
    int other = 0;
    // The address is that of a local variable; the class has no known way to free a record, so the
    // pointer must be left alone.
    EXPECT_FALSE(DeleteTemplateRecord("CQZ_SomethingElse", &other));
    IQZMultipleTextFormat* held = new CQZMultipleTextFormat();
    // Takes the address of the pointer so that it can clear it, which makes a second call
    // harmless.
    DeleteOwnedControlObject(&held);
    EXPECT_EQ(held, nullptr);
    DeleteOwnedControlObject(&held);  // nothing held: nothing happens
    QZIconAnimation animation{1, 2, 3, 4, 5};
    // Clearing means the initial values, not zeros: the fourth number becomes 30.
    ClearControlParamRect(&animation);
    EXPECT_EQ(animation.fourth, 30);
    EXPECT_EQ(animation.first, 0);
}

}  // namespace control_templates_test
