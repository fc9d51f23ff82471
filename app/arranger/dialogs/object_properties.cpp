/*
 * Decides from an object's media flags and source project which pages its dialog has, and moves
 * aspect ratio and interlace settings between objects. The pages report their edits as change
 * flags; ApplyObjectChanges copies just the flagged settings to an object that
 * IsObjectApplyCandidate has let through. Objects of the same media are kept out of that path, and
 * CarryInterlaceToSameMedia offers them the interlace word after a question of its own. Interlace
 * settings travel as one word, which InterlaceChoiceOf and InterlaceWordOf translate to and from
 * control ids.
 */
#include "app/arranger/dialogs/object_properties.h"

#include <filesystem>

#include "app/arranger/dialogs/object_dialog_ids.h"
#include "core/dialogs/requester_questions.h"
#include "core/memory/node_list.h"
#include "core/text/text_helpers.h"
#include "engine/video/geometry/media_properties.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_removal.h"
#include "model/objects/background_objects.h"
#include "model/objects/object_kinds.h"
#include "platform/media/media_probe.h"

namespace ids = object_dialog_ids;

uint32_t ObjectMediaKind(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
}

bool HasVideoStream(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_Projekt != nullptr && ple->ple_Projekt->pi_Type == PI_TYPE_WAVE &&
           (ObjectMediaKind(ple) & SI_FLAG_VIDEO) != 0;
}

uint32_t ObjectPagesOf(const PlayListEntry* ple) {
    uint32_t pages = kPageInformation;
    // Only the low byte of the kind word counts, so an audio bit above it brings no tempo page.
    if ((ObjectMediaKind(ple) & 0xFF & SI_FLAGS_AUDIO) != 0) pages |= kPageTempo;
    if (HasVideoStream(ple)) pages |= kPageInterlace;
    return pages;
}

std::vector<std::string> ObjectTabTitles(uint32_t pages) {
    std::vector<std::string> titles;
    if (pages & kPageInformation) titles.push_back(LoadStringTempOr(ids::kStringGeneralInformation, "General information"));
    // At most two titles come out, even when both page bits are set: tempo takes the second tab,
    // in step with SecondPageOf.
    if (pages & kPageTempo)
        titles.push_back(LoadStringTempOr(ids::kStringTempoPitch, "Tempo/Pitch"));
    else if (pages & kPageInterlace)
        titles.push_back(LoadStringTempOr(ids::kStringInterlace, "Interlace/Deinterlace"));
    return titles;
}

bool IsObjectApplyCandidate(ProjektInfo* pi, const PlayListEntry* o, PlayListEntry* x, uint32_t kindMask) {
    if (x == nullptr || o == nullptr || pi == nullptr) return false;
    if ((x->ple_Flags & PLE_SELECTED) == 0 || IsLinkedCopyInGroup(x) || IsSameObjectPresent(pi, x)) return false;
    // Projects are compared by pointer, so two objects without a source project count as the same
    // media and are refused.
    return (ObjectMediaKind(x) & kindMask) != 0 && x != o && x->ple_Projekt != o->ple_Projekt;
}

// kChangedOther has no branch here: a name, comment or sample rate stays with the edited object.
void ApplyObjectChanges(const PlayListEntry* o, PlayListEntry* x, uint32_t changeFlags) {
    if (o == nullptr || x == nullptr) return;
    if (changeFlags & kChangedAspect) SetObjectAspectRatio(x, GetObjectAspectRatio(const_cast<PlayListEntry*>(o)));
    if (changeFlags & kChangedInterlace) SetObjectInterlaceWord(x, GetObjectInterlaceMode(o));
}

InterlaceChoice InterlaceChoiceOf(uint32_t word) {
    InterlaceChoice choice;
    // Top field first wins when both order bits are set. A word of 0 reads as full frame without
    // processing.
    choice.fieldOrder = word & kInterlaceTopFieldFirst      ? ids::kTopFieldFirst
                        : word & kInterlaceBottomFieldFirst ? ids::kBottomFieldFirst
                                                            : ids::kFullFrame;
    choice.processing = word & kInterlaceDeinterlace ? ids::kAutomaticInterlaceProcessing : ids::kNoInterlaceProcessing;
    return choice;
}

