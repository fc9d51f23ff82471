// A file with a tempo of its own inserted into an empty bars-and-beats movie
// of another tempo, in the running program: the start the user gave is
// scaled by the two tempos as the media module knows the file's (here from
// the tempo record of a WAV file already open as media), and truncated.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/program_fixture.h"
#include "app/tests/test_arrangement.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/tests/sample_info_test_support.h"
#include "model/import/load_file_as_object.h"
#include "platform/base/byte_order.h"

namespace file_tempo_insert_test {

constexpr int kTracks = 4;

class FileTempoInsert : public program_test::ProgramFixture {
protected:
    // A mono WAV file of silence whose tempo record says `bpm`.
    // A mono WAV file of silence without a tempo record.
    std::string WavWithoutTempo(const char* name) {
        sample_test::WavFixture wav;
        wav.data.assign(2 * 44100, 0);
        const std::vector<uint8_t> bytes = wav.Build();
        const std::string path = root_ + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string WavWithTempo(const char* name, double bpm) {
        auto record = std::make_unique<ProjektInfo>();
        SetTempoInfoBPM(record.get(), bpm, false);
        uint8_t tempo[kTempoInfoBytes];
        StoreTempoInfo(record.get(), tempo);
        sample_test::WavFixture wav;
        wav.data.assign(2 * 44100, 0);
        sample_test::PutId(wav.trailing, "tuvo");
        plat::AppendLe32(wav.trailing, static_cast<uint32_t>(sizeof tempo));
        wav.trailing.insert(wav.trailing.end(), tempo, tempo + sizeof tempo);
        const std::vector<uint8_t> bytes = wav.Build();
        const std::string path = root_ + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    PlayListEntry* Insert(const std::string& path, ProjektInfo* movie, int32_t track, int32_t position) {
        return LoadFileAsObject(path.c_str(), path.c_str(), track, position, movie, 2, 1, 0, 0, -1);
    }
    ProjektInfo* Movie(const char* name) { return app_test::CreateTestArrangement(root_, name, kTracks); }
};

TEST_F(FileTempoInsert, TheStartFollowsTheTempoOfTheOpenMedia) {
    StartProgramWithMovie("file_tempo_insert", "First.VIP", kTracks);
    ASSERT_NE(movie_, nullptr);
    const std::string wav = WavWithTempo("Loop96.wav", 96.0);
    // The first insertion opens the file as media, with the tempo of its record.
    PlayListEntry* first = Insert(wav, movie_, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->ple_Projekt, nullptr);
    EXPECT_DOUBLE_EQ(GetTempoInfoBPM(first->ple_Projekt, 0), 96.0);

    ProjektInfo* beats = Movie("Beats.VIP");
    ASSERT_NE(beats, nullptr);
    beats->pi_GridMode = 6;
    beats->pi_BPM = 120.0;
    PlayListEntry* scaled = Insert(wav, beats, 1, 100003);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->ple_StartZeit, 125003) << "100003 x 120 / 96 = 125003.75, truncated";
    // The position stays as given once the movie holds sound, and in a movie
    // that counts in time rather than bars and beats.
    ProjektInfo* plain = Movie("Plain.VIP");
    ASSERT_NE(plain, nullptr);
    plain->pi_GridMode = 1;
    plain->pi_BPM = 120.0;
    for (ProjektInfo* movie : {beats, plain}) {
        PlayListEntry* kept = Insert(wav, movie, 2, 100003);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->ple_StartZeit, 100003) << movie->pi_FileName;
    }
}

// A file without a tempo of its own, open as media, keeps the start the
// user gave in a bars-and-beats movie of any tempo: the media project's
// working tempo is no tempo of the file.
TEST_F(FileTempoInsert, AFileWithoutATempoKeepsItsStart) {
    StartProgramWithMovie("file_tempo_none", "First.VIP", kTracks);
    ASSERT_NE(movie_, nullptr);
    const std::string wav = WavWithoutTempo("Plain.wav");
    PlayListEntry* first = Insert(wav, movie_, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->ple_Projekt, nullptr);
    for (double tempo : {100.0, 140.0}) {
        SCOPED_TRACE(tempo);
        ProjektInfo* beats = Movie(tempo < 120.0 ? "Slow.VIP" : "Fast.VIP");
        ASSERT_NE(beats, nullptr);
        beats->pi_GridMode = 6;
        beats->pi_BPM = tempo;
        ASSERT_NE(first->ple_Projekt->pi_BPM, tempo);
        PlayListEntry* placed = Insert(wav, beats, 1, 100003);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->ple_StartZeit, 100003);
    }
}

}  // namespace file_tempo_insert_test
