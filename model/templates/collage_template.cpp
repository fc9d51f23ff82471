#include "model/templates/collage_template.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/memory/node_list.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/effects/upright_format.h"
#include "model/import/virtual_clip.h"
#include "model/objects/object_queries.h"
#include "model/placement/insert_position.h"
#include "model/records/placeholder_info.h"
#include "model/templates/collage_services.h"
#include "model/templates/placeholder_description.h"
#include "model/undo/undo_history.h"

namespace {

// Loader option words of a collage template.
constexpr uint32_t kTemplateLoadLow = 17;
constexpr uint32_t kTemplateLoadHigh = 4096;
// The placeholder fill gets a clip of the placeholder's own length: no length question.
constexpr uint32_t kFillNoLengthCheck = 0x40;
// Bits of the second flag word from 0x20 up: collage and other special objects.
constexpr uint32_t kFlags2SpecialBits = ~0x1Fu;

bool EndsWithNoCase(const char* text, const char* suffix) {
    const size_t n = std::char_traits<char>::length(text);
    const size_t m = std::char_traits<char>::length(suffix);
    return n >= m && strcasecmp(text + n - m, suffix) == 0;
}

bool IsRegularFile(const char* path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

// Keeps the wait cursor for the life of the object.
class CollageWaitCursor {
public:
    CollageWaitCursor() { CollageServices().ShowWaitCursor(true); }
    ~CollageWaitCursor() { CollageServices().ShowWaitCursor(false); }
    CollageWaitCursor(const CollageWaitCursor&) = delete;
    CollageWaitCursor& operator=(const CollageWaitCursor&) = delete;
};

// The next object of the anchor's walk; null when the walk ends there: the
// track ends, or the next object is neither visual material nor a special object.
PlayListEntry* NextSlotObject(PlayListEntry* ple) {
    PlayListEntry* next = NextObjectSkipLinked(ple);
    if (next == nullptr) return nullptr;
    if (!ObjectMatches(next, kMaterialVisual) && (next->ple_Flags2 & kFlags2SpecialBits) == 0)
        return nullptr;
    return next;
}

// Empties a slot's object of what must not follow it into the collage.
void PrepareSlotObject(ProjektInfo* pi, PlayListEntry* ple) {
    ICollageServices& services = CollageServices();
    RemovePortraitEffect(ple);
    services.DeleteLinkedGroupCopies(pi, ple);
    services.ResetObjectBackground(pi, ple);
    services.ResetAllObjectCurves(ple);
    for (int32_t id : {kFxCrop, kFxIdWidth, kFxIdHeight, kFxIdXPos, kFxIdYPos, kFxZPosition})
        SFXSetPassive(ple, id);
    services.SetPreviewGraphicsMode(0);
    services.ResetEffects6To10(ple);
}

// A video shorter than its slot plays its media range over and over.
void LoopToLength(PlayListEntry* ple, int32_t length) {
    if (!ObjectMatches(ple, kMaterialVideoFile)) return;
    if (ple->ple_EndZeit - ple->ple_StartZeit >= length) return;
    ple->ple_Flags |= PLE_LOOP_ON;
    ple->ple_LoopStart = ple->ple_StartSample;
    ple->ple_LoopEnd = ple->ple_EndSample;
    ple->ple_OrigLoopStart = ple->ple_OrigStartSample;
    ple->ple_OrigLoopEnd = ple->ple_OrigEndSample;
}

// A collage that could not be merged after its slots were filled: the
// objects stay where they are, no longer slot members, but the preparation
// changed them (effects, loops, linked copies). The project says so and
// keeps an undo step, so the user sees the change and can take it back.
void KeepPreparedSlotObjects(CollageJob& job) {
    if (job.cj_Slots.empty() || job.cj_Target == nullptr) return;
    for (CollageSlot& slot : job.cj_Slots) {
        PlayListEntry* target = slot.cs_Target;
        if (target == nullptr || FindTrackOfObjectIn(job.cj_Target, target) == nullptr) continue;
        target->ple_Flags2 &= ~PLE2_COLLAGE_SLOT;
        target->ple_CollageSlot = 0;
        target->ple_Flags |= PLE_NEEDS_REDRAW;
    }
    MarkProjektChanged(job.cj_Target);
    CreateUndoSnapshot(job.cj_Target);
    CollageServices().RedrawArrangement(job.cj_Target);
}

}  // namespace

int32_t BuildCollageSlots(CollageJob& job) {
    job.cj_Slots.clear();
    if (job.cj_Template == nullptr || job.cj_Anchor == nullptr) return 0;

    // The template's empty placeholders, by name (a new one goes before the
    // first with a greater name, so equal names keep their order).
    std::vector<PlayListEntry*> placeholders;
    for (auto* track = ListFirstAs<SampleInfo>(&job.cj_Template->pi_SampleInfoList);
         track != nullptr; track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o)) {
            PlaceHolderInfo* phi = o->ple_PlaceHolder;
            if (phi == nullptr || (phi->phi_Flags & PLACE_HOLDER_FILLED) != 0) continue;
            if (job.cj_Target != nullptr)
                RatioFromDouble(phi->phi_AspectRatio, job.cj_Target->pi_AspectRatio);
            auto at = std::find_if(
                placeholders.begin(), placeholders.end(),
                [o](const PlayListEntry* p) { return strcasecmp(p->ple_Name, o->ple_Name) > 0; });
            placeholders.insert(at, o);
        }
    }
    size_t names = 0;
    for (size_t i = 0; i < placeholders.size(); ++i) {
        if (i == 0 || strcasecmp(placeholders[i - 1]->ple_Name, placeholders[i]->ple_Name) != 0)
            ++names;
    }

    size_t next = 0;  // first placeholder not yet given to a slot
    for (PlayListEntry* o = job.cj_Anchor;
         o != nullptr && job.cj_Slots.size() < names && next < placeholders.size();) {
        CollageSlot slot;
        slot.cs_Target = o;
        PlayListEntry* following = NextSlotObject(o);
        if (following == nullptr) {
            // The last object takes every placeholder left.
            slot.cs_Placeholders.assign(placeholders.begin() + static_cast<std::ptrdiff_t>(next),
                                        placeholders.end());
            next = placeholders.size();
        } else {
            const char* name = placeholders[next]->ple_Name;
            while (next < placeholders.size() &&
                   strcasecmp(placeholders[next]->ple_Name, name) == 0)
                slot.cs_Placeholders.push_back(placeholders[next++]);
        }
        job.cj_Slots.push_back(std::move(slot));
        o = following;
    }
    return static_cast<int32_t>(job.cj_Slots.size());
}

