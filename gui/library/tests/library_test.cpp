// The library's settings, its INI reader cache and the skin-value readers,
// with real INI files in a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/library/library_settings.h"
#include "gui/library/skin_values.h"
#include "gui/symbols/style_names.h"
#include "gui/windows/dialog_font.h"
#include "gui/windows/safe_windows.h"

namespace gui_library_test {

namespace fs = std::filesystem;

// A temporary folder of INI files, the reader cache and the name table.
class LibraryTest : public ::testing::Test {
protected:
    // The folder name carries the process id and the test name, so tests running side by side do
    // not share files. The cache and the name table are global and have to exist before a test
    // asks for readers or flag names.
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("vidcraft_gui_library_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        CreateIniReaderCache();
        CreateStringAndIntTable();
    }
    // Cache, table and settings are process-wide; anything left here would carry over into the
    // next test. The settings reset also drops the forced dialog font that a settings file may
    // have set.
    void TearDown() override {
        DestroyIniReaderCache();
        DestroyStringAndIntTable();
        ResetGuiLibrarySettings();
        fs::remove_all(folder_);
    }
    // An existing file of that name is overwritten, which the reload test uses to change a file
    // under the cache. The stream is a temporary, so it is flushed and closed at the end of its
    // statement, before the path goes back to a caller that loads it.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // A file of `keys` keys with values of `valueLength` characters.
    std::string WriteBig(const std::string& name, int keys, size_t valueLength = 80) {
        std::string text = "[big]\n";
        for (int i = 0; i < keys; ++i) text += "key" + std::to_string(i) + "=" + std::string(valueLength, 'v') + "\n";
        return Write(name, text);
    }
    fs::path folder_;
};

std::string Value(CQZIniFileReader& reader, const char* section, const char* key) {
    char buffer[600] = {};
    reader.GetString(section, key, "", buffer, sizeof buffer);
    return buffer;
}

TEST_F(LibraryTest, SettingsAreStoredAndTheSettingsFileApplied) {
    LOGFONT font;
    GetDefaultLogFont(&font);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfHeight, 10);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfQuality, 4);
    EXPECT_EQ(font.lfCharSet, 0);
    EXPECT_EQ(GetGuiLibraryCharset(), 1);
    GetDefaultLogFont(nullptr);
    SetDefaultLogFont(nullptr);

    // Folder and file name are both empty, so no file is read and the call succeeds on the
    // parameters alone.
    EXPECT_TRUE(InitGuiLibrary(GuiLibraryInitParams{kGuiLibraryEditOption20, 128, "", ""}));
    EXPECT_EQ(GetGuiLibraryFlags(), kGuiLibraryEditOption20);
    EXPECT_EQ(GetGuiLibraryCharset(), 128);
    GetDefaultLogFont(&font);
    EXPECT_EQ(font.lfCharSet, 128);
    EXPECT_STREQ(font.lfFaceName, "Arial");

    // A named file that cannot be loaded: false, but flags and character set stored.
    EXPECT_FALSE(InitGuiLibrary(GuiLibraryInitParams{kGuiLibraryJoystick, 2, folder_.string() + "/", "none.ini"}));
    EXPECT_EQ(GetGuiLibraryFlags(), kGuiLibraryJoystick);
    EXPECT_EQ(GetGuiLibraryCharset(), 2);

    Write("full.ini", "[library]\nforcefont=1\nasianfont=Noto Sans CJK\nasianfontsize=11\nuseJoystick=1\n");
    // The flags passed are 0, so the joystick flag seen below can only come from the file. The
    // folder ends in a slash because folder and name are joined without one.
    ASSERT_TRUE(InitGuiLibrary(GuiLibraryInitParams{0, 1, folder_.string() + "/", "full.ini"}));
    EXPECT_EQ(GetForcedDialogFontMode(), 1);
    EXPECT_EQ(GetForcedDialogFontFace(), "Noto Sans CJK");
    EXPECT_EQ(GetForcedDialogFontSize(), 11);
    EXPECT_TRUE(IsJoystickInputEnabled());
    EXPECT_TRUE(SetJoystickInput(false));
    EXPECT_FALSE(IsJoystickInputEnabled());

    // Clears what full.ini forced; otherwise its mode, face and size would hide whether the next
    // file changes them.
    ResetForcedDialogFont();
    Write("asian_only.ini", "[library]\nasianfont=Other\nuseJoystick=2\n");
    ASSERT_TRUE(InitGuiLibrary(GuiLibraryInitParams{kGuiLibraryJoystick, 1, folder_.string() + "/", "asian_only.ini"}));
    // Mode 0, Tahoma and 8 are the values after the reset: without forcefont the asianfont line is
    // not looked at.
    EXPECT_EQ(GetForcedDialogFontMode(), 0);
    EXPECT_EQ(GetForcedDialogFontFace(), "Tahoma");
    EXPECT_EQ(GetForcedDialogFontSize(), 8);
    EXPECT_FALSE(IsJoystickInputEnabled());  // only exactly 1 turns it on

    // The first answer shows that the switch was off, the second that the first call had turned it
    // on.
    EXPECT_FALSE(SetGlassFrameMode(true));
    EXPECT_TRUE(SetGlassFrameMode(false));
}

