// Title presets: ".tpt" files of every version written by hand, read, written
// back and read again; the version rules of the setters; the three string
// length forms; damaged files; the descriptions beside preset files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_presets.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "platform/richtext/richedit.h"

namespace title_presets_test {

namespace fs = std::filesystem;

// A ".tpt" file put together field by field, independent of the reader.
struct RawPreset {
    // The default is version 21, whose files carry effect words. Nothing ties this number to the
    // optional effects below, so a test that sets one must set the other to match.
    uint32_t version = 21;
    uint32_t textFlags = 0;
    double x = 0.5, y = 0.5;
    uint32_t background = 0;
    // Bytes() writes as many words as the vector holds. A vector of another length would shift the
    // text and break the offsets the tests compute with 13 * 4.
    std::optional<std::vector<int32_t>> effects;  // the 13 words of item 3
    std::string text;
    std::optional<std::string> rtf;  // absent: the file ends after the text

    // Nothing in the output names a field, so the order and width of these writes are the format
    // under test. The fixed part takes 4 + 4 + 8 + 8 + 4 = 28 bytes; with 13 effect words the text
    // starts at byte 80.
    std::string Bytes() const {
        std::string b;
        Put(b, version);
        Put(b, textFlags);
        Put(b, x);
        Put(b, y);
        Put(b, background);
        if (effects)
            for (int32_t w : *effects) Put(b, w);
        PutString(b, text);
        if (rtf) {
            Put(b, static_cast<uint32_t>(rtf->size()));
            b += *rtf;
        }
        return b;
    }
    // Copies the value as it lies in memory, so the argument's type decides how many bytes are
    // written; that is why callers cast size() to a fixed width first. The byte order is the
    // host's, and the prefixes expected in TitlePresetStrings are little-endian.
    template <class T>
    static void Put(std::string& b, T v) {
        char raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        b.append(raw, sizeof v);
    }
    // Picks the shortest length form: 254 bytes need a one-byte prefix, 255 need three bytes,
    // 0xFFFE need seven. 0xFFFE must not use the 16-bit form, because FF FE FF is the wide-string
    // marker, which the damaged-file test expects to be refused.
    static void PutString(std::string& b, const std::string& s) {
        if (s.size() < 0xFF) {
            Put(b, static_cast<uint8_t>(s.size()));
        } else if (s.size() < 0xFFFE) {
            Put(b, uint8_t{0xFF});
            Put(b, static_cast<uint16_t>(s.size()));
        } else {
            Put(b, uint8_t{0xFF});
            Put(b, uint16_t{0xFFFF});
            Put(b, static_cast<uint32_t>(s.size()));
        }
        b += s;
    }
};

// Shadow on, colour, X, Y; border on, colour, filled, width; depth on,
// colour, X, Y; high resolution.
const std::vector<int32_t> kEffectWords = {1, 0x0000FF, -3, 4, 1, 0x00FF00, 1, 6, 1, 0xFF0000, 7, -8, 1};
// The hex escapes keep this source pure ASCII although the text it describes is not. The tests
// compare the RTF source itself, so any re-encoding on the way would show.
constexpr const char* kRtf = "{\\rtf1\\ansi\\fs48 Gr\\'fc\\'dfe}";

// Uses EXPECT throughout, so one failing run lists every field that differs. A field added to
// CTitlePreset has to be added here too, or the round-trip and Reset checks will not notice it.
// Rich text is compared by content, not by buffer.
void ExpectSamePreset(const CTitlePreset& a, const CTitlePreset& b) {
    EXPECT_EQ(a.m_nVersion, b.m_nVersion);
    EXPECT_EQ(a.m_nTextFlags, b.m_nTextFlags);
    EXPECT_EQ(a.m_dPosX, b.m_dPosX);
    EXPECT_EQ(a.m_dPosY, b.m_dPosY);
    EXPECT_EQ(a.m_nBackground, b.m_nBackground);
    EXPECT_EQ(a.m_bShadow, b.m_bShadow);
    EXPECT_EQ(a.m_nShadowColor, b.m_nShadowColor);
    EXPECT_EQ(a.m_nShadowX, b.m_nShadowX);
    EXPECT_EQ(a.m_nShadowY, b.m_nShadowY);
    EXPECT_EQ(a.m_bBorder, b.m_bBorder);
    EXPECT_EQ(a.m_nBorderColor, b.m_nBorderColor);
    EXPECT_EQ(a.m_bBorderFilled, b.m_bBorderFilled);
    EXPECT_EQ(a.m_nBorderWidth, b.m_nBorderWidth);
    EXPECT_EQ(a.m_bDepth, b.m_bDepth);
    EXPECT_EQ(a.m_nDepthColor, b.m_nDepthColor);
    EXPECT_EQ(a.m_nDepthX, b.m_nDepthX);
    EXPECT_EQ(a.m_nDepthY, b.m_nDepthY);
    EXPECT_EQ(a.m_bHighResolution, b.m_bHighResolution);
    EXPECT_EQ(a.m_strText.str(), b.m_strText.str());
    EXPECT_EQ(a.m_strPath.str(), b.m_strPath.str());
    EXPECT_EQ(a.Rtf(), b.Rtf());
}

// Gives each test an empty directory and a log of the engine's traces. The process id in the
// directory name keeps test programs running at the same time apart; tests within one process
// reuse the name, so TearDown has to remove the directory.
class TitlePresetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vidcraft-tpt-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        SetVideoEngineTraceSink([this](const std::string& line) { log_ += line; });
    }
    void TearDown() override {
        // The sink's lambda holds this fixture's address, so it must be gone before the fixture is
        // destroyed; a later trace would otherwise write into a dead log_.
        SetVideoEngineTraceSink(nullptr);
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the path is handed out. A file of the same name is replaced, which the
        // damaged-file loop relies on.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path dir_;
    std::string log_;
};

