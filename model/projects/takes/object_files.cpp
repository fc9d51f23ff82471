// Writing takes and combined object files, and the readers that look into them.

#include "model/projects/takes/object_files.h"

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_link_numbers.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/objects/partner_objects.h"
#include "model/projects/object_file.h"
#include "model/projects/project_lists.h"
#include "model/projects/takes/take_thumbnail.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/file_fields.h"
#include "model/records/mmio_atomic_write.h"
#include "model/records/ntsc_country.h"
#include "model/records/numbered_file_name.h"
#include "platform/text/nocase.h"
#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "model/projects/project_save_services.h"

namespace {

// Writes objects of an arrangement into RIFF "KTRV" files and answers questions about such files
// by walking their chunks. The writers gather the distinct media of their objects into one table,
// build an index over it, and write header, media list and object lists in that order inside one
// open form. The functions that write to a path wrap this in a temporary file. The path readers
// each open the file anew and pass a callback that ends the walk by answering false. Only the
// title check keeps state between calls, under a mutex.
constexpr FOURCC kObjectKtrvForm = mmioFOURCC('K', 'T', 'R', 'V');
constexpr FOURCC kObjectPhysList = mmioFOURCC('p', 'h', 'y', 's');
constexpr FOURCC kDescriptionId = mmioFOURCC('I', 'S', 'B', 'J');
constexpr FOURCC kObjectChunkId = mmioFOURCC('o', 'b', 'j', 'c');
// Bounds the number of children visited, so that a walk over odd chunk sizes still ends.
constexpr int kMaxWalk = 100000;

// The first reason wins: a text an inner call already left in *error is not replaced by the more
// general one of its caller.
void FailObjectFile(std::string* error, std::string text) {
    if (error != nullptr && error->empty()) *error = std::move(text);
}

bool Ok(UINT r) { return r == MMSYSERR_NOERROR; }

// Keeps each media once, in the order of first use. An object without media adds nothing.
void AddSource(PhysicalProjectTable& sources, ProjektInfo* media) {
    if (media != nullptr && std::find(sources.begin(), sources.end(), media) == sources.end())
        sources.push_back(media);
}

// Header chunk, optional description and "SCOI" (when given), then "phys".
bool WriteFileStart(ProjektInfo* vip, plat::MmioFile& file, FOURCC headerId, const char* description,
                    const std::optional<SelectedObjectsInfo>& info, const PhysicalProjectTable& sources,
                    const std::string& path, std::string* error) {
    if (!WriteFileProjectHeaderChunk(file, headerId, BuildFileProjectHeader(vip))) {
        FailObjectFile(error, "Write error in file \n" + path + "\n");
        return false;
    }
    // The length includes the closing zero: "Intro" is written as 6 bytes. An empty description
    // writes no chunk at all.
    if (description != nullptr && description[0] != '\0' &&
        !Ok(file.WriteChunk(kDescriptionId, description, static_cast<int64_t>(std::strlen(description)) + 1))) {
        FailObjectFile(error, "Write error in file \n" + path + "\n");
        return false;
    }
    // Takes pass no info and so get no "SCOI"; its presence is what HasSelectedObjectsInfo looks
    // for.
    if (info) {
        const auto bytes = EncodeSelectedObjectsInfo(*info);
        if (!Ok(file.WriteChunk(kSelectedObjectsInfoId, bytes.data(), static_cast<int64_t>(bytes.size())))) {
            FailObjectFile(error, "Write error in file \n" + path + "\n");
            return false;
        }
    }
    return WritePhysicalList(sources, path, file, error) == 1;
}

// Bare pointers into the arrangement: a list of these holds only as long as no object or track is
// removed.
struct Saved {
    PlayListEntry* ple;
    SampleInfo* track;
    int32_t trackNumber;
};

// Every selected object, tracks from the first to the last, list order on each.
std::vector<Saved> CollectSelected(ProjektInfo* vip) {
    std::vector<Saved> out;
    // Counts every track, also those without a selected object, so it is the track's zero-based
    // place in the arrangement. The result is therefore sorted by track, and
    // SaveSelectedObjectsFile relies on that when it takes the block from the first and last
    // entry.
    int32_t number = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++number)
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if ((o->ple_Flags & PLE_SELECTED) != 0) out.push_back({o, t, number});
    return out;
}