TEST_F(LibraryTest, OneFileIsLoadedOnceWhateverItsSpelling) {
    const std::string path = Write("skin.ini", "[s]\nk=1\n");
    fs::create_directory(folder_ / "sub");
    fs::create_symlink(path, folder_ / "link.ini");
    auto first = GetCachedIniFileReader(path.c_str());
    ASSERT_NE(first, nullptr);
    // The path through sub and back and the symbolic link lead to the same canonical path, so both
    // must hit the reader already loaded.
    const std::string other = (folder_ / "sub" / ".." / "skin.ini").string();
    EXPECT_EQ(GetCachedIniFileReader(other.c_str()), first);
    EXPECT_EQ(GetCachedIniFileReader((folder_ / "link.ini").c_str()), first);
    EXPECT_EQ(GetIniReaderCacheLoads(), 1u);
    // Another case is another file here: absent, and nothing cached for it.
    EXPECT_EQ(GetCachedIniFileReader((folder_ / "SKIN.ini").c_str()), nullptr);
    EXPECT_EQ(GetIniReaderCacheCount(), 1u);
    EXPECT_EQ(GetCachedIniFileReader(nullptr), nullptr);
}

TEST_F(LibraryTest, UnloadableFilesAreNotCachedAndTriedAgain) {
    const std::string path = (folder_ / "later.ini").string();
    // The file does not exist yet. Had the failure been remembered, the request after Write would
    // still get null.
    EXPECT_EQ(GetCachedIniFileReader(path.c_str()), nullptr);
    EXPECT_EQ(GetIniReaderCacheCount(), 0u);
    Write("later.ini", "[s]\nk=here\n");
    auto reader = GetCachedIniFileReader(path.c_str());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(Value(*reader, "s", "k"), "here");
    // A directory cannot be read as a file.
    EXPECT_EQ(GetCachedIniFileReader(folder_.c_str()), nullptr);
    EXPECT_EQ(GetIniReaderCacheCount(), 1u);
}

