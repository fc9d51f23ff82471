// Ogg Vorbis files made by the ffmpeg program, converted into wave files
// (checked by a RIFF walk of the test's own), their comments restored into
// projects, read for the media browser, damaged, and dropped on an
// arrangement.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/video/import/media_file_openers.h"
#include "engine/video/readers/audio/ogg_import.h"
#include "engine/video/readers/audio/ogg_preview.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/audio/ogg_reader.h"
#include "engine/video/readers/audio/tests/vorbis_test_files.h"
#include "engine/video/readers/reader_pool.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/loading/project_loader.h"
#include "model/media/media_tag_services.h"
#include "model/media/wave_import_services.h"
#include "model/projects/project_close.h"
#include "model/records/marker_list_entry.h"
#include "model/records/sample_memory_playback.h"
#include "platform/base/byte_order.h"
#include "platform/base/tests/file_bytes.h"

namespace ogg_import_test {

namespace fs = std::filesystem;

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

std::string ReadBytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The top-level chunks of a RIFF WAVE file and the texts of its INFO list.
struct WaveChunks {
    bool valid = false;
    std::map<std::string, std::string> chunks;
    std::map<std::string, std::string> info;
};

WaveChunks WalkWave(const std::string& path) {
    WaveChunks out;
    const std::string b = ReadBytes(path);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return out;
    if (plat::LoadLe32(b, 4) != b.size() - 8) return out;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const size_t size = plat::LoadLe32(b, at + 4);
        if (at + 8 + size > b.size()) return out;
        const std::string body = b.substr(at + 8, size);
        if (id == "LIST" && body.compare(0, 4, "INFO") == 0) {
            for (size_t i = 4; i + 8 <= body.size();) {
                const size_t n = plat::LoadLe32(body, i + 4);
                if (i + 8 + n > body.size()) return out;
                out.info[body.substr(i, 4)] = std::string(body.c_str() + i + 8);
                i += 8 + n + (n & 1);
            }
        }
        out.chunks[id] = body;
        at += 8 + size + (size & 1);
    }
    out.valid = true;
    return out;
}

// An Ogg Vorbis file with exactly the comments given (the ffmpeg program
// always adds one of its own): 0.1 s of a mono sine at 44.1 kHz.
void EncodeVorbis(const std::string& path, const std::vector<std::string>& comments) {
    vorbis_test_files::VorbisFileOptions options;
    options.comments = comments;
    options.sample = [](int, int i) { return 0.3f * static_cast<float>(std::sin(0.0627 * i)); };
    const std::string bytes = vorbis_test_files::EncodeWithLibrary(44100, 1, 4410, options);
    ASSERT_FALSE(bytes.empty());
    WriteBytes(path, bytes);
}

// Every sample of the file as the program's Ogg reader decodes it.
std::vector<int16_t> DecodeWithReader(const std::string& path, int channels, int64_t frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames * channels));
    IQZBasicAudioReader* reader = CreateOGGReader();
    EXPECT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(reader->Read(0, 0, out.data(), static_cast<uint32_t>(out.size() * 2), 0), S_OK);
    reader->Release();
    return out;
}