// The file open for reading, descended into its "KTRV" form.
struct OpenForm {
    std::unique_ptr<plat::MmioFile> file;
    MMCKINFO form{};
    explicit OpenForm(const std::string& path) : file(plat::MmioFile::Open(path, MMIO_READ)) {
        if (file == nullptr) return;
        // Anything but a RIFF form of type "KTRV" drops the file again, so one test of the object
        // covers both a file that does not open and one of another kind.
        if (!Ok(file->Descend(&form, nullptr, 0)) || form.ckid != FOURCC_RIFF || form.fccType != kObjectKtrvForm)
            file.reset();
    }
    explicit operator bool() const { return file != nullptr; }
    // Calls visit(child) for each child of the form until it answers false.
    template <typename Visit>
    void Walk(Visit visit) {
        MMCKINFO child{};
        // Passing the form as parent keeps the search inside it; the loop ends when no further
        // child is found.
        for (int n = 0; n < kMaxWalk && Ok(file->Descend(&child, &form, 0)); ++n) {
            if (!visit(child)) return;
            // Ascending goes to the end of the child from wherever the visitor stopped reading, so
            // a visitor may read a part of it, or nothing. After an answer of false the position
            // is left as it is, and the walk is not resumed.
            if (!Ok(file->Ascend(&child, 0))) return;
        }
    }
};

// ReadFileProjectHeader passes over chunks with any other id, so a new kind of preset header has
// to be added here before its sample rate can be read.
bool IsKnownHeader(FOURCC id) {
    static constexpr FOURCC kIds[] = {
        mmioFOURCC('S', 'O', 'B', 'J'), mmioFOURCC('S', 'R', 'A', 'P'), mmioFOURCC('S', 'H', 'D', 'P'),
        mmioFOURCC('S', 'V', 'I', 'P'), mmioFOURCC('S', '3', 'F', 'X'), mmioFOURCC('M', 'A', 'F', 'X'),
        mmioFOURCC('S', 'A', 'F', 'X'), mmioFOURCC('S', 'C', 'F', 'X'), mmioFOURCC('S', 'I', 'F', 'X'),
        mmioFOURCC('S', 'T', 'F', 'X'), mmioFOURCC('t', 'r', 'n', 's')};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

struct FirstObject {
    int32_t startSample = 0;
    int32_t endSample = 0;
    std::string mediaPath;
};

// The first object record and the first media file of the file.
std::optional<FirstObject> ReadFirstObject(const std::string& path) {
    OpenForm f(path);
    if (!f) return std::nullopt;
    std::optional<FirstObject> found;
    // Held apart from the result because the writers put "phys" before the objects: when the media
    // is read there is usually no object to store it in yet.
    std::string media;
    bool haveObject = false, haveMedia = false;
    f.Walk([&](const MMCKINFO& child) {
        if (child.ckid != FOURCC_LIST) return true;
        MMCKINFO sub{};
        if (child.fccType == kObjectListType && !haveObject) {
            while (Ok(f.file->Descend(&sub, &child, 0))) {
                if (sub.ckid == kObjectChunkId) {
                    std::array<uint8_t, kFileObjectSize> b{};
                    int64_t got = 0;
                    // The two fields needed end at byte 16 (start at 8, end at 12), so a shorter
                    // record is refused, while one that is merely shorter than kFileObjectSize
                    // will do.
                    if (!file_fields::ReadChunkRecord(*f.file, sub, b.data(), kFileObjectSize, got) || got < 16)
                        return false;
                    found = FirstObject{file_fields::GetI32(b.data() + 8), file_fields::GetI32(b.data() + 12), {}};
                    haveObject = true;
                    // Leaves the record before the inner loop ends; the walk itself then ascends
                    // from the list.
                    f.file->Ascend(&sub, 0);
                    break;
                }
                if (!Ok(f.file->Ascend(&sub, 0))) return false;
            }
        } else if (child.fccType == kObjectPhysList && !haveMedia) {
            std::vector<FilePhysical> records;
            // An unreadable media list ends the walk. Where it stands before the objects, as the
            // writers place it, the file then counts as having no first object.
            if (!ReadPhysicalList(*f.file, child, records)) return false;
            if (!records.empty()) {
                const FilePhysical& r = records.front();
                media = r.folder.empty() ? r.fileName : r.folder + "/" + r.fileName;
                haveMedia = true;
            }
        }
        // Stops as soon as both are known. A file with an object but no media record is walked to
        // its end and still gives the object, with an empty media path.
        return !(haveObject && haveMedia);
    });
    if (found) found->mediaPath = media;
    return found;
}

}  // namespace

