// Title records: the model's copy and free hooks, title files written and read
// back (also damaged ones), font sizes and names.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_files.h"
#include "engine/video/title_editing/title_load_services.h"
#include "engine/video/titles/title_text.h"
#include "core/messages/message_box.h"
#include "core/messages/message_box_ui.h"
#include "engine/video/title_editing/tests/title_message_boxes.h"
#include "platform/richtext/richedit.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_records.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/file_fields.h"

namespace {

namespace fs = std::filesystem;

// RTF counts font sizes in half-points, so \fs48 is 24 points. The text is 58 bytes long, which
// the tests with wrong text lengths build on.
constexpr std::string_view kTitleRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs48 Hello\\par world}";

// The values make a lost or swapped field visible after a round trip: a centre of 0.25 against the
// default 0.5, a negative shadow offset beside a positive one, and a reserved word that is not 0.
// The caller owns the record and frees it with DeleteTitleData.
TitleData* SampleTitle() {
    TitleData* d = NewTitleData();
    d->td_DesignWidth = 640;
    d->td_DesignHeight = 360;
    d->td_Flags = kTitleShadow | kTitleBorder | kTitleHighResolutionAsk;
    d->td_CenterX = 0.25f;
    d->td_Reserved68[3] = 0xDEADBEEF;  // carried along unchanged
    d->td_ShadowColor = 0x00123456;
    d->td_ShadowX = -5;
    d->td_ShadowY = 3;
    d->td_BorderWidth = 2;
    d->td_DepthX = 7;
    SetTitleRtf(*d, kTitleRtf);
    return d;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TitleFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        // TearDown removes it with its contents, so no file passes from one test to the next.
        dir_ = fs::temp_directory_path() / ("vidcraft-titles-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

}  // namespace

TEST(TitleDataHooks, CopiedObjectsOwnTheirTitleDataAndText) {
    // Through these hooks CopyPlayListEntry and FreePlayListEntry handle the title record, so they
    // have to be registered before the first copy.
    RegisterTitleDataHooks();
    PlayListEntry* source = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(CreateTitleData(source, 720, 576));
    EXPECT_EQ(GetTitleData(source)->td_DesignWidth, 720);
    EXPECT_FLOAT_EQ(GetTitleData(source)->td_CenterY, 0.5f);
    SetTitleRtf(*GetTitleData(source), kTitleRtf);
    PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, false);
    CopyPlayListEntry(copy, source, 0);
    TitleData* a = GetTitleData(source);
    TitleData* b = GetTitleData(copy);
    ASSERT_NE(b, nullptr);
    // Separate pointers for the record and for its text show a deep copy. If either were shared,
    // freeing one object would leave the other with a dangling pointer.
    EXPECT_NE(a, b);
    EXPECT_NE(a->td_pText, b->td_pText);
    EXPECT_EQ(b->Text(), kTitleRtf);
    // Replacing the record frees the old one with its text (ASan sees leaks).
    ASSERT_TRUE(CreateTitleData(copy));
    EXPECT_EQ(GetTitleData(copy)->td_TextLength, 0);
    FreePlayListEntry(copy);
    FreeTitleData(source);
    EXPECT_EQ(source->ple_pTitleData, nullptr);
    FreePlayListEntry(source);
    EXPECT_FALSE(CreateTitleData(nullptr));
    // The hooks are shared by the whole process. They are cleared only after the objects are
    // freed, and later tests register them again for themselves.
    RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, {});
}

