// The virtual clip: its project, its references, and loading material into it.

#include "model/import/virtual_clip.h"

#include <climits>
#include <cstdio>
#include <set>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/media_tempo_state.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/editing/track_object_copy.h"
#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_stand_ins.h"
#include "model/import/virtual_clip_stand_ins.h"
#include "model/objects/object_queries.h"
#include "model/placement/add_file_log.h"
#include "model/records/program_settings.h"
#include "model/soundtracks/soundtrack_attach.h"
#include "platform/base/guid.h"

namespace {

// Loads into a clip always add these load flags.
constexpr uint32_t kClipLoadFlags = 0x20000045;
constexpr int32_t kClipCreationMode = 2;
// Insertion options of a source range made into clip objects.
constexpr uint32_t kRangeObjectOptions = 32805;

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
        if (!IsWaveProjekt(pi) || pi->pi_View != nullptr || FindVirtualProjektUsing(pi) != nullptr)
            continue;
        bool used = false;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr;
             si = ListNextAs(si))
            used = used || si->si_Users > 0;
        if (used) continue;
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
    if (guid == GUID_NULL) {
        std::snprintf(name, sizeof name,
                      "vi\xC3\xB1t_cl\xC3\xB6p_{34192519-BBC7-4aec-AEAD-76BA5ED783C1}_#%08lx.prv",
                      static_cast<unsigned long>(number));
    } else {
        std::string text = plat::GuidToString(guid);
        if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
            text = text.substr(1, text.size() - 2);
        std::snprintf(name, sizeof name, "vi\xC3\xB1t_cl\xC3\xB6p_{%s}_#%08lX.prv", text.c_str(),
                      static_cast<unsigned long>(number));
    }
    return name;
}

ProjektInfo* CVirtClip::GetClipProject() {
    if (m_clip != nullptr) return m_clip;
    const std::string name = MakeClipProjectName();
    m_clip = CreateProjektLike(name.c_str(), m_template);
    if (m_clip != nullptr) m_clip->pi_DrawMode = ProgramSettingsSnapshot().DrawMode;
    return m_clip;
}

void CVirtClip::Close() {
    if (m_clip != nullptr) {
        ProjektInfo* clip = m_clip;
        const std::string name = clip->pi_FileName;
        const std::set<ProjektInfo*> media = MediaOf(clip);
        m_clip = nullptr;
        CloseProjekt(clip);
        if (FindLoadedProjektByName(name.c_str(), kLookupVirtualProjekte) != nullptr)
            INSERT_MODE_LOG("%s(%ld) CVirtClip::Close:  ERROR unable to close clip VIP\n");
        else
            CloseMediaNoLongerUsed(media);
    }
    m_refCount.store(0);
}

void CVirtClip::AddRef() { m_refCount.fetch_add(1); }

void CVirtClip::Release() {
    if (m_refCount.fetch_sub(1) <= 1) Close();
}

int32_t CVirtClip::GetLength() {
    if (m_clip == nullptr) return 0;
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
    if (ple != nullptr) AddRef();
    return ple;
}

