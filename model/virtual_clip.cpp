// The virtual clip: its project, its references, and loading material into it.

#include "model/virtual_clip.h"

#include <climits>
#include <cstdio>
#include <set>
#include <vector>

#include "core/node_list.h"
#include "core/round_to_int.h"
#include "model/add_file_log.h"
#include "model/arranger_services.h"
#include "model/load_file_as_object.h"
#include "model/load_file_as_object_deps.h"
#include "model/media_loader.h"
#include "model/object_queries.h"
#include "model/play_list_entry.h"
#include "model/program_settings.h"
#include "model/project_lookup.h"
#include "model/projekt_info.h"
#include "model/sample_base.h"
#include "model/sample_info.h"
#include "model/soundtrack_attach.h"
#include "model/virtual_clip_deps.h"
#include "platform/base/guid.h"

namespace {

// Loads into a clip always add these load flags.
constexpr uint32_t kClipLoadFlags = 0x20000045;
constexpr int32_t kClipCreationMode = 2;
// Insertion options of a source range made into clip objects.
constexpr uint32_t kRangeObjectOptions = 32805;

// Numbers the clip names within the process; atomic, so threads making names at the same time
// still get different numbers.
std::atomic<uint32_t> g_clipCounter{0};

// The media projects the clip's objects play.
std::set<ProjektInfo*> MediaOf(ProjektInfo* clip) {
    std::set<ProjektInfo*> media;
    for (auto* t = ListFirstAs<SampleInfo>(&clip->pi_SampleInfoList); t != nullptr;
         t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o)) {
            if (o->ple_Projekt != nullptr) media.insert(o->ple_Projekt);
        }
    }
    return media;
}

// A media project that only the clip used (and that shows nowhere) is
// closed with it, so that a failed insert leaves no file open.
void CloseMediaNoLongerUsed(const std::set<ProjektInfo*>& media) {
    for (ProjektInfo* pi : media) {
        // A project stays open when it is no wave project, has a view, or is still found in use by
        // a virtual project. Because of that search the clip itself has to be closed before this
        // runs.
        if (!IsWaveProjekt(pi) || pi->pi_View != nullptr || FindVirtualProjektUsing(pi) != nullptr)
            continue;
        bool used = false;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr;
             si = ListNextAs(si))
            used = used || si->si_Users > 0;
        if (used) continue;
        // The root must not go on pointing at a project that is about to be closed.
        if (SampleBase* root = GetSampleBase();
            root != nullptr && root->sb_CurrentWaveProjekt == pi)
            root->sb_CurrentWaveProjekt = nullptr;
        ForgetLoaderState(pi);
        CloseProjekt(pi);
    }
}

}  // namespace

std::string MakeClipProjectName() {
    const uint32_t number = g_clipCounter.fetch_add(1);
    const GUID guid = plat::NewGuid();
    char name[128];
    // Without a fresh GUID a fixed one stands in, and the counter alone tells the names of this
    // process apart.
    if (guid == GUID_NULL) {
        std::snprintf(name, sizeof name,
                      "vi\xC3\xB1t_cl\xC3\xB6p_{34192519-BBC7-4aec-AEAD-76BA5ED783C1}_#%08lx.prv",
                      static_cast<unsigned long>(number));
    } else {
        std::string text = plat::GuidToString(guid);
        // The format adds its own braces, so those around the text are taken off first.
        if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
            text = text.substr(1, text.size() - 2);
        std::snprintf(name, sizeof name, "vi\xC3\xB1t_cl\xC3\xB6p_{%s}_#%08lX.prv", text.c_str(),
                      static_cast<unsigned long>(number));
    }
    return name;
}

ProjektInfo* CVirtClip::GetClipProject() {
    // The project is made on first need and then kept. When creation fails m_clip stays null, so a
    // later call tries again under a new name.
    if (m_clip != nullptr) return m_clip;
    const std::string name = MakeClipProjectName();
    m_clip = CreateProjektLike(name.c_str(), m_template);
    if (m_clip != nullptr) m_clip->pi_DrawMode = ProgramSettingsSnapshot().DrawMode;
    return m_clip;
}