TEST_F(TitleFileTest, FilesRoundTripFieldForFieldAndRewriteByteIdentical) {
    TitleData* d = SampleTitle();
    d->td_Flags |= kTitleHighResolutionAnswered;
    const std::string path = (dir_ / "t.tfx").string();
    std::string error;
    ASSERT_TRUE(WriteTitleFile(path, *d, 3, &error)) << error;
    const std::string bytes = Slurp(path);
    // The record's text pointer is written as 0 and the record is 136 bytes.
    const size_t titl = bytes.find("titl");
    // After the four-letter id come the chunk size at titl + 4 and the record at titl + 8. Inside
    // the record the text pointer sits at offset 4 and the text length at offset 8, where the next
    // tests patch it.
    ASSERT_NE(titl, std::string::npos);
    EXPECT_EQ(file_fields::GetU32(reinterpret_cast<const uint8_t*>(bytes.data()) + titl + 4), 136u);
    EXPECT_EQ(file_fields::GetU32(reinterpret_cast<const uint8_t*>(bytes.data()) + titl + 8 + 4), 0u);

    TitleFile file;
    ASSERT_TRUE(ReadTitleFile(path, file, &error)) << error;
    ASSERT_NE(file.data, nullptr);
    EXPECT_EQ(file.objectCount, 3);
    const TitleData& r = *file.data;
    EXPECT_EQ(r.Text(), kTitleRtf);
    EXPECT_EQ(r.td_Flags, d->td_Flags & ~kTitleHighResolutionAnswered);  // asked again after loading
    EXPECT_FLOAT_EQ(r.td_CenterX, 0.25f);
    EXPECT_EQ(r.td_Reserved68[3], 0xDEADBEEFu);
    EXPECT_EQ(r.td_ShadowX, -5);
    EXPECT_EQ(r.td_ShadowY, 3);
    EXPECT_EQ(r.td_DepthX, 7);
    EXPECT_EQ(r.td_DesignWidth, 640);

    // Written again, the file is the same bytes (the one flag aside).
    d->td_Flags &= ~kTitleHighResolutionAnswered;
    EXPECT_EQ(TitleFileBytes(r, 3), TitleFileBytes(*d, 3));
    const std::string again = (dir_ / "again.tfx").string();
    ASSERT_TRUE(WriteTitleFile(again, r, 3));
    EXPECT_EQ(Slurp(again), TitleFileBytes(*d, 3));
    DeleteTitleData(d);
}