namespace {

// Tracks with this flag are locked: range copies leave them out.
constexpr uint32_t kTrackLocked = 0x40;
// Moves of objects in the clip take their group along.
constexpr uint32_t kClipMoveFlags = kMoveObjectMode;

// Cuts the object to the material [start, end) of its media positions; a
// start of -1 or outside the material keeps the material start, an end of -1
// or outside it the material end. The cuts go through the move engine, so
// the objects grouped with it (a video's soundtrack) are cut with it and a
// stretched object's media follows at its own rate.
void CutToMaterial(ProjektInfo* clip, PlayListEntry* ple, int32_t start, int32_t end) {
    const int32_t last = end > 0 && end < ple->ple_EndSample ? end : ple->ple_EndSample;
    const int32_t first = start > ple->ple_StartSample && start < last ? start : ple->ple_StartSample;
    // Dragging the media keeps the length: the end leaves the length of
    // [first, last) first, so that the media never runs past the material.
    const int64_t endDelta = (static_cast<int64_t>(last) - first) - (static_cast<int64_t>(ple->ple_EndSample) -
                                                                      ple->ple_StartSample);
    if (endDelta != 0) ShiftObjectWithNextLink(clip, static_cast<int32_t>(endDelta), ple, kClipMoveFlags);
    if (first != ple->ple_StartSample)
        MoveMediaStartEx(clip, ple->ple_StartSample - first, ple, nullptr, kClipMoveFlags);
}

// Copies the objects of the source's unlocked tracks that overlap [from, to)
// into the clip's tracks of the same rank, clipped to the range, placed at
// the offset and deselected. True when something was copied.
bool CopyRangeIntoClip(ProjektInfo* source, ProjektInfo* clip, int32_t from, int32_t to, int32_t offset) {
    bool any = false;
    auto* target = ListFirstAs<SampleInfo>(&clip->pi_SampleInfoList);
    for (auto* track = ListFirstAs<SampleInfo>(&source->pi_SampleInfoList); track != nullptr && target != nullptr;
         track = ListNextAs(track), target = ListNextAs(target)) {
        if ((track->si_TrackFlags & kTrackLocked) != 0) continue;
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (o->ple_EndZeit <= from || o->ple_StartZeit >= to) continue;
            auto* after = reinterpret_cast<PlayListEntry*>(ListLast(&target->si_PlayListEntryList));
            PlayListEntry* copy = CopyObjectClipped(track, target, o, after, from, to, PLE_COPY_NEW_OBJECT);
            if (copy == nullptr) continue;
            // The clipped copy starts at 0 or later; it moves whole behind
            // the clip's content, its material untouched.
            copy->ple_StartZeit += offset;
            copy->ple_EndZeit += offset;
            copy->ple_TempEndZeit += offset;
            copy->ple_Flags &= ~PLE_SELECTED;
            any = true;
        }
    }
    return any;
}

}  // namespace

HRESULT CVirtClip::AddFile(const FileToAdd& file, int32_t position, int32_t track,
                           uint32_t loadFlags) {
    if (file.start != -1 && file.end != -1 && file.end <= file.start) return E_INVALIDARG;
    PlayListEntry* ple = LoadFile(file.path.c_str(), position, track, loadFlags, file.loadFlags);
    if (ple == nullptr) return E_FAIL;
    CutToMaterial(GetClipProject(), ple, file.start, file.end);
    return S_OK;
}

HRESULT CVirtClip::AddFiles(std::span<const std::string> paths) {
    if (paths.empty()) return E_INVALIDARG;
    ProjektInfo* clip = GetClipProject();
    if (clip == nullptr) return E_FAIL;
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
        second = CreateObjectFromLoadedProject(range.second, 1, first->ple_StartZeit, clip,
                                               kClipCreationMode, 0, kRangeObjectOptions);
        if (second != nullptr) {
            const int32_t group = GetFreeGroupNumber();
            for (PlayListEntry* ple : {first, second}) {
                ple->ple_SavedGroupNumber = ple->ple_GroupNumber;
                ple->ple_GroupNumber = group;
            }
        }
    }
    // Grouped with the picture, the sound is cut with it and keeps starting
    // with the same moment of the source; then it is trimmed to the picture
    // as its soundtrack.
    CutToMaterial(clip, first, range.start, range.end);
    if (second != nullptr) {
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
        if (to <= from) {
            from = 0;
            to = GetEndOfLastObject(source, 0);
        }
        // The range's material goes behind what the clip holds already.
        const int32_t offset = CountEnabledObjects(clip) > 0 ? GetEndOfLastObject(clip, 0) : 0;
        if (to <= from || static_cast<int64_t>(offset) + (static_cast<int64_t>(to) - from) > INT_MAX) continue;
        if (CopyRangeIntoClip(source, clip, from, to, offset)) ++pasted;
    }
    return pasted > 0 ? S_OK : E_FAIL;
}