void CVirtClip::Close() {
    if (m_clip != nullptr) {
        ProjektInfo* clip = m_clip;
        // Name and media are copied out first because the clip and its objects cannot be read
        // after CloseProjekt.
        const std::string name = clip->pi_FileName;
        const std::set<ProjektInfo*> media = MediaOf(clip);
        m_clip = nullptr;
        CloseProjekt(clip);
        // CloseProjekt returns nothing, so a lookup by name tells whether the clip is gone. If it
        // still exists its objects may play the media, which are then left open.
        if (FindLoadedProjektByName(name.c_str(), kLookupVirtualProjekte) != nullptr)
            INSERT_MODE_LOG("%s(%ld) CVirtClip::Close:  ERROR unable to close clip VIP\n");
        else
            CloseMediaNoLongerUsed(media);
    }
    m_refCount.store(0);
}

void CVirtClip::AddRef() { m_refCount.fetch_add(1); }

void CVirtClip::Release() {
    // fetch_sub gives the count before the subtraction: 2 leaves one user and the clip open, 1 was
    // the last and closes it. Lower values close as well, and Close sets the count back to 0.
    if (m_refCount.fetch_sub(1) <= 1) Close();
}

int32_t CVirtClip::GetLength() {
    if (m_clip == nullptr) return 0;
    // Measured from the first object, not from time 0: objects from 1000 to 5000 give 4000.
    return GetEndOfLastObject(m_clip, 0) - GetStartOfFirstObject(m_clip);
}

int32_t CVirtClip::GetTrackSpan() {
    int32_t first = 0;
    int32_t last = 0;
    if (m_clip == nullptr || GetUsedTrackRange(m_clip, &first, &last) != S_OK) return 0;
    return last - first + 1;
}

PlayListEntry* CVirtClip::LoadFile(const char* path, int32_t position, int32_t track,
                                   uint32_t loadFlags, uint32_t fileLoadFlags) {
    ProjektInfo* clip = GetClipProject();
    if (clip == nullptr) return nullptr;
    PlayListEntry* ple = LoadFileAsObject(path, path, track, position, clip, kClipCreationMode, 1,
                                          0, loadFlags | fileLoadFlags | kClipLoadFlags, -1);
    // A successful load leaves one reference to be given back with Release; a failed one leaves
    // the count alone.
    if (ple != nullptr) AddRef();
    return ple;
}

namespace {

// The object ends where the material sample `end` is.
void CutObjectEnd(PlayListEntry* ple, int32_t end) {
    const int32_t delta = end - ple->ple_EndSample;
    ple->ple_EndSample += delta;
    ple->ple_OrigEndSample += delta;
    ple->ple_EndZeit += delta;
    ple->ple_TempEndZeit += delta;
}

// The object begins with the material sample `start`, its start staying in place.
void CutObjectMediaStart(PlayListEntry* ple, int32_t start) {
    // The start time is kept, so dropping material at the front makes the object end earlier.
    // Cutting 200 samples from an object at 5000 to 6000 leaves it at 5000 to 5800.
    const int32_t delta = start - ple->ple_StartSample;
    ple->ple_StartSample += delta;
    ple->ple_OrigStartSample += delta;
    ple->ple_EndZeit -= delta;
    ple->ple_TempEndZeit -= delta;
}

void CutToMaterial(PlayListEntry* ple, int32_t start, int32_t end) {
    // The end is cut first, and the start is then checked against the new end. Material 0 to 1000
    // at time 5000 to 6000, cut to 200 and 600, first ends at 5600 and then at 5400, a length of
    // 400. An end of -1 or one outside the material changes nothing.
    if (end > 0 && end < ple->ple_EndSample && end > ple->ple_StartSample) CutObjectEnd(ple, end);
    if (start > ple->ple_StartSample && start < ple->ple_EndSample) CutObjectMediaStart(ple, start);
}

}  // namespace

