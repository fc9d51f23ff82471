// The chunks wave and project files keep beside their sound: cue points and
// their labels, the sampler loop, the INFO texts, the tempo record and the
// DSP markers, read into a project, written again and read back (the same
// markers, texts and tempo); the tempo and text look-ups by file name; an
// object's markers and tempo read again from the file as after an outside edit.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/loading/project_file_queries.h"
#include "model/markers/cursor_entries.h"
#include "model/media/riff_info/wave_extra_chunks_read.h"
#include "platform/riff/mmio_file.h"

namespace fuzz_riff_info {

namespace {

ProjektInfo* NewProject() {
    ProjektParams p;
    p.Init();
    p.pp_FileName = "chunks";
    return CreateProjekt(&p, 0);
}

ProjektInfo* ReadFile(const std::string& path) {
    ProjektInfo* pi = NewProject();
    if (pi == nullptr) std::abort();
    if (auto file = plat::MmioFile::Open(path, MMIO_READ)) (void)ReadWaveExtraChunks(pi, file.get(), path.c_str());
    return pi;
}

// An object whose source project is the file, its markers and tempo read
// again from it the way they are after an outside editor changed the file.
void ReloadFromFile(const std::string& folder, const char* name) {
    ProjektInfo* pi = ReadFile(folder + "/" + name);
    std::snprintf(pi->pi_DirName, sizeof pi->pi_DirName, "%s", folder.c_str());
    std::snprintf(pi->pi_FileName, sizeof pi->pi_FileName, "%s", name);
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    if (ple == nullptr) std::abort();
    ple->ple_Projekt = pi;
    if (ReloadSourceMarkersAndTempo(ple) != 1) std::abort();
    DeletePlayListEntry(ple);
}

bool WriteFile(ProjektInfo* pi, const std::string& path) {
    return WriteExtraChunksFile(pi, path.c_str(), mmioFOURCC('W', 'A', 'V', 'E'));
}

// DSP markers of negative positions are not written.
int32_t WrittenDspMarkers(ProjektInfo* pi) {
    int32_t count = 0;
    for (auto* d = ListFirstAs<DspMarkerEntry>(&pi->pi_DspMarkerList); d != nullptr; d = ListNextAs(d))
        count += static_cast<int32_t>(d->dme_Position) >= 0;
    return count;
}

void CheckSame(ProjektInfo* a, ProjektInfo* b) {
    if (a->pi_CursorCount != b->pi_CursorCount || WrittenDspMarkers(a) != b->pi_DspMarkerCount) std::abort();
    for (int32_t t = 0; t < kProjectInfoTextCount; ++t)
        if (std::strcmp(GetProjectInfoText(a, t), GetProjectInfoText(b, t)) != 0) std::abort();
    if (GetEffectiveBPM(a, 0.0) != GetEffectiveBPM(b, 0.0)) std::abort();
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    const std::string path = fuzz::WriteTempFile("input.wav", data, size);
    (void)ReadTempoInfoFromFile(path.c_str());
    (void)ReadKtrvTextChunk(path.c_str(), mmioFOURCC('I', 'S', 'B', 'J'));
    if (auto file = plat::MmioFile::Open(path, MMIO_READ)) {
        WaveInfoTexts info;
        (void)FillWaveInfo(info, file.get());
    }
    ReloadFromFile(fuzz::TempFolder(), "input.wav");
    ProjektInfo* first = ReadFile(path);
    // What was read is written again and reads back the same. Labels name
    // markers by their running index then, so only counts and texts compare.
    const std::string again = fuzz::TempFolder() + "/again.wav";
    if (WriteFile(first, again)) CheckSame(first, ReadFile(again));
    unlink(again.c_str());
    fuzz::DeleteAllProjects();
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureModel();
    std::vector<std::string> seeds;
    ProjektInfo* pi = NewProject();
    const std::string path = fuzz::TempFolder() + "/seed.wav";
    if (pi != nullptr && WriteFile(pi, path)) seeds.push_back(fuzz::ReadWholeFile(path));
    if (pi != nullptr) {
        pi->pi_Size = 10000;
        pi->pi_RangeInfo.ri_Left = 1000;
        pi->pi_RangeInfo.ri_Right = 5000;
        for (const int32_t position : {100, 200, 4000}) {
            const CursorDescription d{position, position, 0x7FFF, -0x8000, "Marke \xE2\x82\xAC"};
            NewCursorEntry(pi, MARKER_GENERAL, &d, nullptr);
        }
        SetProjectInfoText(pi, INFO_NAME, "x");
        SetProjectInfoText(pi, INFO_COPYRIGHT, "Tovek AG");
        SetTempoInfoBPM(pi, 120.5, false);
        std::strcpy(pi->tuvo_KeyText, "B");
        if (DspMarkerEntry* d = CreateDspMarkerEntry(__FILE__, __LINE__)) {
            d->dme_Position = 300;
            d->dme_KindBits = DSP_MARKER_BEAT;
            InsertDspMarkerSorted(pi, d);
        }
        if (WriteFile(pi, path)) seeds.push_back(fuzz::ReadWholeFile(path));
    }
    unlink(path.c_str());
    fuzz::DeleteAllProjects();
    return seeds;
}

}  // namespace fuzz_riff_info

VIDCRAFT_FUZZ_TARGET(riff_info)