// Five 32-bit fields at offsets 0, 4, 8, 12 and 16 make up the 20 bytes. DecodeSelectedObjectsInfo
// reads the same offsets, so the two must change together.
std::array<uint8_t, kSelectedObjectsInfoSize> EncodeSelectedObjectsInfo(const SelectedObjectsInfo& info) {
    std::array<uint8_t, kSelectedObjectsInfoSize> b{};
    file_fields::PutI32(b.data(), info.soi_FirstTrack);
    file_fields::PutI32(b.data() + 4, info.soi_TrackCount);
    file_fields::PutI32(b.data() + 8, info.soi_Start);
    file_fields::PutI32(b.data() + 12, info.soi_End);
    file_fields::PutI32(b.data() + 16, info.soi_LinkNumber);
    return b;
}

SelectedObjectsInfo DecodeSelectedObjectsInfo(const uint8_t* data, size_t size) {
    // The zero fill decides what a short chunk means: 12 bytes give first track, track count and
    // start, while end and link number read as 0. Null data gives all zeros.
    std::array<uint8_t, kSelectedObjectsInfoSize> b{};
    if (data != nullptr) std::copy_n(data, std::min(size, b.size()), b.begin());
    return {file_fields::GetI32(b.data()), file_fields::GetI32(b.data() + 4), file_fields::GetI32(b.data() + 8),
            file_fields::GetI32(b.data() + 12), file_fields::GetI32(b.data() + 16)};
}

int SaveObjectsFile(ProjektInfo* vip, const std::vector<std::pair<PlayListEntry*, SampleInfo*>>& objects,
                    FOURCC headerId, uint32_t writerFlags, const char* description, const std::string& path,
                    plat::MmioFile& file, std::string* error) {
    if (vip == nullptr || objects.empty()) return 0;
    PhysicalProjectTable sources;
    for (const auto& o : objects) AddSource(sources, o.first->ple_Projekt);
    // Index and "phys" list are made from the same table; its order must not change between here
    // and the writing of the list.
    const ObjectWriteIndex index(sources, vip);
    MMCKINFO form{};
    form.fccType = kObjectKtrvForm;
    // Opens the form that all later chunks go into. Its size is only settled by the Ascend at the
    // end, so a return before that leaves an unfinished file, which the caller must discard.
    if (!Ok(file.CreateChunk(&form, MMIO_CREATERIFF))) {
        FailObjectFile(error, "Write error in file \n" + path + "\n");
        return 0;
    }
    // A take shows its object's picture in the media browser.
    if (headerId == kObjectFileHeaderId && !WriteTakeThumbnail(file, objects.front().first)) {
        FailObjectFile(error, "Write error in file \n" + path + "\n");
        return 0;
    }
    if (!WriteFileStart(vip, file, headerId, description, std::nullopt, sources, path, error)) return 0;
    // Every object gets the same writer flags here, unlike in SaveSelectedObjectsFile, where one
    // flag is kept for the leader.
    for (const auto& o : objects)
        if (SaveObjectInFile(vip, o.second, o.first, path, file, writerFlags, index, error) != 1) return 0;
    if (!Ok(file.Ascend(&form, 0))) {
        FailObjectFile(error, "Write error in file \n" + path + "\n");
        return 0;
    }
    return 1;
}

int SaveObjectFile(ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple, const std::string& path,
                   plat::MmioFile& file, std::string* error) {
    if (vip == nullptr || ple == nullptr) return 0;
    // The object itself goes first and its partner second. The order matters to readers:
    // ReadFirstObject reports the first list, and the thumbnail is made from the first object.
    std::vector<std::pair<PlayListEntry*, SampleInfo*>> objects = {{ple, track}};
    PlayListEntry* partner = FindAudioPartner(vip, ple);
    // A partner is added only when its track is found in this arrangement, since the writer needs
    // the track with the object.
    if (SampleInfo* partnerTrack = partner != nullptr ? FindTrackOfObjectIn(vip, partner) : nullptr)
        objects.emplace_back(partner, partnerTrack);
    return SaveObjectsFile(vip, objects, kObjectFileHeaderId, 0, nullptr, path, file, error);
}

