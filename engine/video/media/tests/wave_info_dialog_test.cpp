// The file properties dialog's texts for a loaded wave project, for a wave
// file written by the test, and for a path that cannot be opened.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/media/wave_info_dialog.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/arrangement/tests/project_test_support.h"
#include "platform/base/byte_order.h"

namespace wave_info_dialog_test {
namespace {

// Appends one RIFF chunk: four characters of id, the little-endian size, the body, and a zero byte
// after an odd body. The size leaves the padding out: "Morning take" with its terminator is 13
// bytes, so 13 is stored and 14 bytes follow.
void Chunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
    out.insert(out.end(), id, id + 4);
    plat::AppendLe32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
}
// The terminating zero is part of the text, as INFO chunks store it.
std::vector<uint8_t> Text(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text) + 1); }

// Half a second of 16-bit stereo silence at 44100 Hz with INFO texts.
std::vector<uint8_t> WaveFile() {
    // The fields in their fixed order: PCM, 2 channels, 44100 frames a second, 176400 bytes a
    // second, 4 bytes a frame, 16 bits a sample.
    std::vector<uint8_t> fmt;
    plat::AppendLe16(fmt, 1);
    plat::AppendLe16(fmt, 2);
    plat::AppendLe32(fmt, 44100);
    plat::AppendLe32(fmt, 44100 * 4);
    plat::AppendLe16(fmt, 4);
    plat::AppendLe16(fmt, 16);
    // The list type comes first and has no size of its own; the text chunks follow it. The "WAVE"
    // body below is laid out the same way.
    std::vector<uint8_t> info = {'I', 'N', 'F', 'O'};
    Chunk(info, "INAM", Text("Morning take"));
    Chunk(info, "ICMT", Text("first try"));
    Chunk(info, "ICOP", Text("(c) us"));
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    Chunk(body, "fmt ", fmt);
    Chunk(body, "LIST", info);
    // 22050 frames of 4 bytes are 88200 bytes; at 176400 bytes a second that is the 0.500 seconds
    // expected below.
    Chunk(body, "data", std::vector<uint8_t>(22050 * 4, 0));
    std::vector<uint8_t> file;
    // The outer chunk is written last because its size is known only when the body is complete.
    Chunk(file, "RIFF", body);
    return file;
}

// Plays the user: it reads the path while the dialog is up, then closes it with a right click and
// notes whether that worked.
class RecordingUi : public IWaveInfoUi {
public:
    void RunModal(CWaveInfo& dialog) override {
        shown.push_back(dialog.ControlText(kWaveInfoPath));
        dialog.OnRightButtonUp();
        closed = dialog.IsClosed();
    }
    std::vector<std::string> shown;
    bool closed = false;
};

class WaveInfoDialogTest : public projekt_test::ProjektFixture {};

