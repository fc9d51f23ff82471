// Ogg Vorbis files made by the ffmpeg program, converted into wave files
// (checked by a RIFF walk of the test's own), their comments restored into
// projects, read for the media browser, damaged, and dropped on an
// arrangement.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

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
#include "platform/base/tests/allocation_counter.h"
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

// The Vorbis library's own 16-bit output (ov_read) from the first sample: the first
// section of a chained file only, or (`sections` false) all of them. The library stands
// in the last section once open: it is sent back to the start first.
std::vector<int16_t> LibraryDecode(const std::string& path, bool firstSectionOnly) {
    std::vector<int16_t> out;
    OggVorbis_File file{};
    if (!OpenOggStream(path.c_str(), &file)) return out;
    if (ov_pcm_seek(&file, 0) == 0) {
        std::vector<char> block(65536);
        int section = 0, first = -1;
        long n;
        while ((n = ov_read(&file, block.data(), int(block.size()), 0, 2, 1, &section)) > 0) {
            if (first < 0) first = section;
            if (firstSectionOnly && section != first) break;
            out.insert(out.end(), reinterpret_cast<int16_t*>(block.data()), reinterpret_cast<int16_t*>(block.data() + n));
        }
    }
    ov_clear(&file);
    return out;
}

// Progress as the conversion reports it.
class RecordingProgress final : public IWaveImportServices {
public:
    void OpenStatusProgress(int64_t r, long caption) override {
        ++opened;
        range = r;
        captionId = caption;
    }
    bool SetStatusProgress(int64_t position) override {
        positions.push_back(position);
        return false;
    }
    void CloseStatusProgress() override { ++closed; }
    int opened = 0, closed = 0;
    int64_t range = -1;
    long captionId = 0;
    std::vector<int64_t> positions;
};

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