int SaveSelectedObjectsFile(ProjektInfo* vip, const std::string& path, plat::MmioFile& file, FOURCC headerId,
                            uint32_t writerFlags, const char* description, std::string* error) {
    if (vip == nullptr) return 0;
    const std::vector<Saved> saved = CollectSelected(vip);
    if (saved.empty()) return 0;
    std::vector<PlayListEntry*> objects;
    for (const Saved& s : saved) objects.push_back(s.ple);
    PlayListEntry* focus = ObjectQueryServices().GetFocusObject(vip);
    // A focus object that is not selected is not part of the file and so cannot lead it; the first
    // selected object takes its place.
    if (std::find(objects.begin(), objects.end(), focus) == objects.end()) focus = objects.front();
    // Linking changes the live objects, and it has to come before the writing: the link number
    // goes into "SCOI", and ple_LinkMaster is read for each object below. A 0 ends the save before
    // anything is written.
    const int32_t link = LinkObjects(objects.data(), static_cast<int32_t>(objects.size()), focus);
    if (link == 0) return 0;
    SelectedObjectsInfo info;
    info.soi_FirstTrack = saved.front().trackNumber;
    // Objects on tracks 2 to 5 give 5 - 2 + 1 = 4, whether or not the tracks between hold a
    // selected object.
    info.soi_TrackCount = saved.back().trackNumber - saved.front().trackNumber + 1;
    // Starting values for the minimum and maximum below: objects at 1000 to 5000 and 3000 to 9000
    // give a start of 1000 and an end of 9000.
    info.soi_Start = INT32_MAX;
    info.soi_End = 0;
    info.soi_LinkNumber = link;
    PhysicalProjectTable sources;
    for (const Saved& s : saved) {
        info.soi_Start = std::min(info.soi_Start, s.ple->ple_StartZeit);
        info.soi_End = std::max(info.soi_End, s.ple->ple_EndZeit);
        AddSource(sources, s.ple->ple_Projekt);
    }
    // The table in the program's order of media, as the project writer keeps it.
    PhysicalProjectTable ordered;
    // Walks the arrangement's media and keeps those the selection uses, so the order comes from
    // CollectUsedSources and not from the order of the objects.
    for (ProjektInfo* pi : CollectUsedSources(vip))
        if (std::find(sources.begin(), sources.end(), pi) != sources.end()) ordered.push_back(pi);
    const ObjectWriteIndex index(ordered, vip);
    MMCKINFO form{};
    form.fccType = kObjectKtrvForm;
    if (!Ok(file.CreateChunk(&form, MMIO_CREATERIFF))) {
        FailObjectFile(error, "Write error in file \n" + path + "\n");
        return 0;
    }
    if (!WriteFileStart(vip, file, headerId, description, info, ordered, path, error)) return 0;
    for (const Saved& s : saved) {
        // SOF_STRIP_MIX reaches the leader only; for every other object it is masked out, even
        // when the caller asked for it.
        const uint32_t flags = s.ple->ple_LinkMaster == 1 ? writerFlags : writerFlags & ~SOF_STRIP_MIX;
        if (SaveObjectInFile(vip, s.track, s.ple, path, file, flags, index, error) != 1) return 0;
    }
    if (!Ok(file.Ascend(&form, 0))) {
        FailObjectFile(error, "Write error in file \n" + path + "\n");
        return 0;
    }
    return 1;
}

bool WriteObjectFileAt(ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple, const std::string& path,
                       std::string* error) {
    if (vip == nullptr || ple == nullptr) return false;
    // The callback fills whichever file the temporary writer hands it, while `path` stays the
    // final name, which is the one that appears in error texts.
    return WriteFileThroughTemp(
        path, [&](plat::MmioFile& f) { return SaveObjectFile(vip, track, ple, path, f, error); }, error);
}