// The largest difference between the samples of `a` and the first of `b` (INT_MAX
// when `b` is shorter). The conversion and the preview decode with the Vorbis
// library, the reader with FFmpeg's decoder: they round a unit apart at most.
int MostApart(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    if (b.size() < a.size()) return INT_MAX;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

std::vector<int16_t> Samples(const std::string& data) {
    std::vector<int16_t> out(data.size() / 2);
    std::memcpy(out.data(), data.data(), out.size() * 2);
    return out;
}

// A play unit that takes a preview and pumps its buffers when asked.
class PumpingPlayback final : public IPlaybackServices {
public:
    ProjektInfo* GetPlayingProject() override { return nullptr; }
    bool IsPlaying(ProjektInfo*, uint32_t) override { return false; }
    void StopPlayback(uint32_t) override {}
    void AbortPlayback() override {}
    int32_t GetPlayStartPosition(ProjektInfo*) override { return -1; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    bool StartPreviewPlayback(const PreviewStart& s, std::string& error) override {
        if (refuse) {
            error = "no device";
            return false;
        }
        start = s;
        return true;
    }
    void SetPreviewFill(int32_t kind, PreviewFill f) override {
        if (kind == kOggPreviewKind) fill = f;
    }
    // Every buffer until the fill reports the end.
    std::vector<int16_t> PumpAll(uint32_t bufferBytes) {
        std::vector<int16_t> all;
        std::vector<int16_t> buffer(bufferBytes / 2);
        PreviewFillRequest r;
        r.buffer = buffer.data();
        r.bytes = bufferBytes;
        r.channels = start.channels;
        r.bits = start.bits;
        r.kind = start.kind;
        for (int guard = 0; guard < 100000 && fill != nullptr && fill(r); ++guard)
            all.insert(all.end(), buffer.begin(), buffer.end());
        return all;
    }
    PreviewStart start;
    PreviewFill fill = nullptr;
    bool refuse = false;
};

class OggImport : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        if (!HaveFfmpeg()) GTEST_SKIP() << "the ffmpeg program is needed";
    }
    void TearDown() override {
        SetWaveImportServices(nullptr);
        SetMediaTagServices(nullptr);
        StopOggPreview();
        SetPlaybackServices(nullptr);
        SampleBase* base = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_PLProjektList)) DeleteProjekt(pi);
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList)) CloseProjekt(pi);
        ReleaseAllReaders();
        ReleaseFileImportController();
        ProjektFixture::TearDown();
    }
    // One second (or `seconds`) of a 440 Hz sine, with the comments given.
    std::string Ogg(const std::string& name, const std::vector<std::string>& comments, double seconds = 1,
                    int channels = 1) {
        const std::string path = TempPath(name);
        std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" +
                           std::to_string(seconds) + " -ac " + std::to_string(channels) +
                           " -c:a libvorbis -fflags +bitexact -flags:a +bitexact";
        for (const std::string& c : comments) make += " -metadata '" + c + "'";
        make += " '" + path + "'";
        EXPECT_EQ(std::system(make.c_str()), 0) << make;
        return path;
    }
};

// The wave file holds the decoded samples, the texts cut to their widths,
// the maker's copyright for a tempo and the tempo chunk.
TEST_F(OggImport, ConversionCarriesSamplesTextsAndTempo) {
    const std::string ogg = Ogg("tone.ogg", {"TITLE=t", "ARTIST=" + std::string(40, 'a'),
                                             "DESCRIPTION=" + std::string(40, 'd'), "Tempo=128.5", "ALBUM=x"});
    const std::string wav = TempPath("tone.wav");
    ASSERT_EQ(ConvertOggToWave(wav.c_str(), ogg.c_str(), kOggImportNoProgress), S_OK);
    const WaveChunks w = WalkWave(wav);
    ASSERT_TRUE(w.valid);
    const std::string& fmt = w.chunks.at("fmt ");
    ASSERT_EQ(fmt.size(), 18u);
    EXPECT_EQ(fmt.substr(0, 16), std::string("\x01\x00\x01\x00\x44\xAC\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00", 16));
    EXPECT_EQ(fmt.substr(16, 2), std::string(2, '\0'));
    const std::vector<int16_t> data = Samples(w.chunks.at("data"));
    ASSERT_EQ(data.size(), 44100u);
    EXPECT_LE(MostApart(data, DecodeWithReader(ogg, 1, 44100)), 1);
    double error = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        const double sine = 0.125 * std::sin(2 * M_PI * 440 * double(i) / 44100);  // lavfi's default level
        error += std::pow(data[i] / 32768.0 - sine, 2);
    }
    EXPECT_LT(std::sqrt(error / 44100), 0.01);

    EXPECT_EQ(w.info.at("INAM"), "t");
    EXPECT_EQ(w.info.at("IART"), std::string(31, 'a'));
    EXPECT_EQ(w.info.at("ICMT"), std::string(32, 'd'));
    EXPECT_EQ(w.info.at("ICOP"), "Tovek AG");
    const std::string& tuvo = w.chunks.at("tuvo");
    ASSERT_EQ(tuvo.size(), 176u);
    EXPECT_EQ(plat::LoadLe32(tuvo, 0), 1u);
    EXPECT_EQ(plat::LoadLe32(tuvo, 16), 128u);
    EXPECT_EQ(plat::LoadLe32(tuvo, 20), 50000000u);
}