TEST_F(LibraryTest, ReloadAndEvictionLeaveHoldersReadingTheirReaders) {
    const std::string path = Write("held.ini", "[s]\nk=old\n");
    // held and fresh keep their readers alive throughout, so an address cannot be reused and the
    // pointer comparisons below are meaningful.
    std::shared_ptr<CQZIniFileReader> held = GetCachedIniFileReader(path.c_str());
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(PinCachedIniFileReader(held.get(), true));
    Write("held.ini", "[s]\nk=new\n");
    std::shared_ptr<CQZIniFileReader> fresh = GetCachedIniFileReader(path.c_str(), true);  // also when pinned
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, held);
    EXPECT_FALSE(PinCachedIniFileReader(held.get(), false));  // no longer cached
    EXPECT_EQ(Value(*fresh, "s", "k"), "new");
    EXPECT_EQ(GetCachedIniFileReader(path.c_str()), fresh);
    // Fill the cache past its limit so that the new reader is evicted too.
    const uint32_t estimate = EstimateIniReaderSize(*GetCachedIniFileReader(WriteBig("big0.ini", 1500).c_str()));
    // The big files together come to about twice the limit, and held.ini is not asked for
    // meanwhile, which makes it the least recently used. The new reader must not have inherited
    // the pin, or it could not be evicted.
    for (uint64_t i = 1; i * estimate < 2 * kIniReaderCacheMinLimit; ++i) {
        GetCachedIniFileReader(WriteBig("big" + std::to_string(i) + ".ini", 1500).c_str());
    }
    ASSERT_GT(estimate, 0u);
    // Reading the counter before the request tells a load from a hit: a hit would leave it
    // unchanged.
    const uint64_t loads = GetIniReaderCacheLoads();
    GetCachedIniFileReader(path.c_str());
    EXPECT_EQ(GetIniReaderCacheLoads(), loads + 1);  // it had gone
    EXPECT_EQ(Value(*held, "s", "k"), "old");        // the holders still read theirs
    EXPECT_EQ(Value(*fresh, "s", "k"), "new");
}

TEST_F(LibraryTest, TrimmingEvictsTheOldestUnpinnedReaders) {
    std::vector<std::string> paths;
    std::vector<std::shared_ptr<CQZIniFileReader>> readers;
    uint32_t estimate = 0;
    // Load until the cache is over its limit.
    for (int i = 0; GetIniReaderCacheUse() <= kIniReaderCacheMinLimit; ++i) {
        paths.push_back(WriteBig("f" + std::to_string(i) + ".ini", 1000));
        readers.push_back(GetCachedIniFileReader(paths.back().c_str()));
        ASSERT_NE(readers.back(), nullptr);
        // The files hold the same keys and values, so the last estimate can stand for any of them
        // below.
        estimate = EstimateIniReaderSize(*readers.back());
        // Pins the oldest reader, which would otherwise be the first to go. The vector's own
        // references give no such protection; they only keep evicted readers readable.
        if (i == 0) {
            ASSERT_TRUE(PinCachedIniFileReader(readers[0].get(), true));
        }
    }
    // The closing checks need three different readers: the pinned one, the oldest unpinned one and
    // the newest.
    ASSERT_GE(paths.size(), 3u);
    const size_t before = GetIniReaderCacheCount();
    const std::string extra = WriteBig("extra.ini", 1000);
    // The cache is already over its limit, so this request has to trim it before the use and the
    // count are checked. 80 % of 524288 is 419430 in integer arithmetic.
    ASSERT_NE(GetCachedIniFileReader(extra.c_str()), nullptr);
    // The estimate before the new reader came is at most 80 % of the limit.
    EXPECT_LE(GetIniReaderCacheUse() - estimate, kIniReaderCacheMinLimit * 8 / 10);
    EXPECT_LT(GetIniReaderCacheCount(), before + 1);
    // The hits come first because they load nothing; asking for the evicted file loads it again
    // and could push out others.
    const uint64_t loads = GetIniReaderCacheLoads();
    GetCachedIniFileReader(paths[0].c_str());  // pinned: stays
    EXPECT_EQ(GetIniReaderCacheLoads(), loads);
    GetCachedIniFileReader(paths.back().c_str());  // the newest: stays
    EXPECT_EQ(GetIniReaderCacheLoads(), loads);
    GetCachedIniFileReader(paths[1].c_str());  // the oldest unpinned: gone
    EXPECT_EQ(GetIniReaderCacheLoads(), loads + 1);
}