bool WriteSelectedObjectsFileAt(ProjektInfo* vip, const std::string& path, FOURCC headerId, uint32_t writerFlags,
                                const char* description, std::string* error) {
    // Checked ahead of the temporary file, because SaveSelectedObjectsFile answers 0 for an empty
    // selection without giving a reason.
    if (vip == nullptr || CollectSelected(vip).empty()) {
        FailObjectFile(error, "No objects are selected.\n");
        return false;
    }
    return WriteFileThroughTemp(
        path,
        [&](plat::MmioFile& f) {
            return SaveSelectedObjectsFile(vip, path, f, headerId, writerFlags, description, error);
        },
        error);
}

int SaveSelectedObjectsAsEffectFile(ProjektInfo* vip, FOURCC headerId, const std::string& extension, long filterId,
                                    const char* defaultName, const std::string& folder, std::string* written) {
    constexpr long kStringSaveObjects = 172;
    constexpr long kStringFileExists = 1642;
    constexpr long kStringOverwrite = 1643;
    constexpr long kStringCancel = 1583;
    constexpr int32_t kIconExclamation = 0x30;
    if (vip == nullptr) return 0;
    std::string path;
    if (ProjektSaveServices().ShowFileDialogById(path, kStringSaveObjects, folder,
                                                 defaultName != nullptr ? defaultName : "", filterId,
                                                 kFileDialogSave) != 1 ||
        path.empty())
        return 0;
    // With ".cfx", "Intro" becomes "Intro.cfx", "Intro.CFX" stays, and "Intro.tak" becomes
    // "Intro.tak.cfx". The length test comes first so that the subtraction for substr cannot go
    // below zero.
    if (!extension.empty() &&
        (path.size() < extension.size() ||
         !plat::EqualsNoCase(path.substr(path.size() - extension.size()), extension)))
        path += extension;
    // Asked only now because the name with its extension added is the one that will be
    // overwritten.
    if (std::filesystem::exists(path)) {
        // The name is put in as text: a '%' in it is not a format.
        std::string text = LoadStringLogged(kStringFileExists);
        const size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, path);
        if (AskTwoButtonsSecondDefault(text.c_str(), kStringOverwrite, kStringCancel, kIconExclamation) != 1) return 0;
    }
    std::string error;
    if (!WriteSelectedObjectsFileAt(vip, path, headerId, 0, nullptr, &error)) {
        TraceLevel(4, "SaveSelectedObjectsAsEffectFile: %s", error.c_str());
        return 0;
    }
    if (written != nullptr) *written = path;
    return 1;
}

namespace {

constexpr uint32_t kTakeMaterial = 0x10 | 0x8000 | 0x10000;
constexpr uint32_t kAudioMaterial = 0x23;
// Covers kAudioMaterial and all of kTakeMaterial except 0x10000. An object whose material is
// 0x10000 alone therefore passes SavedAsTake but is turned down when the takes are written.
constexpr uint32_t kOwnFileMaterial = 0x33 | 0x8000;
constexpr int kTakesFolder = 4;

// A kTakeMaterial bit decides at once, partner or not. Audio alone needs the lookup: with material
// 0x1 and a video partner the answer is false, because the partner's take already carries it.
bool SavedAsTake(ProjektInfo* vip, PlayListEntry* o) {
    const uint32_t material = ObjectMaterial(o);
    return (material & kTakeMaterial) != 0 ||
           ((material & kAudioMaterial) != 0 && FindVideoPartner(vip, o) == nullptr);
}

// The name without folder and extension, so "clips/a.wav" gives "a". Empty without media, and the
// caller then skips the object unless it has a name of its own.
std::string SourceName(const PlayListEntry* o) {
    const ProjektInfo* media = o->ple_Projekt;
    if (media == nullptr) return {};
    const char* source = media->pi_SourceFileName[0] != '\0' ? media->pi_SourceFileName : media->pi_FileName;
    return std::filesystem::path(source).stem().string();
}

}  // namespace

int32_t CountObjectsToSaveAsTakes(ProjektInfo* vip) {
    if (vip == nullptr) return 0;
    int32_t count = 0;
    for (const Saved& s : CollectSelected(vip))
        if (SavedAsTake(vip, s.ple)) ++count;
    return count;
}