TEST_F(TitleFileTest, DamagedFilesGiveAClearErrorAndLoseNothing) {
    TitleData* d = SampleTitle();
    const std::string good = TitleFileBytes(*d);
    DeleteTitleData(d);
    // Patches only the record's text length, 8 bytes of chunk header plus offset 8 in the record.
    // The "ttxt" chunk keeps its real size, so the two disagree.
    auto withLength = [&](int32_t length) {
        std::string b = good;
        file_fields::PutI32(reinterpret_cast<uint8_t*>(b.data()) + b.find("titl") + 8 + 8, length);
        return b;
    };
    auto withTtxtSize = [&](uint32_t size) {
        std::string b = good;
        file_fields::PutU32(reinterpret_cast<uint8_t*>(b.data()) + b.find("ttxt") + 4, size);
        return b;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;  // null: accepted
    };
    // The cut inside the record keeps 60 bytes from the "titl" id on: 8 of header and 52 of the
    // 136 announced. The two bad text lengths leave the chunks whole, so only a check of the
    // record's own field can catch them.
    const Case cases[] = {
        {"empty", "", "not a title file"},
        {"other form", "RIFF\x04\0\0\0WAVE", "not a title file"},
        {"no record", std::string("RIFF\x04\0\0\0KTRV", 12), "no title record"},
        {"cut inside the record", good.substr(0, good.find("titl") + 60), "runs past the end"},
        {"cut inside the text", good.substr(0, good.size() - 10), "runs past the end"},
        {"text size 0xFFFFFFFF", withTtxtSize(0xFFFFFFFF), "runs past the end"},
        {"text length -1", withLength(-1), "negative text length"},
        {"text length 2^31-1", withLength(0x7FFFFFFF), "beyond the file"},
        {"record without its text", good.substr(0, good.find("ttxt")), "the file has none"},
    };
    const std::string keepPath = (dir_ / "keep.tfx").string();
    for (const Case& c : cases) {
        TitleFile file;
        // The caller's record must survive a failed read, so file.data may be replaced only once
        // the input has been accepted.
        file.data = NewTitleData();
        TitleData* before = file.data;
        std::string error;
        EXPECT_FALSE(ReadTitleFileBytes(c.bytes, file, &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(file.data, before) << c.name;  // what the caller had stays
    }
    // A missing file names the path.
    TitleFile file;
    std::string error;
    EXPECT_FALSE(ReadTitleFile((dir_ / "none.tfx").string(), file, &error));
    EXPECT_NE(error.find("none.tfx"), std::string::npos);
}

TEST(TitleFileRecord, ShortAndLongChunksReadWhatIsThere) {
    TitleData* d = SampleTitle();
    std::string good = TitleFileBytes(*d);
    DeleteTitleData(d);
    const size_t titl = good.find("titl");
    const std::string record = good.substr(titl + 8, 136);
    const std::string text(kTitleRtf);
    // Builds the id, a 4-byte little-endian size, the data and, for an odd length, a zero byte
    // that the size does not count. 200 bytes give the size C8 00 00 00 and no padding.
    auto chunk = [](std::string_view id, std::string_view data) {
        std::string out(id);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(data.size() >> (8 * i)));
        out.append(data);
        if (data.size() % 2) out.push_back('\0');
        return out;
    };
    auto form = [&](const std::string& body) {
        std::string out = "RIFF";
        // The form size includes the four bytes of "KTRV" but not "RIFF" or the size itself: one
        // full "titl" chunk of 8 + 136 bytes gives 148.
        const uint32_t n = static_cast<uint32_t>(body.size() + 4);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(n >> (8 * i)));
        return out + "KTRV" + body;
    };
    // 200 bytes of "titl": 136 read.
    TitleFile f1;
    // The 64 surplus bytes have to be skipped by the chunk's declared size, or the "ttxt" chunk
    // behind them would not be found.
    ASSERT_TRUE(ReadTitleFileBytes(form(chunk("titl", record + std::string(64, 'x')) + chunk("ttxt", text)), f1));
    EXPECT_EQ(f1.data->td_ShadowX, -5);
    EXPECT_EQ(f1.data->Text(), text);
    // 40 bytes: the rest of the fresh record stays as created.
    std::string shortRecord = record.substr(0, 40);
    // The text length becomes 0 because no "ttxt" follows, and a length without its text is
    // refused. The sample's centre was 0.25, so reading 0.5 shows that the field lies past byte 40
    // and kept its default.
    file_fields::PutI32(reinterpret_cast<uint8_t*>(shortRecord.data()) + 8, 0);
    TitleFile f2;
    ASSERT_TRUE(ReadTitleFileBytes(form(chunk("titl", shortRecord)), f2));
    EXPECT_EQ(f2.data->td_Size, 136);
    EXPECT_FLOAT_EQ(f2.data->td_CenterX, 0.5f);
    EXPECT_FLOAT_EQ(f2.data->td_CenterY, 0.5f);
    EXPECT_EQ(f2.data->td_TextLength, 0);
    // A "ttxt" of 10 bytes under a length of 50: the 10 bytes present.
    std::string rec50 = record;
    file_fields::PutI32(reinterpret_cast<uint8_t*>(rec50.data()) + 8, 50);
    TitleFile f3;
    // A length larger than its intact chunk is no error here: it comes down to 10, so
    // td_TextLength and the stored text agree.
    ASSERT_TRUE(ReadTitleFileBytes(form(chunk("titl", rec50) + chunk("ttxt", text.substr(0, 10))), f3));
    EXPECT_EQ(f3.data->td_TextLength, 10);
    EXPECT_EQ(f3.data->Text(), text.substr(0, 10));
}

TEST(TitleText, FontSizesScaleAndConvertWithoutCollapsingToZero) {
    // 48 * 1.5 = 72. A double backslash is an escaped one in RTF, so the fs20 behind it is
    // ordinary text and stays, as does an \fs without a number.
    EXPECT_EQ(ScaleRtfFontSizes("{\\fs48 a\\\\fs20 b\\fs}", 1.5), "{\\fs72 a\\\\fs20 b\\fs}");
    EXPECT_EQ(ScaleRtfFontSizes("\\fs25", 0.5), "\\fs13");  // halves away from zero
    TitleData d;
    SetTitleRtf(d, "{\\fs48 x}");
    ASSERT_TRUE(ConvertTitleFontSizes(d, 96));
    EXPECT_EQ(d.Text(), "{\\fs40 x}");
    ASSERT_TRUE(ConvertTitleFontSizes(d, 120));
    EXPECT_EQ(d.Text(), "{\\fs40 x}");
    // d lives on the stack and does not free its text itself, so the array is deleted here.
    delete[] d.td_pText;
    TitleData empty;
    EXPECT_FALSE(ScaleTitleFontSizes(empty, 2.0));
}

