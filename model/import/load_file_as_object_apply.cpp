// The branches of LoadFileAsObject that apply a file to an object already in
// the arrangement: transitions, effect settings and titles.

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "core/dialogs/requester_flex.h"
#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/messages/message_box.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_internal.h"
#include "model/import/load_file_as_object_services.h"
#include "model/markers/play_cursor.h"
#include "model/media/media_loader_file.h"
#include "model/media/media_loader_services.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/placement/insert_position.h"
#include "model/placement/target_track.h"
#include "model/records/file_access.h"

namespace {

constexpr long kString3DNotHere = 6575;
constexpr long kStringOk = 2719;
constexpr long kStringAudioEffectNeedsTarget = 32786;
constexpr long kStringVideoEffectNeedsTarget = 32787;
constexpr uint32_t k3DDropRequesterStyle = 0x402000;
constexpr const char* k3DDropRequesterKey = "TEXT_DONT_SHOW_3D_SERIES_DROP_ERROR";
// Top bit of the third flag word: a transition drop on the first slot is
// applied to the object itself for the duration of the call.
constexpr uint32_t kFlags3TransitionMark = 0x80000000u;
// A visual object carrying this bit is refused as the left side of a transition.
constexpr uint32_t kFlags4BackgroundLayer = 0x40000000u;
// Effects whose curves a 3D effect file replaces.
constexpr int32_t k3DCurveEffects[] = {69, 70, 71};

// The left object of a transition drop outside the storyboard: both
// neighbours exist and meet the drop at the position.
PlayListEntry* FindLeftOfPair(const LoadRequest& r, int32_t fileLength) {
    // The two neighbours must directly follow each other, linked objects skipped, and the drop may
    // not start after the left one's end. The dropped length must then reach the next object: with
    // the next start at 1000, a drop at 900 needs a length of at least 100, and 50 gives null.
    PlayListEntry* left = nullptr;
    PlayListEntry* right = nullptr;
    if (!LoadFileServices().FindTransitionPair(r.pi, r.start, r.track, &left, &right)) return nullptr;
    if (left == nullptr || right == nullptr || PrevObjectSkipLinked(right) != left) return nullptr;
    if (left->ple_TempEndZeit < r.start) return nullptr;
    PlayListEntry* next = NextObjectSkipLinked(left);
    // The sum below is formed in 64 bits so that a late start plus a long file cannot overflow.
    const int64_t reach = next != nullptr ? next->ple_StartZeit : left->ple_TempEndZeit;
    // A length the sound pool does not know (-1) spans nothing: the drop
    // itself must reach the next object.
    if (static_cast<int64_t>(r.start) + std::max(0, fileLength) < reach) return nullptr;
    return left;
}

// Null is refused too, so the caller can pass on the result of a search that found nothing.
bool IsValidTransitionLeft(const PlayListEntry* left) {
    if (left == nullptr || !ObjectMatches(left, kMaterialVisual)) return false;
    if (IsLinkedPartObject(left) || ObjectMatches(left, kMaterial3DEffect)) return false;
    if (ObjectMatches(left, kMaterialVisualCore) && (left->ple_Flags4 & kFlags4BackgroundLayer) != 0) return false;
    return true;
}

void Show3DDropRequester() {
    CFlexReq req(nullptr, 2);
    req.SetTextID(kString3DNotHere);
    req.SetStyle(k3DDropRequesterStyle);
    req.SetCheckMode(kCheckRemember, k3DDropRequesterKey);
    req.SetButtonTextID(0, kStringOk);
    req.DoModal();
}

}  // namespace

