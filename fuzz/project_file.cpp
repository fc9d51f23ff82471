// Virtual project files: the kind of an open file by its first known chunk,
// and the header, settings and master chunks read into a project (and, when
// that succeeds, written again), plus the descent to a wave file's samples.

#include <unistd.h>

#include <memory>

#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/project_info.h"
#include "model/media/file_kinds_services.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/project_clock.h"
#include "platform/riff/mmio_file.h"

namespace fuzz_project_file {

namespace {

int64_t FixedClock() { return 1797498000; }

ProjektInfo* NewMovie(const char* name) {
    ProjektParams p;
    p.Init();
    p.pp_FileName = name;
    p.pp_TrackCount = 2;
    return CreateProjekt(&p, 0);
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    SetProjectClock(&FixedClock);
    const std::string path = fuzz::WriteTempFile("input.vpj", data, size);
    if (std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ)) {
        (void)GetProjectFileKind(*file, path);
        file->Seek(0, SEEK_SET);
        (void)DescendToWaveData(*file);
    }
    if (ProjektInfo* pi = NewMovie("Fuzz")) {
        if (ReadVirtualProjectFile(pi, path, 0)) (void)SaveVirtualProjectRiff(pi, path + ".out", 0);
        unlink((path + ".out").c_str());
    }
    fuzz::DeleteAllProjects();
    SetProjectClock(nullptr);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureModel();
    SetProjectClock(&FixedClock);
    std::vector<std::string> seeds;
    const std::string path = fuzz::TempFolder() + "/seed.vpj";
    // A plain new project, and one with every settings chunk in use.
    if (ProjektInfo* pi = NewMovie("Plain"); pi != nullptr && SaveVirtualProjectRiff(pi, path, 0))
        seeds.push_back(fuzz::ReadWholeFile(path));
    if (ProjektInfo* pi = NewMovie("Full")) {
        ProjectFileSettings& s = GetProjectFileSettings(pi);
        s.carried[2] = CarriedRecord{};
        s.surround = SurroundRecord{};
        s.pluginChain = OpaqueChunk{mmioFOURCC('m', 'd', 'r', 'x'), 0, {1, 2, 3}};
        s.masterEffects.push_back(OpaqueChunk{FOURCC_LIST, mmioFOURCC('A', 'U', 'F', 'X'), {'A', 'F', 'X', 'E', 0, 0, 0, 0}});
        s.thumbnail.push_back(OpaqueChunk{mmioFOURCC('t', 'm', 'b', 'd'), 0, {9, 9, 9}});
        s.description = "Fuzz seed";
        s.audioSlots[3].name = "Stream";
        s.audioSlots[3].data = {7, 7};
        // A MIDI sub-project of one event and a system-exclusive entry.
        auto chunk = [](const char* id, std::vector<uint8_t> data) {
            std::vector<uint8_t> out(id, id + 4);
            for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(data.size() >> shift));
            out.insert(out.end(), data.begin(), data.end());
            if (data.size() & 1) out.push_back(0);
            return out;
        };
        std::vector<uint8_t> header(296, 0);
        header[0] = 1;    // its number
        header[284] = 1;  // its event count
        std::vector<uint8_t> midi = chunk("mphd", header);
        for (const std::vector<uint8_t>& part :
             {chunk("mevt", std::vector<uint8_t>(32, 5)),
              chunk("sysx", chunk("sxen", chunk("sxed", {0xF0, 0x7E, 0xF7})))})
            midi.insert(midi.end(), part.begin(), part.end());
        s.midiProjects.push_back(MidiSubProjectChunk{OpaqueChunk{mmioFOURCC('m', 'p', 'r', 'j'), 0, midi}, false});
        if (SaveVirtualProjectRiff(pi, path, 0)) seeds.push_back(fuzz::ReadWholeFile(path));
    }
    unlink(path.c_str());
    fuzz::DeleteAllProjects();
    SetProjectClock(nullptr);
    return seeds;
}

}  // namespace fuzz_project_file

VIDCRAFT_FUZZ_TARGET(project_file)