// Builds the word from nothing, so bits of an earlier word that the two choices don't cover are
// not carried over.
uint32_t InterlaceWordOf(const InterlaceChoice& choice) {
    uint32_t word = choice.processing == ids::kAutomaticInterlaceProcessing ? kInterlaceDeinterlace : 0;
    if (choice.fieldOrder == ids::kTopFieldFirst) word |= kInterlaceTopFieldFirst;
    if (choice.fieldOrder == ids::kBottomFieldFirst) word |= kInterlaceBottomFieldFirst;
    return word;
}

bool InterlaceChoicesApply(const PlayListEntry* ple) {
    if (!HasVideoStream(ple)) return false;
    const ProjektInfo* w = ple->ple_Projekt;
    std::string path = w->pi_SourceFileName;
    // Without a stored source file name the path is put together from the project's directory and
    // file name.
    if (path.empty()) path = (std::filesystem::path(w->pi_DirName) / w->pi_FileName).string();
    plat::media::MediaInfo info;
    // A result of Probe that tests true counts as failure, and the stream index is used only after
    // the test for a negative one.
    if (plat::media::Probe(path, info) || info.bestVideo < 0) return false;
    return info.streams[static_cast<size_t>(info.bestVideo)].frameCount != 1;  // a still picture has no fields
}

bool ReallyAdjustMovieAspect(bool quiet) {
    const std::string adjust = LoadStringTempOr(ids::kStringAdjust, "Adjust");
    const std::string keep = LoadStringTempOr(ids::kStringDoNotAdjust, "Do not adjust");
    // The button's label is appended to the loaded text, so the sentence names the button as it is
    // written on screen, in the loaded language too.
    const std::string text = LoadStringTempOr(ids::kStringAdjustMovieAspect,
                                              "You have adjusted the aspect ratio for the object.\n\n"
                                              "If you wish to adapt the movie settings to the object, then click ") +
                             "\"" + adjust + "\".";
    return AskHiddenDialogYesNo(adjust.c_str(), keep.c_str(), text.c_str(), "ReallyAdjustMovieASR", quiet);
}

int CarryInterlaceToSameMedia(ProjektInfo* pi, PlayListEntry* o) {
    if (pi == nullptr || o == nullptr || o->ple_Projekt == nullptr) return 0;
    // The objects are gathered from all tracks before the question, so it appears only when there
    // is something to change. Their pointers are used again after it, so no object may be deleted
    // while it is open.
    std::vector<PlayListEntry*> same;
    for (int32_t n = 0; n < pi->pi_SampleInfoCount; ++n) {
        SampleInfo* track = GetTrack(pi, n);
        if (track == nullptr) continue;
        for (auto* x = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); x != nullptr; x = ListNextAs(x))
            if (x != o && x->ple_Projekt == o->ple_Projekt) same.push_back(x);
    }
    if (same.empty()) return 0;
    const std::string all = LoadStringTempOr(ids::kStringAdjustAllObjects, "Adjust settings for all objects");
    const std::string cancel = LoadStringTempOr(ids::kStringCancel, "Cancel");
    const std::string file = std::filesystem::path(o->ple_SourceFileName).filename().string();
    std::string text = LoadStringTempOr(ids::kStringInterlaceQuestion,
                                        "You have adjusted the interlace settings for the object\n"
                                        "There are additional objects in your film that reference the file ");
    text += "\"" + file + "\".\n\nIf you wish to adjust the interlace settings for these objects as well, click on \"" +
            all + "\".";
    if (!AskHiddenDialogYesNo(all.c_str(), cancel.c_str(), text.c_str(), "CheckInterlaceFlagsForAllPLEsSamePI", false))
        return 0;
    // Objects that already had this word are written and counted as well.
    const uint32_t word = GetObjectInterlaceMode(o);
    for (PlayListEntry* x : same) SetObjectInterlaceWord(x, word);
    return static_cast<int>(same.size());
}