TEST(TitleText, NamesAndFileKinds) {
    EXPECT_EQ(CutTitleName(std::string(40, 'a')), std::string(29, 'a'));
    // "é" is two bytes: the 29th byte would split it.
    const std::string name = std::string(28, 'a') + "\xC3\xA9z";
    EXPECT_EQ(CutTitleName(name), std::string(28, 'a'));
    EXPECT_EQ(CutTitleName("short"), "short");
    EXPECT_TRUE(IsRichTextTitleFile("a/B.TTL"));
    EXPECT_TRUE(IsRichTextTitleFile("x.rtf"));
    EXPECT_FALSE(IsRichTextTitleFile("x.tfx"));
    // The extension decides, whatever its case: 1 for .tpt, 2 for .tfx and .cfx, 0 for others.
    // "fx" without a dot has no extension and gives 0.
    EXPECT_EQ(GetTitleFileKind("p.TPT"), 1);
    EXPECT_EQ(GetTitleFileKind("p.tfx"), 2);
    EXPECT_EQ(GetTitleFileKind("p.Cfx"), 2);
    EXPECT_EQ(GetTitleFileKind("p.txt"), 0);
    EXPECT_EQ(GetTitleFileKind("fx"), 0);
}

TEST(TitleText, SetTitleTextBreaksLinesAndKeepsTheLook) {
    TitleData* d = NewTitleData();
    SetTitleRtf(*d, "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\pard\\qc\\f0\\b\\fs48 Old title}");
    // The literal holds a backslash and an n as two characters; SetTitleText turns them into a
    // line break, which the control reports as \r.
    ASSERT_TRUE(SetTitleText(*d, "one\\ntwo", false));
    plat::richtext::RichEdit re;
    ASSERT_TRUE(LoadRichTextIntoControl(*d, re));
    EXPECT_EQ(d->td_ReadPos, 0);
    EXPECT_EQ(re.GetText(), "one\rtwo");
    re.SetSel(0, -1);
    plat::richtext::CHARFORMAT2 cf{};
    re.GetCharFormat(plat::richtext::SCF_SELECTION, cf);
    // The bit in dwMask says that the whole selection agrees on bold, and dwEffects says that it
    // is on. yHeight is in twips, twenty to a point: \fs48 is 24 points, so 480.
    EXPECT_TRUE(cf.dwMask & plat::richtext::CFM_BOLD);
    EXPECT_TRUE(cf.dwEffects & plat::richtext::CFE_BOLD);
    EXPECT_EQ(cf.yHeight, 480);
    plat::richtext::PARAFORMAT2 pf{};
    re.GetParaFormat(pf);
    EXPECT_EQ(pf.wAlignment, plat::richtext::PFA_CENTER);

    // Line by line: every line keeps its own size, the last takes the rest.
    SetTitleRtf(*d, "{\\rtf1\\ansi\\fs40 first\\par\\fs20 second}");
    // Three lines go into a title of two. A takes the first line's 20 points, 400 twips, and B the
    // second line's 10 points, 200 twips. The \r counts as one position, so B is the selection
    // from 2 to 3.
    ASSERT_TRUE(SetTitleText(*d, "A\\nB\\nC", true));
    plat::richtext::RichEdit back;
    ASSERT_TRUE(LoadRichTextIntoControl(*d, back));
    EXPECT_EQ(back.GetText(), "A\rB\rC");
    back.SetSel(0, 1);
    plat::richtext::CHARFORMAT2 first{};
    back.GetCharFormat(plat::richtext::SCF_SELECTION, first);
    EXPECT_EQ(first.yHeight, 400);
    back.SetSel(2, 3);
    plat::richtext::CHARFORMAT2 second{};
    back.GetCharFormat(plat::richtext::SCF_SELECTION, second);
    EXPECT_EQ(second.yHeight, 200);
    // Saving what was loaded keeps the document.
    ASSERT_TRUE(SaveTitleFromRichEdit(*d, back));
    plat::richtext::RichEdit again;
    ASSERT_TRUE(LoadRichTextIntoControl(*d, again));
    EXPECT_EQ(again.GetRtf(), back.GetRtf());
    DeleteTitleData(d);
    TitleData none;
    plat::richtext::RichEdit unused;
    EXPECT_FALSE(LoadRichTextIntoControl(none, unused));
}