int SaveSelectedObjectsAsTakes(ProjektInfo* vip, const std::string& folder, bool deselect,
                               std::vector<std::string>* written) {
    if (vip == nullptr) return 0;
    std::vector<Saved> marked;
    for (const Saved& s : CollectSelected(vip)) {
        // Audio left out because of its video partner stays selected even with `deselect`; only
        // objects without any audio material lose their selection here.
        if (SavedAsTake(vip, s.ple))
            marked.push_back(s);
        else if (deselect && (ObjectMaterial(s.ple) & kAudioMaterial) == 0)
            s.ple->ple_Flags &= ~PLE_SELECTED;
    }
    const std::string takes = folder.empty() ? ProjectLookupServices().GetFolderByType(kTakesFolder, vip) : folder;
    int result = 0;
    for (const Saved& s : marked) {
        if ((ObjectMaterial(s.ple) & kOwnFileMaterial) == 0) {
            TraceLevel(4, "SaveSelectedObjectsAsTakes: title presets are not available here\n");
            continue;
        }
        std::string name = folder.empty() ? std::string(s.ple->ple_Name) : std::string();
        if (name.empty()) name = SourceName(s.ple);
        if (takes.empty() || name.empty()) continue;
        std::string path;
        // The name is chosen right before each write, so a second object of the same name finds
        // the first one's file in place and gets another number.
        if (!MakeNumberedTakFileName(path, (std::filesystem::path(takes) / (name + ".tak")).string())) continue;
        // A take that fails does not stop the others, and its path is not reported.
        if (WriteObjectFileAt(vip, s.track, s.ple, path)) {
            result = 1;
            if (written != nullptr) written->push_back(path);
        }
    }
    return result;
}

bool ReadFileProjectHeader(const std::string& path, FileProjectHeader& header) {
    OpenForm f(path);
    if (!f) return false;
    bool read = false;
    f.Walk([&](const MMCKINFO& child) {
        // An empty chunk of a known kind is passed over, and the search goes on to the next one.
        if (child.ckid == FOURCC_LIST || !IsKnownHeader(child.ckid) || f.file->ChunkSize64(child) == 0) return true;
        // Read into a copy that starts from the caller's values: a failed read leaves the caller's
        // header as it was.
        FileProjectHeader h = header;
        if (!ReadFileProjectHeaderChunk(*f.file, child, h)) return false;
        header = h;
        read = true;
        return false;
    });
    return read;
}

int32_t GetFileSampleRate(const std::string& path) {
    FileProjectHeader h = DefaultFileProjectHeader(IsNtscCountry());
    return ReadFileProjectHeader(path, h) ? h.fph_Periods : -1;
}

bool HasSelectedObjectsInfo(const std::string& path) {
    OpenForm f(path);
    bool found = false;
    // The assignment inside the return both records the hit and ends the walk on it.
    if (f) f.Walk([&](const MMCKINFO& child) { return !(found = child.ckid == kSelectedObjectsInfoId); });
    return found;
}

bool ReadSelectedObjectsInfo(const std::string& path, SelectedObjectsInfo& info) {
    OpenForm f(path);
    if (!f) return false;
    bool read = false;
    f.Walk([&](const MMCKINFO& child) {
        if (child.ckid != kSelectedObjectsInfoId) return true;
        std::array<uint8_t, kSelectedObjectsInfoSize> b{};
        int64_t got = 0;
        if (file_fields::ReadChunkRecord(*f.file, child, b.data(), static_cast<int64_t>(b.size()), got)) {
            // Decodes only the bytes that were really read, so fields past the end of a short
            // chunk become 0.
            info = DecodeSelectedObjectsInfo(b.data(), static_cast<size_t>(got));
            read = true;
        }
        // Only the first "SCOI" counts, even when it could not be read.
        return false;
    });
    return read;
}

int32_t GetSelectedObjectsTrackCount(const std::string& path) {
    SelectedObjectsInfo info;
    return ReadSelectedObjectsInfo(path, info) ? info.soi_TrackCount : 0;
}

int32_t CountObjectLists(const std::string& path) {
    OpenForm f(path);
    int32_t count = 0;
    if (f)
        f.Walk([&](const MMCKINFO& child) {
            if (child.ckid == FOURCC_LIST && child.fccType == kObjectListType) ++count;
            return true;
        });
    return count;
}

