// The arranger's answers for keys and right clicks while it is not built:
// nothing moves, nothing is hit, nothing is focused.

#include "app/arranger/arranger_key_services.h"

#include <set>
#include <string>

#include "core/log/logger.h"

namespace {
// Null stands for the defaults; the choice is made at each ArrangerKeyServices call.
IArrangerKeyServices* g_keyServices = nullptr;
}  // namespace

void IArrangerKeyServices::NotJoined(const char* what) {
    // There is no lock, so this relies on calls coming from the user-interface thread only. insert
    // tells whether the name is new, so a repeated name returns before the log.
    static std::set<std::string> told;
    if (!told.insert(what).second) return;
    TraceLine("Arranger: %s is not available in this build yet\n", what);
}

void IArrangerKeyServices::MoveCursorByKey(ProjektInfo*, int, int, UINT, int, ProjektInfo*) {
    NotJoined("MoveCursorByKey");
}
bool IArrangerKeyServices::IsRangePreviewPlaying() { return false; }
bool IArrangerKeyServices::StopRangePreview(ProjektInfo*) { return false; }
int32_t IArrangerKeyServices::TrackHeadAtPoint(ProjektInfo*, POINT) {
    NotJoined("the track head hit test");
    return -1;
}
RulerHit IArrangerKeyServices::HitTestRuler(ProjektInfo*, POINT, UINT) {
    NotJoined("the ruler hit test");
    return {};
}
bool IArrangerKeyServices::IsOnZoomButtons(ProjektInfo*, POINT) { return false; }
// Must not be 0: that would tell the view that the arranger handles right clicks itself, while the
// handlers here only log.
int IArrangerKeyServices::MouseMode() { return 1; }
void IArrangerKeyServices::ArrangerRightButtonDown(ProjektInfo*, POINT, UINT) {
    NotJoined("ArrangerRightButtonDown");
}
void IArrangerKeyServices::ArrangerRightButtonUp(ProjektInfo*, POINT, UINT) { NotJoined("ArrangerRightButtonUp"); }
void IArrangerKeyServices::ObjectDoubleClick(ProjektInfo*, POINT, UINT) { NotJoined("ObjectDoubleClick"); }
PlayListEntry* IArrangerKeyServices::GetFocusObject(ProjektInfo*, int32_t* track) {
    // Written before returning, so a caller that reads the track without testing the object finds
    // -1 and not a leftover value.
    if (track != nullptr) *track = -1;
    NotJoined("GetFocusObject");
    return nullptr;
}
int32_t IArrangerKeyServices::TrackIndexAtPoint(ProjektInfo*, POINT) {
    NotJoined("TrackIndexAtPoint");
    return -1;
}
void IArrangerKeyServices::MarkMenuObject(ProjektInfo*, PlayListEntry*) { NotJoined("MarkMenuObject"); }
// The record behind the last parameter stays untouched, so callers may use it only after true.
bool IArrangerKeyServices::GetDvdAudioTracks(ProjektInfo*, int32_t, DvdAudioTracks*) {
    NotJoined("the DVD audio tracks of a movie");
    return false;
}
int IArrangerKeyServices::CountAudioStreams(PlayListEntry*) {
    NotJoined("CountAudioStreams");
    return 0;
}
bool IArrangerKeyServices::IsAnalysedVideo(PlayListEntry*) { return false; }

IArrangerKeyServices& ArrangerKeyServices() {
    // Local to the function, so it is built at the first call and exists even when start-up code
    // asks.
    static IArrangerKeyServices defaults;
    return g_keyServices != nullptr ? *g_keyServices : defaults;
}

void SetArrangerKeyServices(IArrangerKeyServices* services) { g_keyServices = services; }