// What the comments make of the INFO list and the tempo chunk.
TEST_F(OggImport, CommentKeysOfTheConversion) {
    struct Case {
        const char* what;
        std::vector<std::string> comments;
        bool infoList;
        std::map<std::string, std::string> info;
        bool tempoChunk;
        uint32_t bpm;
    } cases[] = {
        {"tempo 0", {"TITLE=x", "Tempo=0"}, true, {{"INAM", "x"}}, true, 0},
        {"no comments", {}, false, {}, false, 0},
        {"a short name stands for its key; the last one counts", {"TITLE=long", "TIT=short"}, true,
         {{"INAM", "short"}}, true, 0},
        {"names compare case-sensitively", {"title=lower", "tempo=99"}, true, {}, true, 0},
        {"an empty name stands for nothing", {"=Hello", "=120"}, true, {}, true, 0},
        {"a comment without an equals sign", {"TITLE"}, true, {}, true, 0},
        {"a value with an equals sign", {"TITLE=a=b"}, true, {{"INAM", "a=b"}}, true, 0},
        {"a tempo with a fraction", {"Tempo=99.25"}, true, {{"ICOP", "Tovek AG"}}, true, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string ogg = TempPath("c.ogg");
        EncodeVorbis(ogg, c.comments);
        const std::string wav = TempPath("c.wav");
        ASSERT_EQ(ConvertOggToWave(wav.c_str(), ogg.c_str(), kOggImportNoProgress), S_OK);
        const WaveChunks w = WalkWave(wav);
        ASSERT_TRUE(w.valid);
        EXPECT_EQ(w.chunks.count("LIST") != 0, c.infoList);
        EXPECT_EQ(w.info, c.info);
        ASSERT_EQ(w.chunks.count("tuvo") != 0, c.tempoChunk);
        if (c.tempoChunk) {
            EXPECT_EQ(plat::LoadLe32(w.chunks.at("tuvo"), 16), c.bpm);
        }
    }
}

// A stream without samples, a damaged or foreign file: E_FAIL, and nothing
// is left under the target name or beside it.
TEST_F(OggImport, FailedConversionsLeaveNoFile) {
    const std::string good = ReadBytes(Ogg("good.ogg", {"TITLE=t"}, 0.5));
    fs::remove(TempPath("good.ogg"));
    const std::string zero = TempPath("zero.ogg");
    ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -f lavfi -i anullsrc=r=44100:cl=mono -t 0 -c:a libvorbis '" +
                           zero + "'").c_str()),
              0);
    const std::string wav = TempPath("out.wav");
    EXPECT_EQ(ConvertOggToWave(wav.c_str(), zero.c_str(), kOggImportNoProgress), E_FAIL);
    EXPECT_FALSE(fs::exists(wav));
    EXPECT_EQ(ConvertOggToWave(wav.c_str(), TempPath("missing.ogg").c_str(), kOggImportNoProgress), E_FAIL);
    EXPECT_EQ(ConvertOggToWave(TempPath("no/such/folder.wav").c_str(), zero.c_str(), kOggImportNoProgress), E_FAIL);
    fs::remove(zero);

    // Cuts everywhere in the headers and into the audio, and flipped bytes.
    std::vector<std::string> damaged;
    for (size_t cut = 0; cut < good.size(); cut += cut < 200 ? 7 : 301) damaged.push_back(good.substr(0, cut));
    for (size_t at = 0; at < good.size(); at += 97) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        damaged.push_back(bytes);
    }
    damaged.push_back("RIFF\x04\0\0\0WAVE");
    const std::string ogg = TempPath("bad.ogg");
    for (size_t i = 0; i < damaged.size(); ++i) {
        WriteBytes(ogg, damaged[i]);
        const HRESULT hr = ConvertOggToWave(wav.c_str(), ogg.c_str(), kOggImportNoProgress);
        if (hr == S_OK) {
            const WaveChunks w = WalkWave(wav);
            EXPECT_TRUE(w.valid) << i;
            EXPECT_NE(w.chunks.count("data"), 0u) << i;
            fs::remove(wav);
        } else {
            EXPECT_EQ(hr, E_FAIL) << i;
            EXPECT_FALSE(fs::exists(wav)) << i;
        }
        GetOggSampleCount(ogg.c_str(), nullptr);
        GetOggTitle(ogg.c_str());
        EXPECT_EQ(FilesInTempFolder(), std::vector<std::string>{"bad.ogg"}) << i;
    }
}