bool FillCollageSlots(CollageJob& job) {
    if (job.cj_Template == nullptr || job.cj_Slots.empty()) return false;
    ICollageServices& services = CollageServices();
    services.OpenStatusProgress(static_cast<int64_t>(job.cj_Slots.size()), kStringLoadingCollage);
    bool filled = false;
    int32_t n = 0;
    for (CollageSlot& slot : job.cj_Slots) {
        ++n;
        PlayListEntry* target = slot.cs_Target;
        slot.cs_Filled = false;
        PrepareSlotObject(job.cj_Target, target);
        for (PlayListEntry* placeholder : slot.cs_Placeholders) {
            SampleInfo* track = FindTrackOfObjectIn(job.cj_Template, placeholder);
            if (track == nullptr) continue;  // taken out by an earlier fill
            const int32_t length = placeholder->ple_EndZeit - placeholder->ple_StartZeit;
            target->ple_Flags2 |= PLE2_COLLAGE_SLOT;
            target->ple_CollageSlot = n;
            LoopToLength(target, length);
            CVirtClip clip(job.cj_Template);
            if (FAILED(clip.AppendObjectPart(target, target->ple_StartZeit,
                                             target->ple_StartZeit + length))) {
                clip.Close();
                continue;
            }
            if (services.ReplacePlaceholder(clip, placeholder, track, job.cj_Template,
                                            kFillNoLengthCheck) == S_OK)
                slot.cs_Filled = true;
            clip.Close();
        }
        if (slot.cs_Filled) {
            filled = true;
        } else {
            // Not part of the collage: the object stays in the arrangement as it was placed.
            target->ple_Flags2 &= ~PLE2_COLLAGE_SLOT;
            target->ple_CollageSlot = 0;
        }
        services.SetStatusProgress(n);
    }
    services.CloseStatusProgress();
    return filled;
}

void FreeCollageJob(CollageJob& job) {
    job.cj_Slots.clear();
    if (job.cj_Template != nullptr) {
        // Nothing of the template is ever saved: it is closed unchanged.
        job.cj_Template->pi_ChangeCount = 0;
        SetProjectSavedFlag(job.cj_Template, 1);
        CollageServices().CloseProjekt(job.cj_Template);
        job.cj_Template = nullptr;
    }
}

int ApplyCollageTemplate(const char* file, int32_t track, int32_t position) {
    ICollageServices& services = CollageServices();
    CollageJob job;
    job.cj_Target = services.GetCurrentProject();
    if (job.cj_Target == nullptr) return 0;
    job.cj_Anchor = track == -1 || position == -1
                        ? FindFirstSelectedObject(job.cj_Target, nullptr)
                        : FindDropTargetObject(job.cj_Target, position, track, nullptr, 0);
    if (job.cj_Anchor == nullptr || file == nullptr) return 0;
    if (!IsRegularFile(file) || !EndsWithNoCase(file, ".CTF") ||
        !services.IsProjectShown(job.cj_Target))
        return 0;
    job.cj_Template = services.LoadProjectDefault(file, kTemplateLoadLow, kTemplateLoadHigh);
    if (job.cj_Template == nullptr) return 0;

    int result = 0;
    // A template without its collage object can never be merged: it is
    // refused before the user's objects are prepared for the slots.
    if (FindObjectByNameIn(job.cj_Template, kCollageObjectName) != nullptr) {
        CollageWaitCursor wait;
        BuildCollageSlots(job);
        if (FillCollageSlots(job)) result = MergeCollage(job);
        if (result == 0) KeepPreparedSlotObjects(job);
    }
    if (result != 0) services.RecordFeatureUse("SESSION", "CollagenTemplateUsed");
    FreeCollageJob(job);
    return result;
}