HRESULT CVirtClip::AddFile(const FileToAdd& file, int32_t position, int32_t track,
                           uint32_t loadFlags) {
    // -1 stands for a bound not given; the order is checked only when both are there, and before
    // anything is loaded.
    if (file.start != -1 && file.end != -1 && file.end <= file.start) return E_INVALIDARG;
    PlayListEntry* ple = LoadFile(file.path.c_str(), position, track, loadFlags, file.loadFlags);
    if (ple == nullptr) return E_FAIL;
    CutToMaterial(ple, file.start, file.end);
    return S_OK;
}

HRESULT CVirtClip::AddFiles(std::span<const std::string> paths) {
    if (paths.empty()) return E_INVALIDARG;
    ProjektInfo* clip = GetClipProject();
    if (clip == nullptr) return E_FAIL;
    // This reference keeps the clip alive through the loop. A successful LoadFile adds one and the
    // Release below takes it back, so without it the first Release could reach 0 and close the
    // clip with the file just added. The whole call adds one reference, however many files it
    // loads.
    AddRef();
    if (CountEnabledObjects(clip) > 0)
        INSERT_MODE_LOG("%s(%ld) CVirtClip::AddFiles:  WARNING clipboard VIP is not empty\n");
    int loaded = 0;
    int failed = 0;
    for (const std::string& path : paths) {
        PlayListEntry* ple = LoadFile(path.c_str(), INT_MAX, 0, 0, 0);
        if (ple == nullptr) {
            ++failed;
            continue;
        }
        INSERT_MODE_LOG(
            "%s(%ld) CVirtClip::AddFiles:  INFO added file %s to clip at pos %ld on track %ld\n",
            path.c_str(), static_cast<long>(ple->ple_StartZeit),
            static_cast<long>(FindTrackIndexOfObject(clip, ple)));
        Release();
        ++loaded;
    }
    // S_FALSE reports a partial load, such as two files out of three.
    if (loaded == 0) return E_FAIL;
    return failed > 0 ? S_FALSE : S_OK;
}

HRESULT CVirtClip::AddFilesToClip(const SourceRange& range) {
    if (range.project == nullptr) return E_INVALIDARG;
    ProjektInfo* clip = GetClipProject();
    if (clip == nullptr) return E_FAIL;
    AddRef();
    if (CountEnabledObjects(clip) > 0)
        INSERT_MODE_LOG(
            "%s(%ld) CInsertFileIntoArrangementAsRange::AddFilesToClip:  WARNING clipboard VIP is "
            "not empty\n");
    PlayListEntry* first = CreateObjectFromLoadedProject(range.project, 0, INT_MAX, clip,
                                                         kClipCreationMode, 0, kRangeObjectOptions);
    if (first == nullptr) return E_FAIL;
    PlayListEntry* second = nullptr;
    if (range.second != nullptr) {
        // The first object was requested at INT_MAX, so its real start is read back to place the
        // second at the same time on track 1.
        second = CreateObjectFromLoadedProject(range.second, 1, first->ple_StartZeit, clip,
                                               kClipCreationMode, 0, kRangeObjectOptions);
        if (second != nullptr) {
            // One number is fetched for both objects, which ties them together; their previous
            // numbers are kept in ple_SavedGroupNumber.
            const int32_t group = GetFreeGroupNumber();
            for (PlayListEntry* ple : {first, second}) {
                ple->ple_SavedGroupNumber = ple->ple_GroupNumber;
                ple->ple_GroupNumber = group;
            }
        }
    }
    CutToMaterial(first, range.start, range.end);
    if (second != nullptr) {
        // The sound starts with the same moment of the source as the picture
        // (at its own rate), and is then trimmed to the picture as its soundtrack.
        const ProjektInfo* picture = first->ple_Projekt;
        // With pi_Periods of 48000 for the picture and 44100 for the sound the ratio is 0.91875,
        // so a range start of 48000 becomes 44100 in the sound. Without a usable picture value the
        // start is taken over unchanged.
        const double ratio =
            picture != nullptr && picture->pi_Periods > 0
                ? static_cast<double>(range.second->pi_Periods) / picture->pi_Periods
                : 1.0;
        if (range.start > 0) CutToMaterial(second, RoundToInt(range.start * ratio, 0.5), -1);
        PlayListEntry* videos[1] = {first};
        AttachSoundtrackToVideoObjects(clip, videos, 1, second, nullptr, true);
    }
    return range.second == nullptr || second != nullptr ? S_OK : E_FAIL;
}