TEST_F(LibraryTest, LimitsAndTrimsRefuseWhatTheyCannotDo) {
    EXPECT_FALSE(SetIniReaderCacheLimit(100000));
    EXPECT_EQ(GetIniReaderCacheLimit(), kIniReaderCacheMinLimit);
    EXPECT_TRUE(SetIniReaderCacheLimit(2 * kIniReaderCacheMinLimit));
    EXPECT_EQ(GetIniReaderCacheLimit(), 2 * kIniReaderCacheMinLimit);
    // One reader above every limit is never trimmed.
    auto huge = GetCachedIniFileReader(WriteBig("huge.ini", 12000).c_str());
    ASSERT_NE(huge, nullptr);
    // The next checks depend on this: the single reader must be larger than 1048576 bytes by the
    // estimate.
    ASSERT_GT(GetIniReaderCacheUse(), 2 * kIniReaderCacheMinLimit);
    EXPECT_FALSE(TrimIniReaderCache(0));
    EXPECT_EQ(GetIniReaderCacheCount(), 1u);
    // Over the use: the cache is trimmed instead and the limit stays.
    EXPECT_FALSE(SetIniReaderCacheLimit(kIniReaderCacheMinLimit));
    EXPECT_EQ(GetIniReaderCacheLimit(), 2 * kIniReaderCacheMinLimit);
    EXPECT_FALSE(PinCachedIniFileReader(nullptr, true));
    CQZIniFileReader stranger;
    EXPECT_FALSE(PinCachedIniFileReader(&stranger, true));
}

TEST_F(LibraryTest, ReaderLoadsForTwoRequestsOfOneFile) {
    const std::string path = WriteBig("two.ini", 10);
    GetCachedIniFileReader(path.c_str());
    GetCachedIniFileReader(path.c_str());
    EXPECT_EQ(GetIniReaderCacheLoads(), 1u);
}

TEST_F(LibraryTest, SkinValuesAreReadByType) {
    CQZIniFileReader reader;
    const std::string text =
        "[s]\nrect=1, 2,3 ,4\nshort=10, 20\npoint=7,8\ncolour=300 0 0\nnumber=12abc\nletters=abc\n"
        "unknown=NOT_A_NAME | OTHER\nflags=WS_CHILD | WS_VISIBLE\n"
        "options=WS_CHILD|WS_VISIBLE\noptionsToAdd=WS_DISABLED\noptionsToRemove=WS_CHILD\n"
        "[none]\nother=1\n[empty]\noptions=nothing\n";
    // Loaded from memory, so the cache takes no part and only the typed readers are tested.
    ASSERT_TRUE(reader.LoadFromMemory(text.c_str(), text.size()));
    const RECT def{9, 9, 9, 9};
    RECT r{};
    EXPECT_TRUE(ReadIniRect(&reader, "s", "rect", &r, def));
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{1, 2, 3, 4}));
    // Two numbers are enough; right and bottom become 0, not the 9 of the default.
    EXPECT_TRUE(ReadIniRect(&reader, "s", "short", &r, def));
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{10, 20, 0, 0}));
    EXPECT_FALSE(ReadIniRect(&reader, "s", "missing", &r, def));
    EXPECT_EQ(r.left, 9);
    EXPECT_FALSE(ReadIniRect(nullptr, "s", "rect", &r, RECT{5, 5, 5, 5}));
    EXPECT_EQ(r.top, 5);
    EXPECT_FALSE(ReadIniRect(&reader, "s", "rect", nullptr, def));
    POINT p{};
    EXPECT_TRUE(ReadIniPoint(&reader, "s", "point", &p, POINT{1, 1}));
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 8);
    EXPECT_EQ(ReadIniColor(&reader, "s", "colour", 0x123456), RGB(44, 0, 0));
    EXPECT_EQ(ReadIniColor(&reader, "s", "missing", 0x123456), 0x123456u);
    EXPECT_EQ(ReadIniInt(&reader, "s", "number", 5), 12);
    EXPECT_EQ(ReadIniInt(&reader, "s", "letters", 5), 0);
    EXPECT_EQ(ReadIniInt(&reader, "s", "missing", 5), 5);
    EXPECT_EQ(ReadIniInt(nullptr, "s", "number", 5), 5);

    // The expected bits come from the table itself, so the test does not depend on their numeric
    // values.
    CQZStringAndIntTable* table = GetStringAndIntTable();
    const auto a = static_cast<uint32_t>(table->FindValue("WS_CHILD"));
    const auto b = static_cast<uint32_t>(table->FindValue("WS_VISIBLE"));
    const auto c = static_cast<uint32_t>(table->FindValue("WS_DISABLED"));
    EXPECT_EQ(ReadIniFlags(&reader, "s", "flags", 77), a | b);
    EXPECT_EQ(ReadIniFlags(&reader, "s", "unknown", 77), 0u);  // not the default
    EXPECT_EQ(ReadIniFlags(&reader, "s", "missing", 77), 77u);
    // The set key replaces the default, so three different starting values must give the same
    // result: child and visible, plus disabled, minus child.
    for (uint32_t def : {0u, 0xFFFFFFFFu, a}) {
        EXPECT_EQ(ReadIniOptions(&reader, "s", "options", "optionsToAdd", "optionsToRemove", def), b | c);
    }
    EXPECT_EQ(ReadIniOptions(&reader, "none", "options", "optionsToAdd", "optionsToRemove", 0x55), 0x55u);
    // The set key is present with an unknown name, so it replaces 0x55 with 0.
    EXPECT_EQ(ReadIniOptions(&reader, "empty", "options", "optionsToAdd", "optionsToRemove", 0x55), 0u);
    EXPECT_EQ(ReadIniOptions(nullptr, "s", "options", "optionsToAdd", "optionsToRemove", 0x55), 0x55u);
    EXPECT_EQ(ParseSymbolicValue("NOPE", 3), 0u);
    DestroyStringAndIntTable();  // without the table: the defaults
    EXPECT_EQ(ParseSymbolicValue("WS_CHILD", 3), 3u);
    EXPECT_EQ(ReadIniOptions(&reader, "s", "options", "optionsToAdd", "optionsToRemove", 9), 9u);
}