// Every version branch: what the file says, what the rules make of it, and
// the same preset again after writing it and reading it back.
TEST_F(TitlePresetFiles, EveryVersionReadsByItsRulesAndRoundTrips) {
    // effectsInFile has to follow what the reader expects for fileVersion: a wrong choice would
    // move the text by 52 bytes. fixedOffsets marks versions whose shadow, border and depth
    // distances are replaced whatever the file says.
    struct Case {
        uint32_t fileVersion;
        bool effectsInFile;
        uint32_t background;
        uint32_t version;            // as read
        uint32_t expectedBackground;
        bool effectsRead;
        bool fixedOffsets;
    };
    const Case cases[] = {
        {0, false, 0, 0, 0xFFFFFF, false, false},         // always white
        {5, false, 0, 0, 0xFFFFFF, false, false},         // unknown: read as 0, no effect words
        {10, true, 0, 10, 0xFFFFFF, true, true},          // always white
        {11, true, 0, 11, 0, true, true},                 // black allowed
        {15, true, 0x123456, 15, 0xFFFFFF, true, true},   // odd colours become white
        {21, true, 0xFFFFFF, 21, 0xFFFFFF, true, false},  // everything as written
        {37, false, 0, 0, 0xFFFFFF, false, false},        // unknown: read as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.fileVersion));
        RawPreset raw;
        raw.version = c.fileVersion;
        raw.textFlags = 0x1FF;
        raw.x = 0.125;
        raw.y = 0.875;
        raw.background = c.background;
        if (c.effectsInFile) raw.effects = kEffectWords;
        raw.text = "Überschrift";
        raw.rtf = kRtf;
        const std::string path = Write("v" + std::to_string(c.fileVersion) + ".tpt", raw.Bytes());

        CTitlePreset read;
        // LoadTitlePresetFile returns the one preset object shared by the program, so the result
        // is copied before another load can overwrite it.
        read.CopyFrom(LoadTitlePresetFile(path));
        EXPECT_EQ(read.m_nVersion, c.version);
        // The file holds 0x1FF; reading drops the bits 0x100 and 0x08, which leaves 0xF7.
        EXPECT_EQ(read.m_nTextFlags, 0xF7u);
        EXPECT_EQ(read.m_dPosX, 0.125);
        EXPECT_EQ(read.m_dPosY, 0.875);
        EXPECT_EQ(read.m_nBackground, c.expectedBackground);
        EXPECT_EQ(read.m_strText.str(), "Überschrift");
        EXPECT_EQ(read.m_strPath.str(), path);
        EXPECT_EQ(read.Rtf(), kRtf);
        const int32_t on = c.effectsRead ? 1 : 0;
        EXPECT_EQ(read.m_bShadow, on);
        EXPECT_EQ(read.m_bBorder, on);
        EXPECT_EQ(read.m_bDepth, on);
        EXPECT_EQ(read.m_bHighResolution, on);
        if (c.effectsRead) {
            EXPECT_EQ(read.m_nShadowColor, 0x0000FFu);
            EXPECT_EQ(read.m_nBorderColor, 0x00FF00u);
            EXPECT_EQ(read.m_bBorderFilled, 1);
            EXPECT_EQ(read.m_nDepthColor, 0xFF0000u);
            // The file gives -3, 4, 6, 7 and -8 in every row with effects. Versions with fixed
            // offsets turn these into 10, 10, 2, 5 and 5, while the colours and the filled switch
            // still come from the file.
            const bool f = c.fixedOffsets;
            EXPECT_EQ(read.m_nShadowX, f ? 10 : -3);
            EXPECT_EQ(read.m_nShadowY, f ? 10 : 4);
            EXPECT_EQ(read.m_nBorderWidth, f ? 2 : 6);
            EXPECT_EQ(read.m_nDepthX, f ? 5 : 7);
            EXPECT_EQ(read.m_nDepthY, f ? 5 : -8);
        }

        const std::string written = TitlePresetBytes(read);
        CTitlePreset back;
        // The path is not part of the bytes, so it is passed in again; without it the path
        // comparison in ExpectSamePreset would fail.
        ReadTitlePresetBytes(written, back, path);
        ExpectSamePreset(back, read);
        // Rules applied on the first read must not change anything on the second, so writing again
        // has to give identical bytes even for rows whose values were corrected.
        EXPECT_EQ(TitlePresetBytes(back), written);
        // A file of a known version is written as it was read.
        if (c.version == c.fileVersion && c.background == c.expectedBackground && !c.fixedOffsets) {
            // Of the present rows only version 21 gets here; the others change their version,
            // background or offsets while being read. The text flags are still masked on reading,
            // so the expected file carries 0xF7 instead of 0x1FF.
            RawPreset asRead = raw;
            asRead.textFlags = 0xF7;
            EXPECT_EQ(written, asRead.Bytes());
        }
    }
    // The log has been collecting since SetUp, so this covers all rows: even an unknown version is
    // read without a trace.
    EXPECT_EQ(log_, "");
}