bool IsTitleObjectFile(const std::string& path) {
    constexpr int16_t kTitleMedia = 5;
    static std::mutex lock;
    static std::string lastPath;
    static bool lastAnswer = false;
    // Tested before the lock, so a path of another kind neither waits nor replaces the remembered
    // answer.
    if (!plat::EndsWithNoCase(path, ".TAK")) return false;
    {
        // The lock covers the remembered answer, not the reading of the file. Two threads may read
        // at the same time, and the one that finishes last is remembered.
        std::lock_guard<std::mutex> hold(lock);
        if (!lastPath.empty() && plat::EqualsNoCase(lastPath, path)) return lastAnswer;
    }
    bool title = false;
    OpenForm f(path);
    if (f)
        f.Walk([&](const MMCKINFO& child) {
            if (child.ckid != FOURCC_LIST || child.fccType != kObjectPhysList) return true;
            std::vector<FilePhysical> records;
            if (!ReadPhysicalList(*f.file, child, records)) return false;
            title = std::any_of(records.begin(), records.end(),
                                [](const FilePhysical& r) { return r.mediaKind == kTitleMedia; });
            // Without a title so far the walk goes on, in case a further "phys" list follows.
            return !title;
        });
    std::lock_guard<std::mutex> hold(lock);
    lastPath = path;
    lastAnswer = title;
    return title;
}

bool ReadFileThumbnail(const std::string& path, FileThumbnail& out) {
    constexpr FOURCC kHeaderId = mmioFOURCC('t', 'm', 'b', 'i'), kPixelsId = mmioFOURCC('t', 'm', 'b', 'd');
    constexpr size_t kBitmapHeaderSize = 40;
    OpenForm f(path);
    if (!f) return false;
    std::optional<FileThumbnail> header;
    bool read = false;
    f.Walk([&](const MMCKINFO& child) {
        if (child.ckid == kHeaderId) {
            std::array<uint8_t, kBitmapHeaderSize> b{};
            int64_t got = 0;
            // 16 bytes reach just past the bit count (two bytes at offset 14), the last field used
            // here.
            if (!file_fields::ReadChunkRecord(*f.file, child, b.data(), static_cast<int64_t>(b.size()), got) ||
                got < 16)
                return false;
            FileThumbnail t;
            t.width = file_fields::GetI32(b.data() + 4);
            t.height = std::abs(file_fields::GetI32(b.data() + 8));
            t.bitCount = file_fields::GetI16(b.data() + 14);
            header = t;
            return true;
        }
        // Pixels found before a header are passed over, since nothing yet tells their size.
        if (child.ckid != kPixelsId || !header) return true;
        const FileThumbnail& t = *header;
        if (t.width <= 0 || t.height <= 0 || (t.bitCount != 8 && t.bitCount != 16 && t.bitCount != 24 && t.bitCount != 32))
            return false;
        // Rounds each row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) /
        // 32 = 4 words, so 16 bytes, and 3 rows take 48. The 64-bit arithmetic keeps a large width
        // from overflowing.
        const int64_t stride = ((static_cast<int64_t>(t.width) * t.bitCount + 31) / 32) * 4;
        const int64_t bytes = stride * t.height;
        // The chunk must hold the picture: a header's size never allocates beyond it.
        if (bytes > f.file->ChunkSize64(child)) return false;
        // Filled aside and moved out only after a complete read, so `out` is untouched when the
        // pixels are cut short.
        FileThumbnail picture = t;
        picture.pixels.resize(static_cast<size_t>(bytes));
        if (f.file->Read(picture.pixels.data(), bytes) != bytes) return false;
        out = std::move(picture);
        read = true;
        return false;
    });
    return read;
}

bool GetObjectFileLength(const std::string& path, int64_t& length) {
    const std::optional<FirstObject> first = ReadFirstObject(path);
    if (!first) return false;
    // Widened before subtracting, so the difference of two 32-bit positions cannot overflow; 1000
    // to 5000 gives 4000.
    length = static_cast<int64_t>(first->endSample) - first->startSample;
    return true;
}

bool GetObjectFileRange(const std::string& path, std::string& mediaPath, int32_t& start, int32_t& end) {
    const std::optional<FirstObject> first = ReadFirstObject(path);
    if (!first) return false;
    // May be empty although the answer is true: a file can hold an object without naming any
    // media.
    mediaPath = first->mediaPath;
    start = first->startSample;
    end = first->endSample;
    return true;
}