// The comment getters, the sample count, the extension check and the media
// tag services over them.
TEST_F(OggImport, CommentsAndLengthForTheMediaBrowser) {
    const std::string ogg = Ogg("song.ogg", {"TITLE=First", "TITLE=" + std::string(40, 't'), "ARTIST=Band"}, 0.5, 2);
    EXPECT_EQ(std::string(GetOggTitle(ogg.c_str()).get()), std::string(31, 't'));
    EXPECT_EQ(std::string(GetOggArtist(ogg.c_str()).get()), "Band");
    EXPECT_EQ(GetOggAlbum(ogg.c_str()), nullptr);
    EXPECT_EQ(std::string(GetOggCommentText(ogg.c_str(), "ARTIST", 3).get()), "Ba");
    EXPECT_EQ(GetOggCommentText(TempPath("missing.ogg").c_str(), "TITLE", 32), nullptr);
    uint32_t rate = 0;
    EXPECT_EQ(GetOggSampleCount(ogg.c_str(), &rate), 22050u);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(GetOggSampleCount(TempPath("missing.ogg").c_str(), &rate), 0u);

    for (const auto& [path, kind] : std::vector<std::pair<const char*, int32_t>>{
             {"/a/b.ogg", 124}, {"/a/b.OGG", 124}, {"/a/b.Ogg", 124}, {"/a/b.wav", 0}, {"ogg", 0}, {"/a/.ogg.x", 0}}) {
        EXPECT_EQ(IsOggImportFile(-1, path), kind) << path;
    }

    SetMediaTagServices(&OggTagServices());
    MediaTags tags;
    ASSERT_TRUE(MediaTagServices().ReadOggTags(ogg.c_str(), &tags));
    EXPECT_EQ(tags.title, std::string(31, 't'));
    EXPECT_EQ(tags.artist, "Band");
    EXPECT_EQ(tags.album, "");
    EXPECT_FALSE(MediaTagServices().ReadOggTags(TempPath("missing.ogg").c_str(), &tags));
}