BranchResult LoadAsTransition(LoadRequest& r) {
    // The original position is tested, not r.start, which already holds a computed place. A
    // transition needs a chosen place, so automatic placement does nothing.
    if (r.position == INT_MAX) return BranchResult::Done;
    ILoadFileServices& services = LoadFileServices();
    const int32_t fileLength = services.GetSoundFileLength(r.path);

    PlayListEntry* left = nullptr;
    bool marked = false;
    if (IsSlotDrawMode(r.pi)) {
        bool behindLast = false;
        PlayListEntry* target = FindDropTargetObject(r.pi, r.start, r.track, &behindLast, 0);
        if (target != nullptr) {
            // A transition is stored at the object on its left. Behind the last slot that is the
            // target itself, otherwise the object before it. The first slot has no predecessor, so
            // the target takes the transition and is marked.
            if (behindLast) {
                left = target;
            } else if (PlayListEntry* before = PrevObjectSkipLinked(target)) {
                left = before;
            } else {
                left = target;
                marked = true;
            }
        }
    } else {
        left = FindLeftOfPair(r, fileLength);
    }
    // No flag has been changed up to here, so these exits have nothing to undo. A 3D transition
    // file ends with a notice, while other files go back to be loaded as media.
    if (!IsValidTransitionLeft(left)) {
        std::string baseName;
        if (IsS3DFile(r.path, &baseName)) {
            Show3DDropRequester();
            return BranchResult::Done;
        }
        return BranchResult::AsMedia;
    }

    // The mark is set only for the calls that apply the transition; both ways out below clear it
    // again.
    if (marked) left->ple_Flags3 |= kFlags3TransitionMark;
    int32_t length = 0;
    std::string baseName;
    if (r.type != nullptr && r.type->kind == kFileKindTransition) {
        ApplyTransitionFile(r.pi, left, r.path);
        // The length is read after the file has been applied, since it is the new transition's
        // length that places the cursor.
        length = services.GetTransitionLength(left);
    } else if (IsS3DFile(r.path, &baseName)) {
        services.Set3DTransition(left, baseName.c_str(), GetS3DDefaultLength(r.path), GetS3DStaticLength(r.path));
        // This way out skips the common end of the function and so has to clear the mark itself.
        left->ple_Flags3 &= ~kFlags3TransitionMark;
        return BranchResult::Done;
    } else {
        const int32_t oldLength = services.GetTransitionLength(left);
        length = services.ApplyTransitionType(left, r.path, oldLength);
    }
    // Puts the cursor pi_Periods ahead of the transition: an end of 5000, pi_Periods of 500 and a
    // length of 1000 give 3500. Negative results, and transitions on the first slot, go to 0.
    int64_t cursor = static_cast<int64_t>(left->ple_EndZeit) - r.pi->pi_Periods - length;
    if (cursor < 0 || marked) cursor = 0;
    SetPlayCursorPosition(r.pi, static_cast<int32_t>(cursor), -1, 0);
    MarkProjektChanged(r.pi);
    left->ple_Flags3 &= ~kFlags3TransitionMark;
    return BranchResult::Done;
}

void ApplyEffectFile(LoadRequest& r) {
    // Opened before the target search, so a file that cannot be opened ends the call without a
    // message. The scoped handle closes the file on each return.
    ScopedFileHandle file(FileOpen(r.path, MMIO_READ, 1));
    if (file.get() == nullptr) return;
    ILoadFileServices& services = LoadFileServices();
    const int32_t kind = r.type != nullptr ? r.type->kind : 0;
    PlayListEntry* target = nullptr;
    long missing = kStringAudioEffectNeedsTarget;
    if (kind == kFileKindImageEffect) {
        // Image effects accept only a visual object; another kind of target counts as none and
        // brings up the video message. Audio and 3D effects both look for an audio object.
        target = FindDropTargetObject(r.pi, r.start, r.track, nullptr, r.flags | kLoadVideoEffectTarget);
        if (target != nullptr && !ObjectMatches(target, kMaterialVisualCore)) target = nullptr;
        missing = kStringVideoEffectNeedsTarget;
    } else {
        target = FindDropTargetAudioObject(r.pi, r.start, r.track, nullptr);
    }
    if (target == nullptr) {
        ShowMessageID(missing, MB_OK);
    } else {
        if (kind == kFileKind3DEffect) {
            // The old curves go before the file is read, so that they cannot remain beside the
            // ones it brings.
            for (int32_t effect : k3DCurveEffects) services.DeleteObjectCurve(target, effect);
        }
        // Only settings actually read change the project.
        if (LoadObjectEffectsFromFile(r.path, file.get(), target)) MarkProjektChanged(r.pi);
    }
    // Also done when no target was found, because it depends on the kind of file alone.
    if (kind == kFileKindImageEffect) {
        services.StopAllPreviews();
        if (services.HasPreListenProject()) services.StopPreListenPlayback();
    }
}

