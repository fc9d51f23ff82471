// The button and static text template readers over real template files:
// keys with rules (fall-back bitmaps, placements set twice, icon counts),
// inheritance of the owned multiple text format, and the text-format
// families they read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/symbols/style_names.h"
#include "gui/templates/button_templates.h"
#include "gui/templates/control_templates.h"
#include "gui/templates/template_families.h"
#include "gui/text/text_formats.h"

namespace button_templates_test {

namespace fs = std::filesystem;

// Runs the button and static readers over real files in a folder of the test's own. SetUp starts
// the library and writes three bitmaps, Load writes the template text and returns the cache entry,
// and Get picks one section's record out of it by name. The records belong to the entry, so a test
// may read them until TearDown shuts the library down; no test here releases the entry itself.
class ButtonTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep runs side by side from sharing files. The closing
        // slash matters, since file names are simply appended to this string.
        folder_ = (fs::temp_directory_path() / ("vidcraft_gui_buttons_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() + "/";
        fs::create_directories(folder_);
        // A failed ASSERT here ends SetUp; googletest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(InitGuiLibraryObject());
        for (const char* name : {"std.bmp", "down.bmp", "own.bmp"}) {
            // The picture's content does not matter: the tests compare bitmap pointers, not
            // pixels.
            CQZ_DIB image;
            ASSERT_TRUE(image.CreateFromParams(4, 2, 24, 0));
            ASSERT_TRUE(image.WriteBMP(folder_ + name));
        }
    }
    // The library goes first, while its files still exist; the settings are process-wide, so they
    // are put back for the next test.
    void TearDown() override {
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(folder_);
    }
    // The text follows a fixed [general] section, so it must open with a section line of its own,
    // or its first keys would land in [general]. "dib1" names own.bmp for every section.
    CQZControlTemplateCacheEntry* Load(const std::string& text) {
        // The stream is a temporary that dies at the semicolon, which flushes and closes the file
        // before the next statement reads it.
        std::ofstream(folder_ + "buttons.ini", std::ios::binary)
            << "[general]\ndibStandard=std.bmp\ndibPressed=down.bmp\ndib1=own.bmp\n" << text;
        return GetControlTemplateFile(folder_, "buttons.ini");
    }
    // The cast is unchecked, so Design must be the record type of the section's controlClass. A
    // name that is not found gives index -1 and from there a null record.
    template <typename Design>
    static const Design* Get(CQZControlTemplateCacheEntry* entry, const char* name) {
        return static_cast<const Design*>(entry->GetTemplate(entry->FindTemplateIndex(name)).design);
    }
    std::string folder_;
};

// One file holds both single sections and the chain Base, Derived, NoAnimation, so that fall-backs
// and inheritance are seen side by side.
TEST_F(ButtonTemplatesTest, ButtonKeysFollowTheirRules) {
    CQZControlTemplateCacheEntry* entry = Load(
        "[Marker]\ncontrolClass=CQZ_UniButton\noptions=QZB_OPT_MARKERDIB|QZB_OPT_SETICONDIB\nplacement=1 2 3 4\n"
        "iconStaticDib=dib1\n"
        "[Icon]\ncontrolClass=CQZ_UniButton\noptions=QZB_OPT_SETICONDIB\niconPlacement=0 0 8 8\niconStaticDib=dib1\n"
        "iconCount=3\n"
        "[Base]\ncontrolClass=CQZ_UniButton\nstandardButtonDib=dib1\noptions=QZB_OPT_TEXTCOLOR\ntextColor=1 2 3\n"
        "[Derived]\ncontrolClass=CQZ_UniButton\nbaseTemplate=Base\nstandardButtonDib=dibPressed\n"
        "optionsToAdd=QZB_OPT_SETANIMATION\nanimationType=1,2,3,4\n"
        "[NoAnimation]\ncontrolClass=CQZ_UniButton\nbaseTemplate=Derived\n");
    ASSERT_NE(entry, nullptr);
    const auto* marker = Get<QZUniButtonDesign>(entry, "Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->marker, entry->GetGeneralDIB(kTemplateDibStandard));  // the fall-back applies
    EXPECT_EQ(marker->standard, entry->GetGeneralDIB(kTemplateDibStandard));
    // Marker has no key for this state, so down.bmp comes from dibPressed in [general]. That
    // section has no bitmap for the disabled state, which therefore stays null.
    EXPECT_EQ(marker->pressed, entry->GetGeneralDIB(kTemplateDibPressed));
    EXPECT_EQ(marker->disabled, nullptr);
    EXPECT_EQ(marker->iconCount, 1);  // absent on a fresh record
    EXPECT_EQ(marker->icon, nullptr);  // no "iconPlacement": "iconStaticDib" is not read
    // The four numbers are left, top, right and bottom, so "1 2 3 4" gives right 3 and bottom 4.
    EXPECT_EQ(marker->placement.right, 3);
    EXPECT_EQ(marker->hilitePlacement.bottom, 4);  // "placement" sets both
    EXPECT_EQ(marker->iconAnimation.fourth, 30);
    const auto* icon = Get<QZUniButtonDesign>(entry, "Icon");
    // The icon option is the same as in Marker; the "iconPlacement" key makes the difference, and
    // now "iconStaticDib" is looked up.
    EXPECT_EQ(icon->icon, entry->GetNamedDIB("dib1"));
    EXPECT_EQ(icon->iconCount, 3);
    const auto* derived = Get<QZUniButtonDesign>(entry, "Derived");
    EXPECT_EQ(derived->standard, entry->GetNamedDIB("dib1"));  // its own key gives way to the base's
    EXPECT_EQ(derived->textColor, RGB(1, 2, 3));
    // Derived has no "options" key, so it starts from Base's QZB_OPT_TEXTCOLOR and "optionsToAdd"
    // ORs its bit in. With "options" present the inherited bits would be replaced.
    EXPECT_EQ(derived->options, QZB_OPT_TEXTCOLOR | QZB_OPT_SETANIMATION);
    EXPECT_EQ(derived->animationType[3], 4);
    EXPECT_EQ(Get<QZUniButtonDesign>(entry, "NoAnimation")->animationType[2], 3);  // inherited, not reset
}

// The record owns its multiple text format, so copying a record must clone the format. Two records
// sharing one object would both free it. The test frees copies in both directions and then uses
// the originals.
TEST_F(ButtonTemplatesTest, ADerivedButtonOwnsItsOwnCopyOfTheMultipleTextFormat) {
    CQZControlTemplateCacheEntry* entry = Load(
        "[Base]\ncontrolClass=CQZ_UniButton\noptions=QZB_OPT_MARKUPTEXTFORMAT\nmultiFormat01.default.index=5\n"
        "multiFormat01.default.color=255 0 0\n"
        "[Derived]\ncontrolClass=CQZ_UniButton\nbaseTemplate=Base\n");
    ASSERT_NE(entry, nullptr);
    const auto* base = Get<QZUniButtonDesign>(entry, "Base");
    const auto* derived = Get<QZUniButtonDesign>(entry, "Derived");
    ASSERT_NE(base->multiFormat, nullptr);
    ASSERT_NE(derived->multiFormat, nullptr);
    // Comparing the raw pointers proves there are two objects; equal contents would not.
    EXPECT_NE(base->multiFormat.get(), derived->multiFormat.get());
    // A per-control copy freed leaves the template's format intact (and the other way round).
    auto* copy = static_cast<QZUniButtonDesign*>(NewUniButtonDesign());
    CopyUniButtonDesign(copy, derived);
    ASSERT_NE(copy->multiFormat, nullptr);
    // The per-class delete frees the record together with its format. The pointer is dead
    // afterwards, while derived must still hold its own format.
    EXPECT_TRUE(DeleteTemplateRecord("CQZ_UniButton", copy));
    auto* holder = static_cast<QZUniButtonDesign*>(NewUniButtonDesign());
    CopyUniButtonDesign(holder, base);
    // Only the owned format is freed and its pointer cleared; the record itself lives on and still
    // needs its own delete below.
    ReleaseOwnedMember(holder);
    EXPECT_EQ(holder->multiFormat, nullptr);
    DeleteUniButtonDesign(holder);
    // Index 5 came from Base's "multiFormat01.default.index", so success shows that the inherited
    // entry outlived the freed copies. The base still counts one entry after the text is set on
    // the derived one.
    ASSERT_TRUE(derived->multiFormat->SetText(5, "still here"));
    EXPECT_EQ(static_cast<CQZMultipleTextFormat*>(base->multiFormat.get())->EntryCount(), 1u);
}

// Label sets three options and Plain none, so the same "backgroundColor" key is read in one and
// ignored in the other.
TEST_F(ButtonTemplatesTest, StaticKeysFollowTheirOptions) {
    CQZControlTemplateCacheEntry* entry = Load(
        "[Label]\ncontrolClass=CQZ_Static\noptions=QZS_OPT_SETICONDIB|QZS_OPT_SETICONANIMATION|QZS_OPT_BKGCOLOR\n"
        "textHeight=14\ntextColor=10 20 30\nbackgroundColor=1 1 1\niconPlacement=1 1 9 9\niconFlags=0\n"
        "iconAnimation=5,6,7,8\niconAnimation.cycles=2\nactiveColor=4 4 4\n"
        "[Plain]\ncontrolClass=CQZ_Static\nbackgroundColor=1 1 1\nbackgroundStaticDib=dib1\n");
    ASSERT_NE(entry, nullptr);
    const auto* label = Get<QZStaticDesign>(entry, "Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textHeight, 14);
    EXPECT_EQ(label->textColor, RGB(10, 20, 30));
    EXPECT_EQ(label->backgroundColor, RGB(1, 1, 1));
    EXPECT_EQ(label->activeColor, 0u);  // its option is off
    // "iconPlacement" is present but "iconStaticDib" is not, so the icon falls back to the
    // standard bitmap of [general].
    EXPECT_EQ(label->icon, entry->GetGeneralDIB(kTemplateDibStandard));
    // The explicit 0 has to replace the initial value, which is 1, as Plain shows below.
    EXPECT_EQ(label->iconFlags, 0u);
    EXPECT_EQ(label->iconCount, 1);
    EXPECT_EQ(label->iconAnimation.first, 5);
    EXPECT_EQ(label->iconAnimation.fourth, 8);
    // The cycles have a key of their own; "5,6,7,8" fills just the first four fields.
    EXPECT_EQ(label->iconAnimation.cycles, 2);
    EXPECT_EQ(label->background, entry->GetGeneralDIB(kTemplateDibStandard));
    const auto* plain = Get<QZStaticDesign>(entry, "Plain");
    EXPECT_EQ(plain->backgroundColor, 0u);
    // A named bitmap goes before the [general] one that Label fell back to.
    EXPECT_EQ(plain->background, entry->GetNamedDIB("dib1"));
    EXPECT_EQ(plain->iconFlags, 1u);
}

// Records every format handed to it.
class RecordingFormats : public IQZMultipleTextFormat {
public:
    // Values are copied out, the face as a string, because the format is gone by the time the test
    // looks.
    struct Set {
        uint32_t key;
        int variant;
        COLORREF colour;
        uint32_t flags;
        std::string face;
    };
    // The receiver owns the format it is handed, so it deletes it after copying; without that each
    // call would leak one. The cast relies on the reader passing CQZTextFormat objects.
    bool SetFormat(uint32_t key, int index, IQZTextFormat* format) override {
        auto* f = static_cast<CQZTextFormat*>(format);
        sets.push_back(Set{key, index, f->GetTextColor(), f->GetDrawFlags(), f->GetLogFont().lfFaceName});
        delete format;
        return true;
    }
    bool SetText(uint32_t, const char*) override { return true; }
    bool Draw(CDC*, const RECT*, int) override { return false; }
    IQZMultipleTextFormat* Clone() const override { return nullptr; }
    std::vector<Set> sets;
};

// No fixture runs here, so the test creates the name table itself: the reader needs it to turn a
// word such as DT_LEFT into a number. The text is loaded from memory, without a folder.
TEST(TextFormatFamilies, NumberedEntriesStartFromTheEntryBefore) {
    CreateStringAndIntTable();
    CQZIniFileReader reader;
    const std::string text =
        "[s]\nm01.pressed.index=4\nm01.pressed.color=9 0 0\nm01.pressed.format=DT_LEFT\n"
        "m02.pressed.index=6\nm02.pressed.font.name=DejaVu Sans\n"
        "m02.default.index=7\nm03.disabled.index=0\nm03.disabled.color=1 1 1\n";
    ASSERT_TRUE(reader.LoadFromMemory(text.c_str(), text.size()));
    RecordingFormats formats;
    ASSERT_TRUE(ReadMultiFormatKeys(&formats, &reader, "s", "m"));
    // States are the outer loop and entry numbers the inner one: default gives m02 (7), pressed
    // gives m01 (4) and m02 (6). The m03 entry for disabled has index 0 and is not handed over,
    // though it has a colour. That leaves three.
    ASSERT_EQ(formats.sets.size(), 3u);
    EXPECT_EQ(formats.sets[0].key, 7u);  // "default" first
    EXPECT_EQ(formats.sets[0].variant, 0);
    // This entry is m02, but m01 has no default entry to start from, so it has the default flags;
    // nothing is carried over from another state.
    EXPECT_EQ(formats.sets[0].flags, CQZTextFormat::kDefaultFlags);
    EXPECT_EQ(formats.sets[1].key, 4u);
    EXPECT_EQ(formats.sets[1].variant, 2);
    EXPECT_EQ(formats.sets[1].colour, RGB(9, 0, 0));
    EXPECT_EQ(formats.sets[1].flags, 0u);  // DT_LEFT
    EXPECT_EQ(formats.sets[2].key, 6u);
    EXPECT_EQ(formats.sets[2].colour, RGB(9, 0, 0));  // from entry 1 of the same state
    // The entry's own key is laid over what it took from entry 1: the face is new, the colour is
    // kept.
    EXPECT_EQ(formats.sets[2].face, "DejaVu Sans");
    EXPECT_FALSE(ReadMultiFormatKeys(nullptr, &reader, "s", "m"));
    DestroyStringAndIntTable();
}

}  // namespace button_templates_test