// Strings in UTF-8 in each of the three length forms, read and written.
TEST(TitlePresetStrings, TheThreeLengthFormsRoundTrip) {
    struct Case {
        size_t length;
        // Prefixes with a zero byte are built with an explicit count, since a plain literal would
        // end at the first zero. The lengths sit on both sides of each limit; 70000 is 0x11170,
        // stored as 70 11 01 00.
        std::string prefix;  // the bytes before the characters
    };
    const Case cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {0xFFFD, "\xFF\xFD\xFF"},
        {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The prefix counts bytes, not characters: 255 bytes are made of 127 two-byte letters and
        // one x, which is 128 characters.
        std::string text;
        while (text.size() + 2 <= c.length) text += "é";  // two bytes each
        if (text.size() < c.length) text += 'x';
        CTitlePreset p;
        p.m_strText = text;
        const std::string bytes = TitlePresetBytes(p);
        // A new preset is version 21, so its 13 effect words are written and the text starts at
        // byte 80. The 4 added below is the rich-text length, which is written even when there is
        // no rich text.
        constexpr size_t kTextAt = 4 + 4 + 8 + 8 + 4 + 13 * 4;
        // Asserted first because substr throws when its start lies past the end of the string.
        ASSERT_GE(bytes.size(), kTextAt + c.prefix.size() + c.length + 4);
        EXPECT_EQ(bytes.substr(kTextAt, c.prefix.size()), c.prefix);
        EXPECT_EQ(bytes.size(), kTextAt + c.prefix.size() + c.length + 4);
        CTitlePreset back;
        ReadTitlePresetBytes(bytes, back);
        EXPECT_EQ(back.m_strText.str(), text);
        EXPECT_EQ(back.Rtf(), "");
    }
}

