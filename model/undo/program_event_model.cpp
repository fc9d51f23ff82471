/*
 * Answers what the program-wide broadcasts ask about projects and objects, and carries out the
 * follow-up steps that touch model records. A single object without data members is registered
 * through SetProgramEventModel, once during static set-up and again on each later install call.
 * Lookups and flag tests answer directly. The changing steps find the project or objects
 * concerned, then act through ProjectServices or ProgramEventFollowUps.
 */
#include "model/undo/program_event_model.h"

#include "core/events/program_event_services.h"
#include "core/events/program_events.h"
#include "core/files/path_helpers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/partner_objects.h"
#include "model/records/marker_list_entry.h"
#include "model/records/project_services.h"
#include "model/undo/undo_history.h"

namespace {

// The project's flag that marks a surround mix.
constexpr uint32_t kProjektFlagSurround = 0x80;
// Objects whose sound belongs to a picture.
constexpr uint32_t kObjectLinkedToPicture = 0x10000000;

class ModelProgramEvents final : public IProgramEventModel {
public:
    CGeneralProgramListenerAccu* ListenerAccu() override {
        // Installation can happen during static set-up, so a broadcast may come while there is no
        // root record yet; null then stands for no listener set.
        SampleBase* root = GetSampleBase();
        return root != nullptr ? root->sb_ListenerAccu : nullptr;
    }
    // The leading :: picks the free function; without it this method and the three below would
    // call themselves without end.
    ProjektInfo* FindVirtualProjektOfObject(PlayListEntry* ple) override { return ::FindVirtualProjektOfObject(ple); }
    bool IsLoadedProjekt(const ProjektInfo* pi) override { return ::IsLoadedProjekt(pi); }
    bool IsVirtualProjekt(const ProjektInfo* pi) override { return ::IsVirtualProjekt(pi); }
    bool IsWaveProjekt(const ProjektInfo* pi) override { return ::IsWaveProjekt(pi); }

    std::vector<PlayListEntry*> ObjectsWithFlags(ProjektInfo* pi, uint32_t mask) override {
        std::vector<PlayListEntry*> objects;
        if (pi == nullptr) return objects;
        for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr;
             track = ListNextAs(track)) {
            for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
                 ple = ListNextAs(ple)) {
                // One common bit is enough: with mask 6 an object holding only flag 2 is taken. A
                // mask of 0 takes none.
                if ((ple->ple_Flags & mask) != 0) objects.push_back(ple);
            }
        }
        return objects;
    }

    bool IsSurroundProjekt(const ProjektInfo* pi) override {
        return pi != nullptr && (pi->pi_Flags & kProjektFlagSurround) != 0;
    }

    int32_t MarkerKind(const MarkerListEntry* mle) override { return mle != nullptr ? mle->mle_Kind : 0; }

    void MarkDiscProjectChanged(ProjektInfo* pi) override {
        if (pi == nullptr || !(IsShownProjekt(pi) || IsBinProjekt(pi))) return;
        if (ProjektInfo* disc = ProjectServices().GetDiscProject()) SetChangeCount(disc, 1);
    }

    void TakePrivateMidiCopy(PlayListEntry* ple) override {
        if (ple == nullptr || ple->ple_SampleInfo == nullptr || (ple->ple_SampleInfo->si_Flags & SI_FLAG_MIDI) == 0)
            return;
        ProjektInfo* current = ProjectServices().GetCurrentPI();
        ProjektInfo* copy = ProgramEventFollowUps().DuplicateMidiProject(current, ple->ple_Projekt, 65535, 65535, 1);
        if (copy != nullptr) {
            // The object now plays the copy: its use moves from the old media to the new.
            SampleInfo* media = ListFirstAs<SampleInfo>(&copy->pi_SampleInfoList);
            // Reads the old media out of the field that is overwritten two lines below, so the
            // release has to come first.
            UnLockSample(ple->ple_SampleInfo);
            ple->ple_Projekt = copy;
            ple->ple_SampleInfo = LockSample(media);
        }
        // Reached also when no copy was made, so a MIDI object leads to an undo step either way;
        // it goes to the current project.
        CreateUndoSnapshot(current);
    }

    void ReopenLinkedPictureReaders(ProjektInfo* pi) override {
        if (pi == nullptr) return;
        // The objects are gathered in a vector first, so no reader is reopened in the middle of a
        // list walk.
        for (PlayListEntry* ple : ObjectsWithFlags(pi, kObjectLinkedToPicture)) {
            PlayListEntry* partner = FindVideoPartner(pi, ple);
            if (partner == nullptr || partner->ple_SampleInfo == nullptr || partner->ple_Projekt == nullptr) continue;
            const ProjektInfo* media = partner->ple_Projekt;
            ProgramEventFollowUps().ReopenMediaReader(partner->ple_Projekt, partner->ple_SampleInfo,
                                                      MakePathStr(media->pi_DirName, media->pi_FileName), 0,
                                                      kMediaSubtypeRGB24);
        }
    }
};

}  // namespace

void InstallProgramEventModel() {
    // Never destroyed: broadcasts may still run while statics go away at exit.
    static ModelProgramEvents* const model = new ModelProgramEvents;
    // The static is built on the first call, so later calls register the same pointer again.
    SetProgramEventModel(model);
}

namespace {
// A program that links the model's answers has them from the start. (The
// seam pointer is constant-initialised, so the order of static set-up does
// not matter.)
[[maybe_unused]] const bool g_installedAtStart = (InstallProgramEventModel(), true);
}  // namespace