TEST_F(WaveInfoDialogTest, AProjectShowsItsTempoKeyAndTexts) {
    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("song.wav", folder.c_str(), SI_FLAG_RAM, 1, 1000);
    ProjektInfo* pi = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    // Tempo and key are cleared by hand, so the first half of the test does not depend on what a
    // new project holds.
    pi->tuvo_BPM_Integer = pi->tuvo_BPM_Fraction = 0;
    std::memset(pi->tuvo_KeyText, 0, sizeof pi->tuvo_KeyText);

    // Without tempo: 0.00 padded to six characters; empty texts show "---".
    CWaveInfo empty;
    empty.Fill(pi, "/music/song.wav");
    EXPECT_EQ(empty.ControlText(kWaveInfoPath), "/music/song.wav");
    EXPECT_EQ(empty.ControlText(kWaveInfoTempo), "  0.00");
    EXPECT_EQ(empty.ControlText(kWaveInfoKey), "---");
    EXPECT_EQ(empty.ControlText(kWaveInfoCopyright), "---");
    EXPECT_EQ(empty.ControlText(kWaveInfoSoftware), "---");
    EXPECT_EQ(empty.ControlText(kWaveInfoComment), "");
    // Length and format are not taken from a project, so both controls show their initial texts.
    EXPECT_EQ(empty.ControlText(kWaveInfoLength), "0 sec.");
    EXPECT_EQ(empty.ControlText(kWaveInfoFormat), "");

    ASSERT_TRUE(SetTempoInfoBPM(pi, 128.5, false));
    std::strcpy(pi->tuvo_KeyText, "A");
    SetProjectInfoText(pi, INFO_COMMENT, "live");
    SetProjectInfoText(pi, INFO_COPYRIGHT, "(c) band");
    SetProjectInfoText(pi, INFO_SOFTWARE, "vidcraft");
    SetProjectInfoText(pi, INFO_NAME, "Song");
    CWaveInfo full;
    full.Fill(pi, "/music/song.wav");
    // Already six characters wide, so no padding is added, unlike "  0.00" above.
    EXPECT_EQ(full.ControlText(kWaveInfoTempo), "128.50");
    EXPECT_EQ(full.ControlText(kWaveInfoKey), "A");
    EXPECT_EQ(full.ControlText(kWaveInfoComment), "live");
    EXPECT_EQ(full.ControlText(kWaveInfoCopyright), "(c) band");
    EXPECT_EQ(full.ControlText(kWaveInfoSoftware), "vidcraft");
    // The project does have a name, set above, yet the dialog shows none: Fill clears it.
    EXPECT_EQ(full.ControlText(kWaveInfoName), "");
}

TEST_F(WaveInfoDialogTest, AFileShowsWhatItHoldsAndAnUnopenablePathStillShowsTheDialog) {
    const std::string path = TempPath("take.wav");
    {
        const std::vector<uint8_t> bytes = WaveFile();
        // The temporary stream is closed at the end of the statement, so Fill opens a finished
        // file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    CWaveInfo file;
    file.Fill(nullptr, path);
    EXPECT_EQ(file.ControlText(kWaveInfoPath), path);
    EXPECT_EQ(file.ControlText(kWaveInfoFormat), "44100 Hz; 16 Bit; Stereo");
    EXPECT_EQ(file.ControlText(kWaveInfoLength), "0.500 sec.");
    EXPECT_EQ(file.ControlText(kWaveInfoComment), "Morning take");  // the title shows as comment
    EXPECT_EQ(file.ControlText(kWaveInfoName), "");
    EXPECT_EQ(file.ControlText(kWaveInfoCopyright), "(c) us");
    EXPECT_EQ(file.ControlText(kWaveInfoSoftware), "---");
    EXPECT_EQ(file.ControlText(kWaveInfoTempo), "---");
    EXPECT_EQ(file.ControlText(kWaveInfoKey), "---");

    RecordingUi ui;
    SetWaveInfoUi(&ui);
    // The folder "gone" was never made, so opening the file must fail.
    const std::string missing = TempPath("gone/none.wav");
    ShowWaveInfo(nullptr, missing.c_str(), 0, 0);
    // The recorder is a local object and must not stay installed after the test.
    SetWaveInfoUi(nullptr);
    EXPECT_EQ(ui.shown, std::vector<std::string>{missing});
    EXPECT_TRUE(ui.closed);
    CWaveInfo unopenable;
    unopenable.Fill(nullptr, missing);
    // Nothing could be read, so these four fall back to the dashes, just as for empty texts.
    for (int id : {kWaveInfoTempo, kWaveInfoKey, kWaveInfoCopyright, kWaveInfoSoftware})
        EXPECT_EQ(unopenable.ControlText(id), "---") << id;
    EXPECT_EQ(unopenable.ControlText(kWaveInfoLength), "0 sec.");
    EXPECT_STREQ(CWaveInfo::ControlLabel(kWaveInfoLength), "Media length:");
}

}  // namespace
}  // namespace wave_info_dialog_test