TEST(TitlePresetRules, SettersKeepTheRulesOfTheirVersion) {
    // One preset passes through all the steps, and each SetVersion acts on what the steps before
    // it left, so their order matters.
    CTitlePreset p;  // version 21
    EXPECT_EQ(p.m_nVersion, 21u);
    EXPECT_EQ(p.m_dPosX, 0.5);
    p.SetShadowX(-4);
    p.SetDepthY(9);
    p.SetBorderWidth(7);
    EXPECT_EQ(p.m_nShadowX, -4);
    EXPECT_EQ(p.m_nDepthY, 9);
    EXPECT_EQ(p.m_nBorderWidth, 7);
    p.SetBackground(0);
    EXPECT_EQ(p.m_nBackground, 0u);
    p.SetBackground(0x808080);
    // Even version 21 takes no colours between: 0x808080 is neither black nor white and becomes
    // white.
    EXPECT_EQ(p.m_nBackground, 0xFFFFFFu);
    p.SetTextFlags(0x1FF);
    EXPECT_EQ(p.m_nTextFlags, 0xF7u);

    p.SetVersion(15);  // fixed offsets from now on
    // The change of version rewrites values already stored, -4 to 10 and 7 to 2; it does not
    // merely affect later setters.
    EXPECT_EQ(p.m_nShadowX, 10);
    EXPECT_EQ(p.m_nBorderWidth, 2);
    p.SetShadowY(-1);
    p.SetDepthX(30);
    // With fixed offsets the setters' arguments have no effect: -1 still gives 10, and 30 still
    // gives 5.
    EXPECT_EQ(p.m_nShadowY, 10);
    EXPECT_EQ(p.m_nDepthX, 5);
    p.SetShadow(1);
    EXPECT_EQ(p.m_bShadow, 1);

    p.SetVersion(20);
    p.SetBackground(0);
    EXPECT_EQ(p.m_nBackground, 0xFFFFFFu);  // 0, 10 and 20 edit on white

    p.SetVersion(7);  // unknown
    EXPECT_EQ(p.m_nVersion, 0u);
    // Falling back to version 0 also clears the shadow switched on under version 15, and the
    // setters below can no longer switch an effect on.
    EXPECT_EQ(p.m_bShadow, 0);
    p.SetShadow(1);
    p.SetBorder(1);
    p.SetDepth(1);
    p.SetHighResolution(1);
    EXPECT_EQ(p.m_bShadow + p.m_bBorder + p.m_bDepth + p.m_bHighResolution, 0);
    p.SetVersion(40);
    EXPECT_EQ(p.m_nVersion, 0u);

    // Fills the text, path and rich text, which the steps above left empty, so that Reset has them
    // to clear as well. It must also bring the version back from 0 to 21.
    p.m_strText = "t";
    p.m_strPath = "/x.tpt";
    p.SetRtf("{\\rtf1 x}", 0);
    p.Reset();
    CTitlePreset fresh;
    ExpectSamePreset(p, fresh);
}