BranchResult LoadAsTitle(LoadRequest& r, bool* openEditor) {
    ILoadFileServices& services = LoadFileServices();
    bool behindLast = false;
    // The target may be null from here on; the steps below check for that, and ApplyTitleFile is
    // called even without one.
    PlayListEntry* target = FindDropTargetObject(r.pi, r.start, r.track, &behindLast, r.flags);

    if (target != nullptr && HasExtension(target->ple_SourceFileName, ".x3d")) {
        // A 3D title is replaced by the title: text, name and end are kept.
        // The new title is made first, so a failure leaves the old one in place.
        const std::string text = services.Get3DTitleText(target);
        // Name, end, text and track are taken while the old object still exists, because it is not
        // touched again after its deletion.
        char name[kPleNameSize];
        std::memcpy(name, target->ple_Name, sizeof name);
        name[sizeof name - 1] = '\0';
        const int32_t start = target->ple_StartZeit;
        const int32_t end = target->ple_EndZeit;
        SampleInfo* track = FindTrackOfObjectIn(r.pi, target);
        const std::string titleName = GetFileNameOfPath(r.path);
        PlayListEntry* title = services.AddTitleObject(r.pi, start, titleName.c_str());
        if (title == nullptr) return BranchResult::Done;
        if (track != nullptr) DeleteTrackObject(track, target);
        // Goes through SetObjectEndZeit so that the sample ends move along with the time. An end
        // not after the new title's start is ignored, and the title then keeps its own length.
        SetObjectEndZeit(title, end);
        std::memcpy(title->ple_Name, name, sizeof name);
        title->ple_Name[30] = '\0';
        // Without any old text the new title keeps the text it was created with.
        if (!text.empty()) services.ReplaceTitleText(title, text);
        const int32_t playStart = ArrangerServices().GetPlayStartPosition(r.pi);
        services.DrawInvalidatedTracks(r.pi);
        // A play start below 1 counts as not set, and the frame at the play cursor is drawn
        // instead.
        services.DrawPreviewFrame(r.pi, playStart < 1 ? GetPlayCursorPosition(r.pi) : playStart);
        MarkProjektChanged(r.pi);
        return BranchResult::Done;
    }

    // A .TFX file is applied only to a title; over another object it is handled as if dropped on
    // an empty place.
    if (HasExtension(r.path, ".TFX") && target != nullptr && !ObjectMatches(target, kMaterialTitle)) target = nullptr;
    // In slot mode a file with a companion file belongs to the object before the drop slot, which
    // may be null at the first slot. Behind the last slot the target already is that object.
    if (target != nullptr && services.HasCompanionFile(r.path) && IsSlotDrawMode(r.pi) && !behindLast)
        target = PrevObjectSkipLinked(target);
    // In the storyboard the title lies below the object that was hit, so the search moves to the
    // covered title. The flag and .cfx files keep the object itself.
    if (target != nullptr && IsStoryboardDrawMode(r.track, r.pi) && (r.flags & kLoadNoCoveredTitle) == 0 &&
        !HasExtension(r.path, ".cfx"))
        target = FindCoveredObjectBelow(target, GetTrack(r.pi, 0), kMaterialTitle, kCoveredUntilNextObject);

    // 1 means the title was applied to the target, and 0 sends the file on as media. Other results
    // make it an object file, the only outcome for which openEditor is set.
    switch (services.ApplyTitleFile(target, r.path, r.flags)) {
    case 1: MarkProjektChanged(r.pi); return BranchResult::Done;
    case 0: return BranchResult::AsMedia;
    default: break;
    }
    *openEditor = (r.flags & kLoadNoTitleEditor) == 0;
    return BranchResult::AsObjectFile;
}