namespace {

using TitleBoxes = title_test::RecordingMessageBoxes;

class ScriptedTitleDialog final : public TitleFileDialog {
public:
    bool ChooseFile(const std::string& title, const std::string& filter, const std::string& startFolder,
                    std::string& chosen) override {
        // Recorded before the answer is looked at, so a cancelled call leaves its trace too; an
        // empty answer plays the cancel. The filter ends with a bar of its own, which is why the
        // expected string has two bars before the folder.
        asked = title + "|" + filter + "|" + startFolder;
        if (answer.empty()) return false;
        chosen = answer;
        return true;
    }
    std::string answer, asked;
};

}  // namespace

TEST_F(TitleFileTest, FindTitleFileLooksInTheFoldersThenAsks) {
    const std::string titles = (dir_ / "titles").string();
    fs::create_directories(titles);
    auto touch = [&](const std::string& name) { std::ofstream(fs::path(titles) / name) << "x"; };
    std::string path;
    touch("b.rtf");
    // An empty name accepts any title file in the folder. A given name is preferred: "title.tfx"
    // is found below although a.TFX sorts before it.
    ASSERT_TRUE(FindTitleFile(path, "", titles));
    EXPECT_EQ(path, titles + "/b.rtf");
    touch("z.tfx");
    touch("a.TFX");
    ASSERT_TRUE(FindTitleFile(path, "", titles));
    EXPECT_EQ(path, titles + "/a.TFX");  // ".tfx" before ".rtf", first by name
    touch("title.tfx");
    ASSERT_TRUE(FindTitleFile(path, "title.tfx", titles));
    EXPECT_EQ(path, titles + "/title.tfx");

    // Nothing there: the open dialog, starting in the title folder.
    const std::string empty = (dir_ / "empty").string();
    fs::create_directories(empty);
    EXPECT_FALSE(FindTitleFile(path, "title.tfx", empty));  // no dialog: nothing chosen
    TitleBoxes boxes;
    SetMessageBoxUi(&boxes);
    ScriptedTitleDialog dialog;
    SetTitleFileDialog(&dialog);
    // The chosen path is judged by its ending: .txt brings the message box and false, while .RTF
    // in capitals is accepted and returned unchanged.
    dialog.answer = "/somewhere/clip.txt";
    EXPECT_FALSE(FindTitleFile(path, "title.tfx", empty));
    EXPECT_EQ(dialog.asked, "Open a track file:|Track files (*.tfx)|*.tfx|RTF files (*.rtf)|*.rtf||" + empty + "/");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "Selected file has not a valid extension!");
    dialog.answer = "/somewhere/Old.RTF";
    ASSERT_TRUE(FindTitleFile(path, "title.tfx", empty));
    EXPECT_EQ(path, "/somewhere/Old.RTF");
    dialog.answer.clear();
    EXPECT_FALSE(FindTitleFile(path, "title.tfx", empty));  // cancelled
    // The dialog and the message boxes are locals, so both pointers are cleared before they go out
    // of scope.
    SetTitleFileDialog(nullptr);
    SetMessageBoxUi(nullptr);
}

TEST(TitleDataHooks, CopyObjectTitleDataFreesWhatTheTargetOwned) {
    PlayListEntry* source = CreatePlayListEntry(__FILE__, __LINE__, false);
    PlayListEntry* target = CreatePlayListEntry(__FILE__, __LINE__, false);
    RegisterTitleDataHooks();
    ASSERT_TRUE(CreateTitleData(source));
    SetTitleRtf(*GetTitleData(source), kTitleRtf);
    ASSERT_TRUE(CreateTitleData(target));
    SetTitleRtf(*GetTitleData(target), "{\\rtf1 old}");
    // The target's own data and text go (ASan reports a leak otherwise).
    ASSERT_TRUE(CopyObjectTitleData(target, source));
    EXPECT_NE(GetTitleData(target), GetTitleData(source));
    EXPECT_EQ(GetTitleData(target)->Text(), kTitleRtf);
    // A target sharing the source's pointer keeps the source's data alive.
    void* shared = source->ple_pTitleData;
    // The target's own record is freed first, as overwriting the pointer would leak it. The copy
    // must then give the target a new record without freeing the shared one; otherwise the source
    // would dangle and the two FreePlayListEntry calls below would not each have a record of their
    // own.
    FreeTitleData(target);
    target->ple_pTitleData = shared;
    ASSERT_TRUE(CopyObjectTitleData(target, source));
    EXPECT_EQ(source->ple_pTitleData, shared);
    EXPECT_EQ(GetTitleData(source)->Text(), kTitleRtf);
    EXPECT_NE(target->ple_pTitleData, shared);
    FreePlayListEntry(target);
    FreePlayListEntry(source);
    RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, {});
    // 240000 samples are 5 seconds at 48000 Hz.
    EXPECT_EQ(GetDefaultTitleLength(nullptr), 240000);  // no current project: 48 kHz
}