HRESULT CVirtClip::AddProjects(std::span<ProjektInfo* const> projects) {
    if (projects.empty()) return E_INVALIDARG;
    ProjektInfo* clip = GetClipProject();
    AddRef();
    if (clip == nullptr || CountEnabledObjects(clip) > 0) return E_FAIL;
    int pasted = 0;
    for (ProjektInfo* source : projects) {
        if (source == nullptr || source == clip || !IsVirtualProjekt(source)) continue;
        int32_t from = source->pi_RangeInfo.ri_Left;
        int32_t to = source->pi_RangeInfo.ri_Right;
        // An empty or reversed range means the whole project, from 0 to the end of its last
        // object.
        if (to <= from) {
            from = 0;
            to = GetEndOfLastObject(source, 0);
        }
        // The range's material goes behind what the clip holds already.
        const int64_t shift =
            static_cast<int64_t>(CountEnabledObjects(clip) > 0 ? GetEndOfLastObject(clip, 0) : 0) -
            from;
        bool any = false;
        // Tracks are paired by position; source tracks beyond the clip's last one are left out.
        auto* target = ListFirstAs<SampleInfo>(&clip->pi_SampleInfoList);
        for (auto* track = ListFirstAs<SampleInfo>(&source->pi_SampleInfoList);
             track != nullptr && target != nullptr;
             track = ListNextAs(track), target = ListNextAs(target)) {
            for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
                 o = ListNextAs(o)) {
                // Touching the range is not enough: with a range of 1000 to 3000, an object ending
                // at 1000 or starting at 3000 is left out.
                if (o->ple_EndZeit <= from || o->ple_StartZeit >= to) continue;
                if (static_cast<int64_t>(o->ple_EndZeit) + shift > INT_MAX ||
                    o->ple_StartZeit + shift < 0)
                    continue;
                PlayListEntry* copy = DuplicatePlayListEntry(o);
                if (copy == nullptr) continue;
                // Only the part inside the range is copied.
                if (copy->ple_StartZeit < from) {
                    const int32_t cut = from - copy->ple_StartZeit;
                    copy->ple_StartSample += cut;
                    copy->ple_OrigStartSample += cut;
                    copy->ple_StartZeit = from;
                }
                // Has to run before the shift, since the range is in source times. For a range end
                // of 3000, an object ending at 3500 with ple_EndSample 3000 is cut to sample 2500.
                if (copy->ple_EndZeit > to)
                    CutObjectEnd(copy, copy->ple_EndSample - (copy->ple_EndZeit - to));
                copy->ple_StartZeit = static_cast<int32_t>(copy->ple_StartZeit + shift);
                copy->ple_EndZeit = static_cast<int32_t>(copy->ple_EndZeit + shift);
                copy->ple_TempEndZeit = static_cast<int32_t>(copy->ple_TempEndZeit + shift);
                copy->ple_Flags &= ~PLE_SELECTED;
                InsertObjectSorted(copy, target, true);
                any = true;
            }
        }
        if (any) ++pasted;
    }
    return pasted > 0 ? S_OK : E_FAIL;
}