// Markers of both comment versions and the music information come back into
// the project opened from the Ogg file.
TEST_F(OggImport, MarkersAndMusicInformationAreRestored) {
    const std::string v2 = Ogg("v2.ogg", {"_MarkerListVersion=2", "_MarkerCount=3", "Marker1=4410 Intro part $0004",
                                          "Marker2=2205 Start $0001", "Marker3=nonsense", "_QZTUVO_BPMInt=120",
                                          "_QZTUVO_Harmony=" + std::string(40, 'h'), "_QZTUVO_TZ=3",
                                          "_QZTUVO_TN=4", "_qztuvo_bg=9"});
    ProjektInfo* pi = ImportOggFile(v2.c_str(), nullptr, kOggImportNoProgress, 0);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(std::string(pi->pi_SourceFileName), v2);
    pi->tuvo_TsAlgoInfo = 0x201;
    EXPECT_TRUE(RestoreOggCommentInfo(pi, v2.c_str()));
    std::vector<std::pair<uint32_t, uint32_t>> dsp;
    for (auto* m = ListFirstAs<DspMarkerEntry>(&pi->pi_DspMarkerList); m != nullptr; m = ListNextAs(m))
        dsp.emplace_back(m->dme_Position, m->dme_KindBits);
    EXPECT_EQ(dsp, (std::vector<std::pair<uint32_t, uint32_t>>{{2205, 1}, {4410, 4}}));
    EXPECT_EQ(pi->tuvo_TsAlgoInfo & 0x200, 0);
    EXPECT_EQ(pi->tuvo_BarMeasures[0], 3);
    EXPECT_EQ(pi->tuvo_BarMeasures[1], 4);
    EXPECT_EQ(std::string(pi->tuvo_KeyText), std::string(sizeof pi->tuvo_KeyText - 1, 'h'));
    EXPECT_EQ(pi->tuvo_BG, 0);  // music keys compare exactly

    // Version 0 leaves the older form: bar and quarter cursor markers.
    const std::string v1 = Ogg("v1.ogg", {"_MarkerListVersion=0", "Marker1=8820 BAR", "Marker2=4410 quarter",
                                          "Marker3=0 BAR", "Marker4=100 other", "Marker=50 BAR"});
    ProjektInfo* older = ImportOggFile(v1.c_str(), nullptr, kOggImportNoProgress, 0);
    ASSERT_NE(older, nullptr);
    const int32_t before = older->pi_CursorCount;
    older->tuvo_TsAlgoInfo = 0x201;
    EXPECT_TRUE(RestoreOggCommentInfo(older, v1.c_str()));
    EXPECT_EQ(older->tuvo_TsAlgoInfo, 0x1);  // markers came, tempo markers are no longer derived
    std::vector<std::pair<int32_t, int32_t>> added;
    for (auto* m = ListFirstAs<MarkerListEntry>(&older->pi_CursorList); m != nullptr; m = ListNextAs(m))
        if (m->mle_Kind == 7 || m->mle_Kind == 8) added.emplace_back(m->mle_StartSample, m->mle_Kind);
    EXPECT_EQ(added, (std::vector<std::pair<int32_t, int32_t>>{{4410, 8}, {8820, 7}}));
    EXPECT_EQ(older->pi_CursorCount, before + 2);
    EXPECT_EQ(ListFirstAs<DspMarkerEntry>(&older->pi_DspMarkerList), nullptr);

    // Without marker comments nothing is added; an unreadable file neither.
    const std::string plain = Ogg("plain.ogg", {"TITLE=t"});
    EXPECT_FALSE(RestoreOggCommentInfo(older, plain.c_str()));
    EXPECT_FALSE(RestoreOggCommentInfo(older, TempPath("missing.ogg").c_str()));
}

