// Object lists (LIST "objs") of project-family files, with their effect
// record, preset slot lists, place-holder record and mixing chunk: every object list of a
// "KTRV" form read onto a track, with a RAM wave project as the media the
// objects name, under the current and an older program kind.

#include <memory>

#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_file_chunks.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/effects/preset_slots.h"
#include "model/projects/object_file.h"
#include "model/records/file_version.h"
#include "model/records/model_text.h"
#include "model/records/placeholder_info.h"
#include "platform/riff/mmio_file.h"

namespace fuzz_object_list {

namespace {

// Borrowed pointers into the model. They are valid until DeleteAllProjects, and each may be null
// if its project could not be made.
struct Scene {
    ProjektInfo* movie = nullptr;
    ProjektInfo* media = nullptr;
    SampleInfo* track = nullptr;
};

// Makes an arrangement of two tracks and the wave project its objects play. Neither result is
// checked here beyond the track lookup, so callers test track and media before use; a non-null
// track implies a non-null movie.
Scene MakeScene() {
    Scene s;
    ProjektParams v;
    v.Init();
    v.pp_FileName = "Fuzz.VIP";
    v.pp_TrackCount = 2;
    s.movie = CreateProjekt(&v, 0);
    ProjektParams w;
    w.Init();
    w.pp_Type = PI_TYPE_WAVE;
    w.pp_FileName = "media";
    w.pp_DirName = fuzz::TempFolder().c_str();
    w.pp_TrackCount = 2;
    // Samples held in memory, so no audio file is needed on disk.
    w.sp_Flags = SI_FLAG_RAM | SI_FLAG_VIDEO;
    w.sp_Size = 4000;
    s.media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    if (s.movie != nullptr) s.track = ListFirstAs<SampleInfo>(&s.movie->pi_SampleInfoList);
    return s;
}

}  // namespace

// Walks the chunks of the input's outer form and loads each object list it meets onto the first
// track. Chunks of other kinds are stepped over.
static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    const Scene s = MakeScene();
    const std::string path = fuzz::WriteTempFile("objects.vip", data, size);
    if (s.track != nullptr && s.media != nullptr) {
        // The seeds are saved with the same one-entry table, so the media references in them agree
        // with this one.
        const PhysicalProjectTable sources = {s.media};
        ObjectLoadContext context;
        context.sources = &sources;
        FileVersionRecord older;
        older.fvr_ProgramKind = 11;
        // An odd input size reads the lists as program kind 11; an even one keeps the context's
        // default version.
        if ((size & 1) != 0) context.version = &older;
        if (std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ)) {
            MMCKINFO form{};
            // No search flag is given, so the first chunk is entered whatever its type is; a
            // mutated form type does not end the run here.
            if (file->Descend(&form, nullptr, 0) == MMSYSERR_NOERROR) {
                MMCKINFO list{};
                // At most 64 chunks are visited, which bounds the time spent on a file full of
                // tiny ones.
                for (int n = 0; n < 64 && file->Descend(&list, &form, 0) == MMSYSERR_NOERROR; ++n) {
                    // The index counts all chunks, not just object lists: chunks 0, 3 and 6 pass
                    // 100, chunks 1, 2, 4 and 5 pass -1.
                    if (list.ckid == FOURCC_LIST && list.fccType == kObjectListType)
                        (void)LoadObjectFromFile(path, *file, list, s.track, s.movie, n % 3 == 0 ? 100 : -1, context);
                    // Moves to the end of this chunk wherever the loader stopped, so the next
                    // descend starts at its neighbour. If that fails the position is unknown and
                    // the walk ends.
                    if (file->Ascend(&list, 0) != MMSYSERR_NOERROR) break;
                }
            }
        }
    }
    fuzz::DeleteAllProjects();
    return 0;
}

// Fills one object with as many optional parts as the file format stores, then saves it under two
// sets of flags. The parts are set before saving because the writer takes them from the object.
static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureModel();
    std::vector<std::string> seeds;
    const Scene s = MakeScene();
    const std::string path = fuzz::TempFolder() + "/seed.vip";
    if (s.track != nullptr && s.media != nullptr) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&s.media->pi_SampleInfoList));
        ple->ple_Projekt = s.media;
        // The object plays 3000 of the 4000 samples the media was made with.
        ple->ple_EndZeit = ple->ple_EndSample = ple->ple_OrigEndSample = 3000;
        // The curve must be on the object before the preset is read from it below, or the slot's
        // effect set would lack it.
        AddCurvePoint(ORFXFindOrCreateCurve(ple, 12, nullptr, nullptr), {10, 20, 0, -1.0});
        AllocObjectColorTable(ple, true);
        AllocObjectSpecialParams(ple);
        ReplaceModelText(ple->ple_Album, "tn");
        SetObjectComment(ple, "comment");
        SetObjectExtraText2(ple, "log");
        ple->ple_InstanceNumber = 9;
        // How the mixer plays it: the optional "omix" chunk.
        ple->ple_Balance = -0.5f;
        ple->ple_StartFadeShape = 40;
        ple->ple_MixFlags |= PLE_MIX_COSINE_START_FADE;
        GetObjectFileChunks(ple, true)->chunks.push_back(OpaqueChunk{mmioFOURCC('t', 't', 'x', 't'), 0, {'a', 0}});
        // A place holder and a preset slot whose effect sets carry the curve.
        ple->ple_PlaceHolder = NewPlaceHolderInfo(3, "place", PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER);
        CVideoEffects preset;
        preset.ReadFromObject(ple, 0);
        RecordPresetSlot(ple, preset, "preset.cfx", 0);
        InsertObjectSorted(ple, s.track, true);
        const PhysicalProjectTable sources = {s.media};
        // Each seed holds the object twice, first with the flags of this round and then with none,
        // so the reader's loop meets more than one list in a form.
        for (uint32_t flags : {0u, SOF_WITH_SOURCE_NAME | SOF_NO_OEFA}) {
            std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_READWRITE);
            MMCKINFO form{};
            form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
            // A file that cannot be made costs only this seed; the pointer releases the file on
            // the way to the next round.
            if (file == nullptr || file->CreateChunk(&form, MMIO_CREATERIFF) != MMSYSERR_NOERROR) continue;
            bool ok = SaveObjectInFile(s.movie, s.track, ple, path, *file, flags, sources) == 1 &&
                      SaveObjectInFile(s.movie, s.track, ple, path, *file, 0, sources) == 1 &&
                      file->Ascend(&form, 0) == MMSYSERR_NOERROR;
            // Close stands first so that it runs even after a failed save, and the file is read
            // back only once it is closed.
            ok = file->Close() == MMSYSERR_NOERROR && ok;
            if (ok) seeds.push_back(fuzz::ReadWholeFile(path));
        }
    }
    fuzz::DeleteAllProjects();
    return seeds;
}

}  // namespace fuzz_object_list

VIDCRAFT_FUZZ_TARGET(object_list)
