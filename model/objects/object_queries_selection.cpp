// Selected, focused and current objects; keeping the selection across an edit.

#include <cstring>

#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/objects/partner_objects.h"
#include "model/records/project_services.h"
#include "platform/text/nocase.h"

namespace {

// Finds selected, focused and neighbouring objects, and carries selection and focus across an
// edit. The searches go through tracks and their objects in list order, and the first match wins.
// Selection is a flag on each object: SaveObjectSelection moves it to a second flag and
// RestoreObjectSelection moves it back, so the two belong together round an edit. MouseClickSave
// keeps the focused object's values rather than its pointer, so it can find an equal object even
// if the original was replaced.
PlayListEntry* FirstSelectableOn(SampleInfo* track) { return ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); }

// Calls f for every object of the project's tracks.
template <class F>
void ForEachSelectable(ProjektInfo* pi, F f) {
    if (pi == nullptr) return;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        // The next object is read from o after f returns, so f must not unlink or free it.
        for (PlayListEntry* o = FirstSelectableOn(si); o != nullptr; o = ListNextAs(o)) f(o);
    }
}

// The first selected object of the project matching the mask, and its track.
PlayListEntry* FirstSelected(ProjektInfo* pi, uint32_t mask, SampleInfo** track) {
    // Cleared before any return, so a failed search never leaves an old track with the caller.
    if (track != nullptr) *track = nullptr;
    if (pi == nullptr) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (PlayListEntry* o = FirstSelectableOn(si); o != nullptr; o = ListNextAs(o)) {
            if (IsSelectedObject(o) && ObjectMatches(o, mask)) {
                if (track != nullptr) *track = si;
                return o;
            }
        }
    }
    return nullptr;
}

}  // namespace

PlayListEntry* FindSelectedObjectOnTrack(SampleInfo* track) {
    if (track == nullptr) return nullptr;
    for (PlayListEntry* o = FirstSelectableOn(track); o != nullptr; o = ListNextAs(o)) {
        if (IsSelectedObject(o)) return o;
    }
    return nullptr;
}

PlayListEntry* FindFirstSelectedObject(ProjektInfo* pi, SampleInfo** track) {
    return FirstSelected(pi, kMaskAny, track);
}

PlayListEntry* FindFirstSelectedObjectOfCurrentProject() {
    return FindFirstSelectedObject(ProjectServices().GetCurrentPI(), nullptr);
}

PlayListEntry* GetCurrentObject(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    // The focused object takes precedence and is not tested for being selected. The default
    // services report no focus, which leaves the first selected object.
    if (PlayListEntry* focus = ObjectQueryServices().GetFocusObject(pi)) return focus;
    return FindFirstSelectedObject(pi, nullptr);
}

PlayListEntry* GetCurrentAudioObject(ProjektInfo* pi) {
    PlayListEntry* ple = GetCurrentObject(pi);
    // A visual object stands for the audio that overlaps it. The partner may be missing, so the
    // next line tests for null again.
    if (ple != nullptr && ObjectMatches(ple, kMaterialVisual)) ple = FindAudioPartnerByOverlap(ple, nullptr);
    return ple != nullptr && ObjectMatches(ple, kMaterialAudio) ? ple : nullptr;
}

PlayListEntry* FindSelectedAudioObject(ProjektInfo* pi) { return FirstSelected(pi, kMaterialAudio, nullptr); }

PlayListEntry* FindFirstSelectedAudioObject(ProjektInfo* pi) { return FindSelectedAudioObject(pi); }

PlayListEntry* FindSelectedMidiObject(ProjektInfo* pi) { return FirstSelected(pi, kMaterialMidi, nullptr); }

bool IsSelectedAudibleObject(ProjektInfo* pi) {
    PlayListEntry* ple = FindSelectedAudioObject(pi);
    // MIDI is searched only when no audio object is selected, and the one object found decides the
    // answer.
    if (ple == nullptr) ple = FindSelectedMidiObject(pi);
    constexpr uint32_t kAudible = SI_FLAG_RAM | SI_FLAG_DISK | kMaterialSynth | kMaterialMidi;
    return ple != nullptr && (ObjectMaterial(ple) & kAudible) != 0;
}

PlayListEntry* FindAudioObjectBeforeSelected(ProjektInfo* pi) {
    SampleInfo* track = nullptr;
    PlayListEntry* selected = FirstSelected(pi, kMaterialAudio, &track);
    if (selected == nullptr) return nullptr;
    // The first selected audio object of that track is the one found.
    PlayListEntry* before = nullptr;
    // The last audio object passed before reaching the selected one is the answer. With audio A,
    // MIDI B and selected audio C in that order, it is A; when C is the track's first audio
    // object, it is null.
    for (PlayListEntry* o = FirstSelectableOn(track); o != nullptr && o != selected; o = ListNextAs(o)) {
        if (ObjectMatches(o, kMaterialAudio)) before = o;
    }
    return before;
}