TEST(TitlePresetRules, RichTextIsCopiedAndOwned) {
    CTitlePreset p;
    p.SetRtf("abc", 0);  // a terminated string, without its terminator
    EXPECT_EQ(p.m_nRtfLength, 3u);
    EXPECT_EQ(p.Rtf(), "abc");
    char bytes[] = {'a', '\0', 'b'};
    p.SetRtf(bytes, 3);  // an explicit length keeps inner zeros
    EXPECT_EQ(p.Rtf(), std::string_view(bytes, 3));
    // Changing the source buffer afterwards shows that the preset holds its own copy.
    bytes[0] = 'z';
    EXPECT_EQ(p.Rtf()[0], 'a');

    CTitlePreset copy;
    copy.CopyFrom(p);
    EXPECT_NE(copy.m_pRtf.get(), p.m_pRtf.get());
    // The source is freed before the copy is read, so a CopyFrom that merely shared the buffer
    // would not pass unnoticed.
    p.FreeRtf();
    EXPECT_EQ(copy.Rtf(), std::string_view("a\0b", 3));
    copy.CopyFrom(p);  // a source without rich text leaves none
    EXPECT_EQ(copy.m_pRtf, nullptr);
    EXPECT_EQ(copy.m_nRtfLength, 0u);
    // A null pointer counts as no rich text, whatever length comes with it.
    copy.SetRtf(nullptr, 5);
    EXPECT_EQ(copy.m_nRtfLength, 0u);
}

TEST_F(TitlePresetFiles, MissingAndUnnamedFilesThrowFileExceptions) {
    // Written as try and catch because the cause and file name inside the exception are checked
    // too. FAIL leaves the test at once, so the second half runs only if the first one threw.
    try {
        LoadTitlePresetFile("");
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::invalidFile);
        EXPECT_EQ(e.m_strFileName.str(), "");
    }
    const std::string missing = (dir_ / "none.tpt").string();
    try {
        LoadTitlePresetFile(missing);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName.str(), missing);
    }
}

