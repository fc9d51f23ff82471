// Whole virtual project files: a ".ZUZ" loaded into a new project (tracks,
// objects, curves, ranges, markers, place holders and the media of its
// physical-file list) and, when that succeeds, saved again; the same bytes
// read as a movie file (".MVP": all its movies, its project list, one
// project, its settings, its disc data with and without a disc project).
// One seed carries a list of MIDI sub-projects, which the load refuses.

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/envelope_points.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_file_load.h"
#include "model/projects/disc/disc_project_services.h"
#include "model/projects/movie_project_file.h"
#include "model/projects/project_file.h"
#include "model/projects/track_chunks.h"
#include "model/records/file_fields.h"
#include "model/records/project_clock.h"
#include "model/records/rubber_list_entry.h"
#include "model/undo/range_list.h"

namespace fuzz_whole_project {

namespace {

int64_t SameClock() { return 1797498000; }

// A short 16-bit mono WAV file for the seeds' media.
std::string WriteSeedWave(const std::string& path) {
    std::string body = "WAVEfmt ";
    uint8_t fmt[20] = {16};
    file_fields::PutI16(fmt + 4, 1);
    file_fields::PutI16(fmt + 6, 1);
    file_fields::PutI32(fmt + 8, 8000);
    file_fields::PutI32(fmt + 12, 16000);
    file_fields::PutI16(fmt + 16, 2);
    file_fields::PutI16(fmt + 18, 16);
    body.append(reinterpret_cast<char*>(fmt), sizeof fmt);
    std::string data(4000, '\x11');
    uint8_t size[4];
    file_fields::PutU32(size, static_cast<uint32_t>(data.size()));
    body += "data" + std::string(reinterpret_cast<char*>(size), 4) + data;
    file_fields::PutU32(size, static_cast<uint32_t>(body.size()));
    const std::string bytes = "RIFF" + std::string(reinterpret_cast<char*>(size), 4) + body;
    fuzz::WriteTempFile(path.substr(path.rfind('/') + 1), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return path;
}

// A disc project that gives and takes everything, so the disc data of a
// movie file is written for the seeds and handed over when read.
class FuzzDiscProject : public IDiscProjectServices {
public:
    bool HasDiscProject() override { return true; }
    bool SaveDiscProjectInfo(std::vector<uint8_t>& record, uint32_t /*option*/) override {
        record = {1, 2, 3, 4};
        return true;
    }
    bool LoadDiscProjectInfo(const std::vector<uint8_t>& record) override { return !record.empty(); }
    bool ResetDiscProjectInfo() override { return true; }
    bool SaveDiscTexts(DiscTexts& texts) override {
        texts.dpls = std::string("list\0", 5);
        texts.dpsh = std::string("short\0", 6);
        return true;
    }
    bool SetDiscTexts(const DiscTexts& /*texts*/) override { return true; }
};

FuzzDiscProject g_fuzzDisc;

ProjektInfo* SeedMovie(int32_t tracks) {
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Seed.ZUZ";
    p.pp_TrackCount = tracks;
    return CreateProjekt(&p, 0);
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    SetProjectClock(&SameClock);
    const std::string path = fuzz::WriteTempFile("input.ZUZ", data, size);
    if (ProjektInfo* pi = LoadVirtualProjectFile(path, 0)) (void)SaveProjectFile(pi, path + ".out");
    // The same bytes as a movie file: its list of projects and its last one.
    const std::vector<VipInformation> lists = ReadVipInformationList(path, kMovieListsMovies | kMovieListsMenus);
    if (!lists.empty())
        (void)LoadVirtualProjectFromMovieFile(path, lists.back().id, 0, kMovieListsMovies | kMovieListsMenus);
    MovieFileContents settings;
    (void)ReadMovieFileSettings(path, settings);
    SetDiscProjectServices(&g_fuzzDisc);
    MovieFileContents withDisc;
    (void)ReadMovieFileSettings(path, withDisc);
    SetDiscProjectServices(nullptr);
    unlink((path + ".out").c_str());
    fuzz::DeleteAllProjects();
    SetProjectClock(nullptr);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureModel();
    SetProjectClock(&SameClock);
    std::vector<std::string> seeds;
    const std::string path = fuzz::TempFolder() + "/seed.ZUZ";
    if (ProjektInfo* pi = SeedMovie(1); pi != nullptr && SaveProjectFile(pi, path))
        seeds.push_back(fuzz::ReadWholeFile(path));
    if (!seeds.empty() && seeds.front().size() >= 8) {
        // The same project with a MIDI sub-project list: another entry, then a sub-project.
        const auto le32 = [](uint32_t v) {
            return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        };
        const std::string entries = "xxxx" + le32(2) + "ab" + "mprj" + le32(4) + "mphd";
        std::string bytes = seeds.front() + "mpli" + le32(static_cast<uint32_t>(entries.size())) + entries;
        bytes.replace(4, 4, le32(static_cast<uint32_t>(bytes.size() - 8)));
        seeds.push_back(bytes);
    }
    ProjektInfo* vip = SeedMovie(2);
    const std::string wave = WriteSeedWave(fuzz::TempFolder() + "/seed.wav");
    ProjektInfo* media = LoadProject(wave.c_str(), 2, nullptr, 0, 0, -1, 120.0f, nullptr);
    if (vip != nullptr && media != nullptr) {
        auto* track = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList);
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_EndZeit = ple->ple_EndSample = ple->ple_OrigEndSample = 1500;
        InsertObjectSorted(ple, track, true);
        GetTrackFileSettings(vip, track).name = "Seed";
        TrackEffectCurve& curve = track->si_TrackCurves[5];
        ListAddTail(&curve.tec_Points, &NewRubberListEntry(__FILE__, __LINE__, 10, 20, 0, 0.0, 0, nullptr, -1.0)->rle_Node,
                    &curve.tec_PointCount, kListLockGlobal);
        const std::string name = GetRangeShortName(1);
        RangeDescription range{0, 500, "Seed", name.c_str()};
        NewRangeEntry(vip, &range);
        CursorDescription marker{700, 700, 0x7FFF, -0x8000, "Seed"};
        NewCursorEntry(vip, 4, &marker, nullptr);
        if (SaveProjectFile(vip, path)) seeds.push_back(fuzz::ReadWholeFile(path));
        MovieFileContents movie;
        movie.movies = {vip};
        movie.menus = {SeedMovie(1)};
        movie.binFolders.push_back(OpaqueChunk{mmioFOURCC('B', 'D', 'I', 'R'), 0, {1, 2, 3}});
        if (SaveMovieProjectFile(movie, path)) seeds.push_back(fuzz::ReadWholeFile(path));
        SetDiscProjectServices(&g_fuzzDisc);
        if (SaveMovieProjectFile(movie, path)) seeds.push_back(fuzz::ReadWholeFile(path));
        SetDiscProjectServices(nullptr);
    }
    unlink(path.c_str());
    fuzz::DeleteAllProjects();
    SetProjectClock(nullptr);
    return seeds;
}

}  // namespace fuzz_whole_project

VIDCRAFT_FUZZ_TARGET(whole_project)
