// Object files and presets with objects: the readers that look into them
// (header, "SCOI", object count, first object's range, thumbnail, title
// media) and the insert of
// their objects into an arrangement, whose media list names a real WAV file
// the seeds were made with.

#include <climits>
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/loading/project_loader.h"
#include "model/projects/takes/object_file_insert.h"
#include "model/projects/takes/object_files.h"
#include "model/records/ntsc_country.h"
#include "platform/base/byte_order.h"

namespace fuzz_object_file {

namespace {

// Makes an empty arrangement with three tracks: the seeds put objects on the first two, and the
// insert aims at track index 1. The result may be null, and callers check for it.
ProjektInfo* MakeMovie() {
    ProjektParams v;
    v.Init();
    v.pp_FileName = "Fuzz.ZUZ";
    v.pp_DirName = fuzz::TempFolder().c_str();
    v.pp_TrackCount = 3;
    return CreateProjekt(&v, 0);
}

// A mono 16-bit wave of 4000 frames beside the fuzzed files.
std::string MediaFile() {
    std::string data(8000, '\0');
    // A rising byte pattern that wraps at 256, so the media is not silent.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 3);
    std::string body = "WAVEfmt ";
    plat::AppendLe32(body, 16);
    body += fuzz::PcmFormat(1, 8000, 16);
    body += "data";
    plat::AppendLe32(body, static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    // The RIFF size counts what follows it: 8 bytes of "WAVEfmt ", 4 + 16 for the format, 8 for
    // the data head and 8000 of samples, 8036 in all.
    plat::AppendLe32(file, static_cast<uint32_t>(body.size()));
    return fuzz::WriteTempFile("take_media.wav", file + body);
}

}  // namespace

// Runs each reader on the file by itself first, whatever the earlier ones returned, and then
// inserts the objects into a fresh arrangement. The media file is written again for each input, so
// the path the seeds name exists before the insert looks for it.
static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    MediaFile();
    const std::string path = fuzz::WriteTempFile("fuzzed.TAK", data, size);
    // Starts from the defaults for the country setting, so the header has values before the file
    // is read over it.
    FileProjectHeader header = DefaultFileProjectHeader(IsNtscCountry());
    (void)ReadFileProjectHeader(path, header);
    SelectedObjectsInfo info;
    (void)ReadSelectedObjectsInfo(path, info);
    (void)HasSelectedObjectsInfo(path);
    (void)CountObjectLists(path);
    int64_t length = 0;
    (void)GetObjectFileLength(path, length);
    std::string media;
    int32_t start = 0, end = 0;
    (void)GetObjectFileRange(path, media, start, end);
    FileThumbnail thumbnail;
    (void)ReadFileThumbnail(path, thumbnail);
    (void)IsTitleObjectFile(path);
    if (ProjektInfo* movie = MakeMovie()) {
        ObjectInsertRequest r;
        r.path = path;
        r.vip = movie;
        // The two low bits of the input's size choose track and position, so no input bytes are
        // spent on them: size 4 gives track 1 at 500, size 5 track -1 at 500, size 6 track 1 at
        // INT32_MAX, size 7 both extremes.
        r.trackIndex = (size & 1) != 0 ? -1 : 1;
        r.position = (size & 2) != 0 ? INT32_MAX : 500;
        (void)InsertObjectFileIntoProject(r);
    }
    // Clears the arrangement and any other project the insert left in the root's lists.
    fuzz::DeleteAllProjects();
    return 0;
}

// Builds an arrangement with one object on each of two tracks, both using the WAV file, and lets
// the program's own writers store it as an object file and as a group preset.
static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureModel();
    std::vector<std::string> seeds;
    const std::string wave = MediaFile();
    ProjektInfo* movie = MakeMovie();
    ProjektInfo* media = LoadProject(wave.c_str(), 2, nullptr, 0, 0, -1, 120.0f, nullptr);
    if (movie != nullptr && media != nullptr) {
        SampleInfo* first = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList);
        SampleInfo* second = ListNextAs(first);
        PlayListEntry* objects[2] = {};
        for (int i = 0; i < 2; ++i) {
            PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
            // The object holds a lock on the media's sample, so arrangements must be deleted
            // before wave projects, as DeleteAllProjects does.
            ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
            ple->ple_Projekt = media;
            // The objects cover 0 to 3000 and 100 to 3100, each playing the first 3000 of the
            // wave's 4000 frames.
            ple->ple_StartZeit = 100 * i;
            ple->ple_EndZeit = ple->ple_StartZeit + 3000;
            ple->ple_EndSample = ple->ple_OrigEndSample = 3000;
            // Both are marked for the selected-objects writer; the object file writer is handed
            // its object directly.
            ple->ple_Flags |= PLE_SELECTED;
            std::strcpy(ple->ple_Name, "take");
            InsertObjectSorted(ple, i == 0 ? first : second, true);
            objects[i] = ple;
        }
        const std::string take = fuzz::TempFolder() + "/seed.TAK", group = fuzz::TempFolder() + "/seed.cfx";
        if (WriteObjectFileAt(movie, first, objects[0], take)) seeds.push_back(fuzz::ReadWholeFile(take));
        if (WriteSelectedObjectsFileAt(movie, group, kGroupPresetHeaderId, 0, "seed"))
            seeds.push_back(fuzz::ReadWholeFile(group));
    }
    // Both files are already read back into the seeds, so the projects are no longer needed.
    fuzz::DeleteAllProjects();
    return seeds;
}

}  // namespace fuzz_object_file

VIDCRAFT_FUZZ_TARGET(object_file)