// Damaged files: a file cut before the rich text still loads without it; a
// rich-text length the file does not hold gives no rich text; anything cut
// or wrong before that is refused, logged, and the program's preset keeps
// what it held.
TEST_F(TitlePresetFiles, DamagedFilesLoadWithoutRichTextOrNotAtAll) {
    RawPreset good;
    good.textFlags = 0x10;
    good.background = 0xFFFFFF;
    good.effects = kEffectWords;
    good.text = "Title";
    good.rtf = kRtf;
    const std::string goodBytes = good.Bytes();
    const size_t textAt = 28 + 13 * 4;
    // The 1 is the one-byte length prefix, which holds only while the text is shorter than 255
    // bytes. For "Title" this gives 80 + 1 + 5 = 86.
    const size_t rtfAt = textAt + 1 + good.text.size();
    // Only the stored length changes. The 29 bytes of rich text stay as they are, so 1000 reaches
    // far past the end of the file.
    auto withRtfLength = [&](uint32_t n) {
        std::string b = goodBytes;
        std::memcpy(&b[rtfAt], &n, 4);
        return b;
    };
    // Keeps the 80 bytes before the text and puts a chosen prefix ahead of just three characters,
    // so a prefix such as C8, which announces 200 bytes, cannot be satisfied. Adding "abc" at run
    // time also keeps its letters from being read as digits of a hex escape.
    auto withString = [&](const std::string& lengthBytes) {
        return goodBytes.substr(0, textAt) + lengthBytes + "abc";
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        const char* logged;
    };
    // The numeric cuts count from the start of the file: 13 bytes end five bytes into x, and 40
    // bytes end after the third effect word. Cases that load still have to leave a trace.
    const Case cases[] = {
        {"cut before the rich-text length", goodBytes.substr(0, rtfAt), true, "CArchiveException wurde abgefangen!"},
        {"cut inside the rich-text length", goodBytes.substr(0, rtfAt + 2), true, "CArchiveException wurde abgefangen!"},
        {"rich text longer than the file", withRtfLength(1000), true, "beyond the end of the file"},
        {"rich-text length 0xFFFFFFFF", withRtfLength(0xFFFFFFFF), true, "beyond the end of the file"},
        {"empty file", "", false, "damaged"},
        {"cut inside the position", goodBytes.substr(0, 13), false, "damaged"},
        {"cut inside the effect words", goodBytes.substr(0, 40), false, "damaged"},
        {"cut before the text", goodBytes.substr(0, textAt), false, "damaged"},
        {"byte length beyond the file", withString("\xC8"), false, "damaged"},
        {"16-bit length beyond the file", withString(std::string("\xFF\x00\x10", 3)), false, "damaged"},
        {"32-bit length beyond the file", withString("\xFF\xFF\xFF\xFF\xFF\xFF\xFF"), false, "damaged"},
        {"wide-string marker", withString("\xFF\xFE\xFF\x03"), false, "damaged"},
    };
    RawPreset known;
    known.effects = kEffectWords;
    known.text = "known good";
    known.rtf = "{\\rtf1 kept}";
    const std::string knownPath = Write("known.tpt", known.Bytes());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round first puts the shared preset into a known state, so a refused file can be
        // seen to leave it alone. The log is cleared after this load so that only the damaged
        // file's traces are searched.
        CTitlePreset& loaded = LoadTitlePresetFile(knownPath);
        log_.clear();
        const std::string path = Write("damaged.tpt", c.bytes);
        if (c.loads) {
            CTitlePreset& p = LoadTitlePresetFile(path);
            EXPECT_EQ(&p, &loaded);  // one preset object for the program
            EXPECT_EQ(p.m_strText.str(), "Title");
            EXPECT_EQ(p.m_nTextFlags, 0x10u);
            EXPECT_EQ(p.m_nShadowColor, 0x0000FFu);
            EXPECT_EQ(p.m_pRtf, nullptr);
            EXPECT_EQ(p.m_nRtfLength, 0u);
        } else {
            EXPECT_THROW(LoadTitlePresetFile(path), CArchiveException);
            EXPECT_EQ(loaded.m_strText.str(), "known good");
            EXPECT_EQ(loaded.Rtf(), "{\\rtf1 kept}");
            // The path has to stay with the contents it belongs to; naming the refused file here
            // would pair it with another file's text.
            EXPECT_EQ(loaded.m_strPath.str(), knownPath);
        }
        EXPECT_NE(log_.find(c.logged), std::string::npos) << log_;
    }
}

class TitlePresetInfo : public TitlePresetFiles {
protected:
    void SetUp() override {
        // The base class must run first, since Write needs the directory it creates.
        TitlePresetFiles::SetUp();
        Write("translation.ini",
              "[category]\nname=Openers\ntext=Default opener\n"
              "[Big Intro]\nname=Big intro\ntext=Welcome\\nhome\n"
              "[long]\nname=" + std::string(300, 'n') + "\n");
        // The key is spelled in two ways on purpose: both lengths are expected to be found, so its
        // case must not matter.
        Write("presetinfo.ini", "[Big Intro]\nminlength=6\n[Credits]\nMinLength=12\n");
    }
};