// The conversion's samples are the library's own (within one unit of 16-bit sound, where
// FFmpeg's decoder reads the stream over the page layer; bit for bit where the library
// keeps it), exactly as many (the end trim of the last page included), and of a chained
// file its first section with that section's comments: one-page streams, pages smaller
// than a packet, a long stream, files of the ffmpeg program, and streams the page layer
// leaves to the library.
TEST_F(OggImport, ConversionHoldsTheLibrarysSamples) {
    using vorbis_test_files::EncodeWithLibrary;
    vorbis_test_files::VorbisFileOptions small;
    small.pageBytes = 300;
    vorbis_test_files::VorbisFileOptions titled;
    titled.serial = 9;
    titled.comments = {"TITLE=second"};
    const std::string stereo = ReadBytes(Ogg("chain1.ogg", {"TITLE=first"}, 0.7, 2));
    const std::string longer = ReadBytes(Ogg("long.ogg", {"TITLE=long"}, 3, 2));
    // The first sound page's granule position moved back: samples to skip at the start of
    // a stream of many pages; on a stream of one page, its end cut by more than its last
    // packet gives.
    auto firstGranuleBack = [](const std::string& bytes, int64_t by) {
        bool done = false;
        return vorbis_test_files::EditPages(bytes, [&](std::string& page, int) {
            if (!done && vorbis_test_files::PageGranule(page) > 0) {
                vorbis_test_files::SetPageGranule(page, vorbis_test_files::PageGranule(page) - by);
                done = true;
            }
            return true;
        });
    };
    ASSERT_EQ(vorbis_test_files::SoundPages(stereo), 1);
    struct Case {
        const char* what;
        std::string bytes;
        int channels;
        bool pageLayer;
        const char* title;
        bool stopsAtTheLength = false;  // the stream's length, where the library's reads go past it
    } cases[] = {
        {"one page, mono, 8 kHz", EncodeWithLibrary(8000, 1, 1500), 1, true, nullptr},
        {"one page, stereo, 22.05 kHz", EncodeWithLibrary(22050, 2, 1800), 2, true, nullptr},
        {"pages smaller than a packet", EncodeWithLibrary(44100, 2, 100000, small), 2, true, nullptr},
        {"ten seconds", EncodeWithLibrary(44100, 2, 441003), 2, true, nullptr},
        {"the ffmpeg program's", stereo, 2, true, "first"},
        {"chained", vorbis_test_files::WithSerial(stereo, 1) + EncodeWithLibrary(44100, 2, 20000, titled), 2, true,
         "first"},
        {"three channels", EncodeWithLibrary(22050, 3, 30000), 3, false, nullptr},
        {"samples to skip", firstGranuleBack(longer, 700), 2, false, "long"},
        {"one page cut by more than its last packet", firstGranuleBack(stereo, 700), 2, true, "first", true},
        {"chained, three channels", EncodeWithLibrary(22050, 3, 9000) + EncodeWithLibrary(22050, 3, 5000, titled), 3,
         false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        const std::string ogg = TempPath("in.ogg");
        WriteBytes(ogg, c.bytes);
        const std::vector<int16_t> library = LibraryDecode(ogg, true);
        ASSERT_FALSE(library.empty());
        const std::string wav = TempPath("out.wav");
        const uint64_t takes = OggReaderPageDecoderOpens();
        ASSERT_EQ(ConvertOggToWave(wav.c_str(), ogg.c_str(), kOggImportNoProgress), S_OK);
        EXPECT_EQ(OggReaderPageDecoderOpens() - takes, c.pageLayer ? 1u : 0u);
        const WaveChunks w = WalkWave(wav);
        ASSERT_TRUE(w.valid);
        EXPECT_EQ(plat::LoadLe16(w.chunks.at("fmt "), 2), c.channels);
        const std::vector<int16_t> data = Samples(w.chunks.at("data"));
        if (c.stopsAtTheLength) {
            ASSERT_EQ(data.size(), size_t(c.channels) * GetOggSampleCount(ogg.c_str(), nullptr));
            ASSERT_LT(data.size(), library.size());
        } else {
            ASSERT_EQ(data.size(), library.size());
        }
        EXPECT_LE(MostApart(data, library), c.pageLayer ? 1 : 0);
        if (c.title != nullptr) {
            EXPECT_EQ(w.info.at("INAM"), c.title);
        } else {
            EXPECT_EQ(w.info.count("INAM"), 0u);
        }
        fs::remove(wav);
        fs::remove(ogg);
    }
}

// A page lost in the middle of the stream: the library's reads stop at the hole, the page
// layer gives silence up to the next page that tells its position and goes on, so the wave
// file keeps the whole length and every sample after the gap.
TEST_F(OggImport, ConversionGoesOnPastALostPage) {
    const std::string good = vorbis_test_files::EncodeWithLibrary(44100, 2, 200000);
    const int sound = vorbis_test_files::SoundPages(good);
    ASSERT_GT(sound, 6);
    const std::string ogg = TempPath("hole.ogg");
    WriteBytes(ogg, vorbis_test_files::EditPages(good, [&](std::string&, int i) { return i != 2 + sound / 2; }));
    const std::string wav = TempPath("hole.wav");
    ASSERT_EQ(ConvertOggToWave(wav.c_str(), ogg.c_str(), kOggImportNoProgress), S_OK);
    const std::vector<int16_t> data = Samples(WalkWave(wav).chunks.at("data"));
    ASSERT_EQ(data.size(), size_t(2 * GetOggSampleCount(ogg.c_str(), nullptr)));
    // Before the hole, the library's samples; at the end, the clean file's.
    const std::vector<int16_t> clean = [&] {
        WriteBytes(TempPath("clean.ogg"), good);
        return LibraryDecode(TempPath("clean.ogg"), true);
    }();
    ASSERT_EQ(clean.size(), data.size());
    EXPECT_LE(MostApart(std::vector<int16_t>(data.begin(), data.begin() + 20000),
                        std::vector<int16_t>(clean.begin(), clean.begin() + 20000)),
              1);
    EXPECT_LE(MostApart(std::vector<int16_t>(data.end() - 20000, data.end()),
                        std::vector<int16_t>(clean.end() - 20000, clean.end())),
              1);
}

// Progress runs over the stream's bytes ÷ 4096 with the import's caption, forward, to its
// end, and closes; without progress nothing is reported.
TEST_F(OggImport, ConversionProgressCoversTheStream) {
    const std::string ogg = Ogg("progress.ogg", {}, 3, 2);
    RecordingProgress progress;
    SetWaveImportServices(&progress);
    const std::string wav = TempPath("progress.wav");
    ASSERT_EQ(ConvertOggToWave(wav.c_str(), ogg.c_str(), 0), S_OK);
    EXPECT_EQ(progress.opened, 1);
    EXPECT_EQ(progress.closed, 1);
    EXPECT_EQ(progress.captionId, kStringImporting);
    const int64_t bytes = int64_t(3 * 44100) * 4;
    EXPECT_EQ(progress.range, bytes / 4096);
    ASSERT_GE(progress.positions.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    EXPECT_EQ(std::adjacent_find(progress.positions.begin(), progress.positions.end()), progress.positions.end());
    EXPECT_EQ(progress.positions.back(), bytes / 4096);
    fs::remove(wav);
    progress = RecordingProgress{};
    ASSERT_EQ(ConvertOggToWave(wav.c_str(), ogg.c_str(), kOggImportNoProgress), S_OK);
    EXPECT_EQ(progress.opened + progress.closed + int(progress.positions.size()), 0);
}

// The conversion's loop takes no memory per block: a stream ten times as long takes
// exactly as many allocations (operator new; FFmpeg's own buffer pool aside).
TEST_F(OggImport, ConversionAllocatesNothingPerBlock) {
    auto allocations = [&](int frames) {
        const std::string ogg = TempPath("n.ogg");
        WriteBytes(ogg, vorbis_test_files::EncodeWithLibrary(44100, 2, frames));
        const std::string wav = TempPath("n.wav");
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocations(true);
        const HRESULT hr = ConvertOggToWave(wav.c_str(), ogg.c_str(), kOggImportNoProgress);
        allocation_test::CountAllocations(false);
        EXPECT_EQ(hr, S_OK);
        fs::remove(wav);
        return allocation_test::CountedAllocations();
    };
    const int64_t shorter = allocations(100000);
    EXPECT_EQ(allocations(1000000), shorter);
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

    // A chained file plays from its first section's first sample through every section, on
    // FFmpeg's decoder where the page layer takes it and on the library where it does not.
    vorbis_test_files::VorbisFileOptions second;
    second.serial = 9;
    const std::string chains[] = {
        vorbis_test_files::WithSerial(ReadBytes(ogg), 1) + vorbis_test_files::EncodeWithLibrary(44100, 2, 9000, second),
        vorbis_test_files::EncodeWithLibrary(22050, 3, 9000) +
            vorbis_test_files::EncodeWithLibrary(22050, 3, 7000, second),
    };
    for (const std::string& bytes : chains) {
        const bool pageLayer = &bytes == &chains[0];
        SCOPED_TRACE(pageLayer ? "page layer" : "library");
        const std::string chained = TempPath("chained.ogg");
        WriteBytes(chained, bytes);
        const std::vector<int16_t> library = LibraryDecode(chained, false);
        const uint64_t takes = OggReaderPageDecoderOpens();
        ASSERT_TRUE(StartOggPreview(chained.c_str(), &frames, nullptr));
        EXPECT_EQ(OggReaderPageDecoderOpens() - takes, pageLayer ? 1u : 0u);
        EXPECT_EQ(size_t(frames * playback.start.channels), library.size());
        const std::vector<int16_t> all = playback.PumpAll(uint32_t(playback.start.channels) * 1000);
        ASSERT_GE(all.size(), library.size());
        EXPECT_LE(MostApart(library, all), pageLayer ? 1 : 0);
        EXPECT_FALSE(IsOggPreviewOpen());
    }
}

}  // namespace ogg_import_test