// An Ogg file dropped on an arrangement becomes a wave project whose source is
// the Ogg file; a wave file of the same name beside it is the user's and stays.
TEST_F(OggImport, DroppedOggBecomesAWaveProject) {
    ASSERT_NE(CreateFileImportController(), nullptr);
    SetWaveImportServices(&MediaFileOpeners());
    const std::string ogg = Ogg("Song.ogg", {"TITLE=Song", "_MarkerListVersion=2", "Marker1=4410 Intro $0004"}, 1, 2);
    WriteBytes(TempPath("Song.WAV"), "the user's own file");
    ProjektParams p = VirtualParams("Movie.ZUZ");
    const std::string dir = TempFolder();
    p.pp_DirName = dir.c_str();
    ProjektInfo* movie = CreateProjekt(&p, 0);
    ASSERT_NE(movie, nullptr);
    ProjektInfo* song = LoadProject(ogg.c_str(), 2, movie, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(std::string(song->pi_SourceFileName), ogg);
    EXPECT_EQ(song->pi_Size, 44100);
    EXPECT_EQ(ReadBytes(TempPath("Song.WAV")), "the user's own file");
    const std::string converted = TempPath("Song_1.WAV");
    const WaveChunks w = WalkWave(converted);
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(Samples(w.chunks.at("data")).size(), 2u * 44100);
    EXPECT_LE(MostApart(Samples(w.chunks.at("data")), DecodeWithReader(ogg, 2, 44100)), 1);
    ASSERT_NE(ListFirstAs<SampleInfo>(&song->pi_SampleInfoList), nullptr);
    auto* marker = ListFirstAs<DspMarkerEntry>(&song->pi_DspMarkerList);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->dme_Position, 4410u);
    EXPECT_TRUE(boxes_.texts.empty());

    // A cut file is refused with a message and leaves no wave file.
    const std::string bytes = ReadBytes(ogg);
    const std::string cut = TempPath("Cut.ogg");
    WriteBytes(cut, bytes.substr(0, 200));
    EXPECT_EQ(LoadProject(cut.c_str(), 2, movie, 0, 0, -1, 120.0f, nullptr), nullptr);
    EXPECT_FALSE(boxes_.texts.empty());
    EXPECT_FALSE(fs::exists(TempPath("Cut.WAV")));
}

// The preview plays the whole stream through the play unit's buffers and
// closes it at the end; a second start closes the first stream.
TEST_F(OggImport, PreviewPlaysTheStreamThroughThePlayUnit) {
    const std::string ogg = Ogg("preview.ogg", {}, 0.5, 2);
    int64_t frames = 0;
    uint32_t rate = 0;
    EXPECT_FALSE(StartOggPreview(ogg.c_str(), &frames, &rate));  // no play unit yet
    EXPECT_FALSE(IsOggPreviewOpen());
    PumpingPlayback playback;
    SetPlaybackServices(&playback);
    ASSERT_TRUE(StartOggPreview(ogg.c_str(), &frames, &rate));
    EXPECT_EQ(frames, 22050);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(playback.start.kind, 41);
    EXPECT_EQ(playback.start.channels, 2);
    EXPECT_EQ(playback.start.bits, 16);
    EXPECT_EQ(playback.start.rate, 44100);
    ASSERT_TRUE(StartOggPreview(ogg.c_str(), nullptr, nullptr));  // the first stream is closed
    const std::vector<int16_t> played = playback.PumpAll(4000);
    const std::vector<int16_t> decoded = DecodeWithReader(ogg, 2, 22050);
    ASSERT_GE(played.size(), decoded.size());
    EXPECT_LE(MostApart(decoded, played), 1);
    EXPECT_TRUE(std::all_of(played.begin() + static_cast<std::ptrdiff_t>(decoded.size()), played.end(),
                            [](int16_t v) { return v == 0; }));
    EXPECT_FALSE(IsOggPreviewOpen());

    playback.refuse = true;
    EXPECT_FALSE(StartOggPreview(ogg.c_str(), nullptr, nullptr));
    EXPECT_FALSE(IsOggPreviewOpen());
    playback.refuse = false;
    EXPECT_FALSE(StartOggPreview(TempPath("missing.ogg").c_str(), nullptr, nullptr));
    ASSERT_TRUE(StartOggPreview(ogg.c_str(), nullptr, nullptr));
    StopOggPreview();
    EXPECT_TRUE(playback.PumpAll(4000).empty());
}

}  // namespace ogg_import_test