TEST_F(TitlePresetInfo, DescriptionsAndMinimumLengthsComeFromTheFilesBeside) {
    // No such preset file is ever created. The lookup uses only the directory and the file name
    // without its extension, which selects the section [Big Intro].
    const std::string preset = (dir_ / "Big Intro.tpt").string();
    EXPECT_EQ(GetPresetInfoText(preset, false, false), "Big intro");
    // The first switch asks for the text instead of the name, the second for the [category]
    // section instead of the preset's own. The backslash and n come back unexpanded;
    // ApplyPresetText is what makes a line break of them.
    EXPECT_EQ(GetPresetInfoText(preset, true, false), "Welcome\\nhome");
    EXPECT_EQ(GetPresetInfoText(preset, false, true), "Openers");
    EXPECT_EQ(GetPresetInfoText(preset, true, true), "Default opener");
    EXPECT_EQ(GetPresetInfoText((dir_ / "Other.tfx").string(), false, false), "");
    // The entry holds 300 characters, and the result is cut to 259.
    EXPECT_EQ(GetPresetInfoText((dir_ / "long.tpt").string(), false, false), std::string(259, 'n'));
    // Only the preset's own directory is searched, not the one above it.
    EXPECT_EQ(GetPresetInfoText((dir_ / "sub" / "Big Intro.tpt").string(), false, false), "");
    EXPECT_EQ(ReadTranslationEntry("BIG INTRO", false, false, (dir_ / "translation.ini").string()), "Big intro");
    // With the category switch the given name plays no part: there is no section [x], yet the text
    // is found.
    EXPECT_EQ(ReadTranslationEntry("x", true, true, (dir_ / "translation.ini").string()), "Default opener");

    EXPECT_EQ(GetPresetMinLength(preset.c_str()), 6);
    EXPECT_EQ(GetPresetMinLength((dir_ / "Cre|dits.cfx").string().c_str()), 12);  // '|' is dropped
    // -1 means that no minimum length is known, be it for a missing section, a missing file or a
    // null path.
    EXPECT_EQ(GetPresetMinLength((dir_ / "Other.tfx").string().c_str()), -1);
    EXPECT_EQ(GetPresetMinLength((dir_ / "sub" / "Big Intro.tpt").string().c_str()), -1);
    EXPECT_EQ(GetPresetMinLength(nullptr), -1);
}

// The preset's default text replaces a title's text unless the user wrote
// it; an object with a link number always takes it.
TEST_F(TitlePresetInfo, PresetTextReplacesOnlyTextTheUserDidNotWrite) {
    const std::string preset = (dir_ / "Big Intro.tpt").string();
    SampleInfo media{};
    media.si_Flags = kMaterialTitle;
    PlayListEntry object{};
    object.ple_SampleInfo = &media;
    ASSERT_TRUE(CreateTitleData(&object));
    TitleData* data = GetTitleData(&object);
    // Reads the title's RTF through a control and returns plain text, so formatting is ignored and
    // each paragraph end appears as \r.
    auto text = [&] {
        plat::richtext::RichEdit re;
        re.SetRtf(std::string(data->Text()));
        return re.GetText();
    };
    struct Case {
        uint32_t flags;
        int32_t link;
        // Points into preset and other, so both strings have to outlive the table.
        const char* presetPath;
        bool applied;
    };
    const std::string other = (dir_ / "Other.tpt").string();
    const Case cases[] = {
        {0, 0, preset.c_str(), true},
        {kTitleUserText, 0, preset.c_str(), false},
        {kTitleUserText, 3, preset.c_str(), true},
        {0, 0, other.c_str(), false},  // no text entry
    };
    for (const Case& c : cases) {
        // Each row starts again from the same two-line text, because an applied row has replaced
        // it.
        SetTitleRtf(*data, "{\\rtf1\\ansi\\b Old\\par\\b0 lines}");
        data->td_Flags = c.flags;
        object.ple_LinkNumber = c.link;
        EXPECT_EQ(ApplyPresetText(nullptr, &object, c.presetPath), c.applied);
        EXPECT_EQ(text(), c.applied ? "Welcome\rhome" : "Old\rlines");
    }
    // The object is not the owner that frees the data here, so its pointer is cleared by hand to
    // keep it from dangling.
    DeleteTitleData(data);
    object.ple_pTitleData = nullptr;
    EXPECT_FALSE(ApplyPresetText(nullptr, nullptr, preset));
}

}  // namespace title_presets_test