TEST(TitleDataHooks, LoadingServicesGiveTitleDataAndReplaceTheText) {
    RegisterTitleDataHooks();
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    TitleLoadFileServices& services = TitleLoadServices();
    services.ReplaceTitleText(ple, "nothing to replace");  // no title data: nothing happens
    EXPECT_EQ(ple->ple_pTitleData, nullptr);
    services.EnsureTitleData(ple);
    TitleData* data = GetTitleData(ple);
    ASSERT_NE(data, nullptr);
    // A second call must not replace the record: that would lose an existing text and leave data,
    // used to the end of this test, dangling.
    services.EnsureTitleData(ple);
    EXPECT_EQ(GetTitleData(ple), data);  // kept when there is one
    SetTitleRtf(*data, "{\\rtf1\\ansi\\pard\\qr\\i\\fs30 old}");
    services.ReplaceTitleText(ple, "new text");
    plat::richtext::RichEdit re;
    ASSERT_TRUE(LoadRichTextIntoControl(*data, re));
    EXPECT_EQ(re.GetText(), "new text");
    re.SetSel(0, -1);
    plat::richtext::CHARFORMAT2 cf{};
    re.GetCharFormat(plat::richtext::SCF_SELECTION, cf);
    // The new text takes over the look of the old one: italic, right aligned and \fs30, which is
    // 15 points or 300 twips.
    EXPECT_TRUE(cf.dwEffects & plat::richtext::CFE_ITALIC);
    EXPECT_EQ(cf.yHeight, 300);
    plat::richtext::PARAFORMAT2 pf{};
    re.GetParaFormat(pf);
    EXPECT_EQ(pf.wAlignment, plat::richtext::PFA_RIGHT);
    FreePlayListEntry(ple);
    RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, {});
}

// The control a caller keeps for titles is reloaded on every use: another
// title's text never stays behind in it.
TEST(TitleText, LoadingATitleIntoTheCallersControlReplacesWhatItHeld) {
    RegisterTitleDataHooks();
    PlayListEntry* first = CreatePlayListEntry(__FILE__, __LINE__, false);
    PlayListEntry* empty = CreatePlayListEntry(__FILE__, __LINE__, false);
    PlayListEntry* clip = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_TRUE(CreateTitleData(first));
    ASSERT_TRUE(CreateTitleData(empty));
    SetTitleRtf(*GetTitleData(first), "{\\rtf1\\ansi\\b Opening\\par credits}");
    plat::richtext::RichEdit hidden;
    // With text already in the control, a load that appended instead of replacing would show.
    hidden.SetText("left from the last user");
    EXPECT_EQ(LoadTitleIntoRichEdit(first, hidden), &hidden);
    EXPECT_EQ(hidden.GetText(), "Opening\rcredits");
    EXPECT_EQ(GetTitleData(first)->td_ReadPos, 0);
    // A title record without text still counts as a title: the control is emptied and returned.
    // clip has no record, so it gives null and leaves the control alone; a caller has to check the
    // result before using the text, which may belong to something else.
    EXPECT_EQ(LoadTitleIntoRichEdit(empty, hidden), &hidden);
    EXPECT_EQ(hidden.GetText(), "");
    hidden.SetText("kept");
    EXPECT_EQ(LoadTitleIntoRichEdit(clip, hidden), nullptr);  // not a title
    EXPECT_EQ(LoadTitleIntoRichEdit(nullptr, hidden), nullptr);
    EXPECT_EQ(hidden.GetText(), "kept");
    FreePlayListEntry(clip);
    FreePlayListEntry(empty);
    FreePlayListEntry(first);
    RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, {});
}
