/*
 * Builds the accessor objects that fill a host's directory and destroys them again. Both functions
 * and the start of project tracking sit in one table, which InstallHostAccess registers with the
 * audio host code. One sample accessor is shared with the project accessor, and this fixes the
 * order of building and releasing.
 */
#include "engine/audio/host/access/host_access.h"

#include "engine/audio/host/access/audio_object_access.h"
#include "engine/audio/host/access/beat_marker_access.h"
#include "engine/audio/host/access/multi_select_access.h"
#include "engine/audio/host/access/project_access.h"
#include "engine/audio/host/access/stand_by_access.h"
#include "engine/audio/host/access/surround_access.h"
#include "engine/audio/host/access/time_stretch_access.h"
#include "engine/audio/host/access/work_simple_access.h"
#include "engine/audio/host/audio_host.h"

namespace {

void FillDirectory(CAudioHost* host, void** slots) {
    // Made first because the project accessor keeps this pointer and uses it to free a project's
    // open sample pointers before closing it.
    auto* samples = new CSampleAccess;
    // A slot is a bare void*, so the pointer is converted to its interface first; the slot then
    // holds the interface's address.
    slots[kHostSlotSampleAccess] = static_cast<ISampleAccess*>(samples);
    slots[kHostSlotProjectAccess] = static_cast<IProjectAccess*>(new CProjectAccess(samples, host));
    slots[kHostSlotWorkSimpleAccess] = static_cast<IWorkSimpleAccess*>(new CWorkSimpleAccess);
    slots[kHostSlotSideChainSettings] = static_cast<ISideChainSettings*>(new CSideChainSettings);
    slots[kHostSlotFxVisuDialog] = static_cast<IFxVisuDialog*>(new CFxVisuDialog);
    slots[kHostSlotSurroundAccess] = static_cast<ISurroundAccess*>(new CSurroundAccess);
    slots[kHostSlotTimeStretchAccess] = static_cast<ITimeStretchAccess*>(new CTimeStretchAccess(host));
    slots[kHostSlotBeatMarkerAccess] = static_cast<IBeatMarkerAccess*>(new CBeatMarkerAccess);
    slots[kHostSlotAudioObjectAccess] = static_cast<IAudioObjectAccess*>(new CAudioObjectAccess);
    slots[kHostSlotMultiSelectAccess] = static_cast<IMultiSelectAccess*>(new CMultiSelectAccess);
}

// Runs in reverse order of building, so the project accessor goes before the sample accessor it
// points to. The casts name the concrete classes, so each interface must stay at the start of its
// object.
void ReleaseDirectory(void** slots) {
    delete static_cast<CMultiSelectAccess*>(slots[kHostSlotMultiSelectAccess]);
    delete static_cast<CAudioObjectAccess*>(slots[kHostSlotAudioObjectAccess]);
    delete static_cast<CBeatMarkerAccess*>(slots[kHostSlotBeatMarkerAccess]);
    delete static_cast<CTimeStretchAccess*>(slots[kHostSlotTimeStretchAccess]);
    delete static_cast<CSurroundAccess*>(slots[kHostSlotSurroundAccess]);
    delete static_cast<CFxVisuDialog*>(slots[kHostSlotFxVisuDialog]);
    delete static_cast<CSideChainSettings*>(slots[kHostSlotSideChainSettings]);
    delete static_cast<CWorkSimpleAccess*>(slots[kHostSlotWorkSimpleAccess]);
    delete static_cast<CProjectAccess*>(slots[kHostSlotProjectAccess]);
    delete static_cast<CSampleAccess*>(slots[kHostSlotSampleAccess]);
}

// Has static storage, so the address handed over at installation stays valid while the program
// runs.
constexpr HostAccessMaker kHostAccess{&FillDirectory, &ReleaseDirectory, &BeginDspProjectTracking};

}  // namespace

void InstallHostAccess() { SetHostAccessMaker(&kHostAccess); }