PlayListEntry* FindFirstSelectedVisualObject(ProjektInfo* pi) { return FirstSelected(pi, kMaterialVisual, nullptr); }

PlayListEntry* FindFirstSelectedObjectOfKind(ProjektInfo* pi, uint32_t mask) {
    return FirstSelected(pi, mask, nullptr);
}

PlayListEntry* GetSelectedVisualObject(ProjektInfo* pi) {
    if (!IsShownProjekt(pi)) return nullptr;
    PlayListEntry* ple = FindFirstSelectedObject(pi, nullptr);
    // Only the first selected object is examined: if that is not visual the result is null, even
    // when a visual one is selected further on.
    return ple != nullptr && (ObjectMaterial(ple) & kMaterialVisualCore) != 0 ? ple : nullptr;
}

PlayListEntry* StepObjectOfKind(PlayListEntry* ple, uint32_t mask, bool backward) {
    while (ple != nullptr) {
        ple = backward ? PrevObjectSkipLinked(ple) : NextObjectSkipLinked(ple);
        // A mask of 0 accepts any material. The step comes before the test, so the starting object
        // itself is not tested first.
        if (ple != nullptr && (mask == 0 || (ObjectMaterial(ple) & mask) != 0)) return ple;
    }
    return nullptr;
}

void SaveObjectSelection(ProjektInfo* pi) {
    ForEachSelectable(pi, [](PlayListEntry* o) {
        if (!IsSelectedObject(o)) return;
        // The mark is still there from an earlier save that was not restored. It is only logged,
        // and saving goes on.
        if ((o->ple_Flags & PLE_WAS_SELECTED) != 0) TraceLineText("Hey! PLE_WAS_SELECTED is already selected\n");
        // Nothing stays selected after a save, so the edit can set a selection of its own.
        o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | PLE_WAS_SELECTED;
    });
}

void RestoreObjectSelection(ProjektInfo* pi) {
    ForEachSelectable(pi, [](PlayListEntry* o) {
        const bool was = (o->ple_Flags & PLE_WAS_SELECTED) != 0;
        // The mark is read before both flags are cleared. Objects selected since the save
        // therefore lose their selection unless they carry the mark.
        o->ple_Flags &= ~(PLE_SELECTED | PLE_WAS_SELECTED);
        if (was) o->ple_Flags |= PLE_SELECTED;
    });
}

PlayListEntry* ClearObjectSelection(ProjektInfo* pi, PlayListEntry* select) {
    PlayListEntry* last = nullptr;
    if (pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL) {
        ForEachSelectable(pi, [&last](PlayListEntry* o) {
            // Returns the last object in list order that was selected before the clearing.
            if (IsSelectedObject(o)) last = o;
            o->ple_Flags &= ~PLE_SELECTED;
            o->ple_Flags3 &= ~PLE3_COPY_CLEARED_SELECTION;
        });
    }
    // This must follow the clearing, which would otherwise deselect the object again. It also
    // happens when the project is null or not virtual and nothing was cleared.
    if (select != nullptr) select->ple_Flags |= PLE_SELECTED;
    return last;
}

bool MouseClickSave::Save(ProjektInfo* pi) {
    PlayListEntry* focus = pi != nullptr ? ObjectQueryServices().GetFocusObject(pi) : nullptr;
    if (focus == nullptr) return false;
    // Copies the full size of m_name whatever the name's length, so ple_Name must hold at least
    // that many bytes. The next line guarantees a terminator.
    std::memcpy(m_name, focus->ple_Name, sizeof m_name);
    m_name[sizeof m_name - 1] = '\0';
    m_start = focus->ple_StartZeit;
    m_end = focus->ple_EndZeit;
    m_track = FindTrackIndexOfObject(pi, focus);
    return true;
}

bool MouseClickSave::Restore(ProjektInfo* pi) {
    // The track is found by its saved index, so an edit that reorders tracks leads the search to
    // another track.
    SampleInfo* track = GetTrack(pi, m_track);
    if (track == nullptr) return false;
    for (PlayListEntry* o = FirstSelectableOn(track); o != nullptr; o = ListNextAs(o)) {
        // All three values must agree, so an object that was moved, resized or renamed is not
        // found. Among equal objects the first gets the focus.
        if (o->ple_StartZeit == m_start && o->ple_EndZeit == m_end && plat::EqualsNoCase(o->ple_Name, m_name)) {
            ObjectQueryServices().SetFocusObject(pi, o);
            return true;
        }
    }
    return false;
}
