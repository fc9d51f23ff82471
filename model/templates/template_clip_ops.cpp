// Preparing a clip for a placeholder, and moving or deleting objects together
// with their sound on the track below.

#include <algorithm>
#include <cstdint>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/editing/ripple.h"
#include "model/import/virtual_clip.h"
#include "model/objects/partner_objects.h"
#include "model/records/placeholder_info.h"
#include "model/templates/template_fill.h"
#include "model/templates/template_services.h"

namespace {

// Goes through ClipProjectIfMade, so a clip without a project is skipped instead of getting one.
// The visitor may change an object but must leave it on its track, because the next object is read
// from it after the visit.
template <class Visit>
void ForEachClipObject(CVirtClip& clip, Visit visit) {
    ProjektInfo* pi = clip.ClipProjectIfMade();
    if (pi == nullptr) return;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            visit(o);
}

}  // namespace

// The clip's objects share one record, each with its own reference, so a later search by id sees
// them as one chain.
HRESULT AttachPlaceholderToClip(CVirtClip& clip, PlayListEntry* chainObject) {
    if (chainObject == nullptr || chainObject->ple_PlaceHolder == nullptr) return S_FALSE;
    PlaceHolderInfo* record = nullptr;
    if (IsFilledPlaceHolder(chainObject->ple_PlaceHolder)) {
        // Filled material already has a record that fits, so the clip joins it and no copy is
        // made.
        record = AddRefPlaceHolder(chainObject->ple_PlaceHolder);
    } else {
        record = CopyPlaceHolder(chainObject->ple_PlaceHolder);
        if (record == nullptr) return E_FAIL;
        // The flag goes on the private copy only; the chain object itself still counts as an empty
        // placeholder.
        record->phi_Flags |= PLACE_HOLDER_FILLED;
    }
    ForEachClipObject(clip, [record](PlayListEntry* o) {
        PlaceHolderInfo* previous = o->ple_PlaceHolder;
        // The new reference is taken before the old one is given back, so an object that already
        // carries this very record does not drop it in between.
        o->ple_PlaceHolder = AddRefPlaceHolder(record);
        ReleasePlaceHolder(previous);
    });
    // Gives back this function's own reference; from here on only the objects keep the record.
    ReleasePlaceHolder(record);
    return S_OK;
}

void CopyEffectsToClip(CVirtClip& clip, const PlayListEntry* templatePlaceholder) {
    if (templatePlaceholder == nullptr) return;
    ITemplateServices& services = TemplateServices();
    ForEachClipObject(clip, [&](PlayListEntry* o) { services.AddPlaceholderEffects(templatePlaceholder, o); });
}

HRESULT ApplyPlaceholderAspect(CVirtClip& clip, PlayListEntry* templatePlaceholder) {
    if (templatePlaceholder == nullptr || templatePlaceholder->ple_PlaceHolder == nullptr) return E_INVALIDARG;
    // The pair is numerator, then denominator: 16 and 9 fit each object to 16:9.
    const int32_t numerator = templatePlaceholder->ple_PlaceHolder->phi_AspectRatio[0];
    const int32_t denominator = templatePlaceholder->ple_PlaceHolder->phi_AspectRatio[1];
    // 0:1 is "no aspect ratio": the material keeps its geometry.
    if (numerator <= 0 || denominator <= 0) return S_OK;
    ITemplateServices& services = TemplateServices();
    ForEachClipObject(clip, [&](PlayListEntry* o) { services.FitObjectToAspect(o, numerator, denominator); });
    return S_OK;
}

void DeleteObjectWithAudioPartner(SampleInfo* track, PlayListEntry* ple) {
    if (track == nullptr || ple == nullptr) return;
    SampleInfo* below = ListNextAs(track);
    // The partner is searched while the object is still on its track, since the search starts from
    // it. On the last track there is nothing below, and only the object goes.
    PlayListEntry* partner = below != nullptr ? FindAudioPartnerOfVideo(ple, track, kPartnerRulesDefault, -1) : nullptr;
    DeleteTrackObject(track, ple);
    if (partner != nullptr) DeleteTrackObject(below, partner);
}

void MoveObjectWithAudioPartner(SampleInfo* toTrack, int32_t shift, SampleInfo* fromTrack, PlayListEntry* ple) {
    if (toTrack == nullptr || fromTrack == nullptr || ple == nullptr) return;
    SampleInfo* fromBelow = ListNextAs(fromTrack);
    SampleInfo* toBelow = ListNextAs(toTrack);
    // The sound moves only when both tracks have one below them. Otherwise the object moves alone
    // and its sound stays where it is.
    PlayListEntry* partner = fromBelow != nullptr && toBelow != nullptr
                                 ? FindAudioPartnerOfVideo(ple, fromTrack, kPartnerRulesDefault, -1)
                                 : nullptr;
    MoveObjectToTrack(fromTrack, toTrack, ple, shift);
    if (partner != nullptr) MoveObjectToTrack(fromBelow, toBelow, partner, shift);
}

HRESULT ExtendWithRipple(ProjektInfo* pi, PlayListEntry* ple, int32_t end, int32_t nextStart, int32_t growth) {
    if (pi == nullptr) return E_INVALIDARG;
    // Half a snap step before the earlier position, so that objects snapped
    // onto the end move along.
    const int32_t step = std::max(ArrangerServices().SnapToGridInActiveView(pi, 1, 1.0, 6), 0);
    // With end 1000, nextStart 980 and a step of 25 the ripple starts at 980 - 13 = 967; the half
    // step rounds up. A nextStart of INT_MAX, for no object behind, leaves the choice to end.
    const int32_t position = std::max(std::min(end, nextStart) - (step + 1) / 2, 0);
    const HRESULT rippled = RippleObjectsFromPosition(pi, position, growth, true, 0, -1);
    // A refused ripple moved nothing; the caller cuts instead, so the sound stays too.
    if (ple != nullptr && !FAILED(rippled))
        ShiftObjectWithNextLink(pi, growth, ple, kMoveObjectMode | kMoveNoGroupSelect);
    return rippled;
}