TEST(SkinTexts, ParsersReadWhatTheyCanAndNeverFail) {
    RECT r{};
    EXPECT_FALSE(ParseRectText(nullptr, &r));
    EXPECT_FALSE(ParseRectText("1", nullptr));
    // Parsing stops at the x and never gets past it, so the 1 and 2 behind it are lost too.
    EXPECT_TRUE(ParseRectText("x 1 2", &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // 250 blanks and 7 characters make 257; the cut at 255 keeps "1 2 3" and drops the 4.
    const std::string longText = std::string(250, ' ') + "1 2 3 4";  // past 255 characters: cut
    ASSERT_TRUE(ParseRectText(longText.c_str(), &r));
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 0);
    COLORREF colour = 1;
    EXPECT_TRUE(ParseColorText("-1, 256, 2", &colour));
    EXPECT_EQ(colour, RGB(255, 0, 2));

    struct Field {
        const char* text;
        const char* separator;
        int n;
        bool found;
        const char* value;
    };
    // The rows cover a text without the separator, the last field, one beyond it, an n of 0, empty
    // fields at the start and in the middle, and a separator of two characters.
    const Field fields[] = {{"abc", ";", 1, false, ""},   {"a;b;c", ";", 3, true, "c"}, {"a;b;c", ";", 4, false, ""},
                            {"a;b;c", ";", 0, false, ""}, {";x;", ";", 1, true, ""},    {"a::b::c", "::", 2, true, "b"},
                            {"a;;c", ";", 2, true, ""}};
    for (const Field& f : fields) {
        std::string out = "untouched";
        EXPECT_EQ(GetDelimitedField(f.text, &out, f.separator, f.n), f.found) << f.text << " " << f.n;
        if (f.found) {
            EXPECT_EQ(out, f.value) << f.text << " " << f.n;
        }
    }
    int32_t number = 42;
    EXPECT_TRUE(GetDelimitedFieldInt("1;-17x;3", &number, ";", 2));
    EXPECT_EQ(number, -17);
    number = 42;
    EXPECT_FALSE(GetDelimitedFieldInt("1;2", &number, ";", 3));
    EXPECT_EQ(number, 42);

    EXPECT_STREQ(FormatPaddedNumber('0', 4, 7), "0007");
    EXPECT_STREQ(FormatPaddedNumber('0', 2, 123), "00");
    EXPECT_STREQ(FormatPaddedNumber(' ', 3, -5), " -5");
    struct Round {
        double in;
        int32_t out;
    };
    // The last value rounds to exactly INT32_MAX; the two of size 1e12 are out of range and get
    // clamped.
    for (const Round& c : {Round{2.5, 3}, Round{-2.5, -3}, Round{-0.4, 0}, Round{1e12, INT32_MAX},
                           Round{-1e12, INT32_MIN}, Round{2147483646.6, INT32_MAX}}) {
        EXPECT_EQ(RoundToLong(c.in), c.out) << c.in;
    }
    CString token("x");
    // abc and xyz are equally long; the first one wins.
    LongestToken(&token, ",,ab,,abc,de,xyz", ",");
    EXPECT_STREQ(token, "abc");
    LongestToken(&token, ",,,", ",");
    EXPECT_STREQ(token, "");

    std::vector<QZPointRecord> records;
    // Ten numbers make two records of four; the 7 and 8 left over are dropped.
    EXPECT_EQ(ParsePointRecords("(1,2,0,0);(-1,-1,5,6);(7,8", &records), 2u);
    EXPECT_EQ(ParsePointRecords(nullptr, &records), 0u);
    ParsePointRecords("(1,2,0,0) (-1,-1,5,6)", &records);
    std::vector<POINT> points;
    // First point: 10 + 1 and 20 + 2. Second, measured from the far corner: 110 - 5 and 220 - 6.
    ASSERT_EQ(ResolveAnchoredPoints(&points, records, RECT{10, 20, 110, 220}), 2u);
    EXPECT_EQ(points[0].x, 11);
    EXPECT_EQ(points[0].y, 22);
    EXPECT_EQ(points[1].x, 105);
    EXPECT_EQ(points[1].y, 214);
    EXPECT_EQ(ResolveAnchoredPoints(&points, {}, RECT{}), 0u);
    EXPECT_EQ(points.size(), 2u);  // unchanged
}

TEST(SkinTexts, RectanglesMustLieInsideTheBitmap) {
    CQZ_DIB image;
    ASSERT_TRUE(image.CreateFromParams(10, 5, 24, 0));
    CQZ_DIB empty;
    RECT target{1, 1, 2, 2};
    // The bitmap is 10 wide, so a right edge of 11 is one too far.
    const RECT past{0, 0, 11, 5};
    EXPECT_FALSE(CheckRectInsideDIB(&target, &image, &past));
    EXPECT_EQ(target.right, 2);  // nothing clipped, nothing changed
    const RECT whole{0, 0, 10, 5};
    EXPECT_TRUE(CheckRectInsideDIB(&target, &image, &whole));
    EXPECT_EQ(target.right, 10);
    // With no source the target itself is tested; it holds 0,0,10,5 from the call before and fits
    // exactly.
    EXPECT_TRUE(CheckRectInsideDIB(&target, &image, nullptr));
    for (const RECT& bad : {RECT{2, 2, 2, 4}, RECT{-1, 0, 3, 3}, RECT{0, 0, 3, 6}}) {
        EXPECT_FALSE(IsRectInsideDIB(&image, &bad));
    }
    EXPECT_FALSE(IsRectInsideDIB(&empty, &whole));
    EXPECT_FALSE(IsRectInsideDIB(nullptr, &whole));
}

// A child window that also offers the Show method of the skinned combo interface and counts its
// calls, so a test can tell which way the window was shown.
class ShowCombo : public CWnd, public IQZSkinnedComboBoxShow {
public:
    BOOL Show(int) override {
        ++shows;
        return TRUE;
    }
    int shows = 0;
};

TEST(SkinTexts, ShowDlgItemListUsesThePlainShowCall) {
    CWnd dialog;
    ShowCombo combo;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(combo.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, dialog.m_hWnd, reinterpret_cast<HMENU>(4)));
    // 4 is the combo, 99 has no window and must be skipped, 0 ends the list.
    const int ids[] = {4, 99, 0};
    ShowDlgItemList(&dialog, SW_SHOW, ids);
    EXPECT_EQ(combo.shows, 0);
    // Shown although Show was never called; the dialog has to be visible itself for this to hold.
    EXPECT_TRUE(combo.IsWindowVisible());
    ShowDlgItemList(nullptr, SW_SHOW, ids);
    // Destroys the child window along with the dialog while both objects still exist.
    dialog.DestroyWindow();
}

}  // namespace gui_library_test
