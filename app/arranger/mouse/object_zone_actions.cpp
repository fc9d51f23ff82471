#include "app/arranger/mouse/object_zone_actions.h"

#include "app/arranger/drawing/drag_feedback.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/object_command_services.h"
#include "core/log/logger.h"
#include "engine/audio/mixer/audio_tool_services.h"
#include "engine/video/title_editing/title_3d.h"
#include "engine/video/title_editing/title_editing.h"
#include "fx/effect_pages_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/records/placeholder_info.h"
#include "platform/ui/window_tree.h"

namespace {

void ToggleEffectPreview(ProjektInfo* pi, SampleInfo* track, PlayListEntry* o) {
    o->ple_Flags ^= kObjectEffectPreviewOn;
    o->ple_Flags |= PLE_NEEDS_REDRAW;
    if (track != nullptr) RedrawTrack(pi, track);
    // The frame at the play cursor shows what the preview is now.
    ShowFrameAtCursorInObject(pi, o);
}

// A dialog opened from a press must get the mouse: the view gives its capture back first.
void GiveBackTheMouse() {
    if (::GetCapture() != nullptr) ::ReleaseCapture();
}

bool OpenEffect(ProjektInfo* pi, PlayListEntry* o) {
    if (ObjectMatches(o, kMaterial3DEffect)) return EditX3dObject(o);
    return ObjectCommandServices().OpenVideoPluginSettings(pi, o);
}

// An object that stands for material still to come (an unfilled placeholder
// of a template, or no media project) has nothing to edit: the media
// explorer shows its online content instead, where such material comes from.
bool StandsForMaterialToCome(const PlayListEntry* o) {
    if (o->ple_Projekt == nullptr) return true;
    return o->ple_PlaceHolder != nullptr && (o->ple_PlaceHolder->phi_Flags & PLACE_HOLDER_FILLED) == 0;
}
constexpr unsigned kExplorerOnlineContent = 1394;

}  // namespace

bool RunObjectZoneAction(ProjektInfo* pi, SampleInfo* track, PlayListEntry* o, ObjectZone zone) {
    if (pi == nullptr || o == nullptr) return false;
    if (zone != ObjectZone::Picture) GiveBackTheMouse();
    switch (zone) {
        case ObjectZone::Effect: return OpenEffect(pi, o);
        case ObjectZone::Picture: ToggleEffectPreview(pi, track, o); return true;
        case ObjectZone::Properties: return ObjectCommandServices().OpenObjectProperties(pi, o);
        case ObjectZone::Title: return EditTitleAt(o, pi);
    }
    return false;
}

bool OpenObjectEditor(ProjektInfo* pi, PlayListEntry* o) {
    if (pi == nullptr || o == nullptr) return false;
    GiveBackTheMouse();
    if (ObjectMatches(o, kMaterialTitle)) return EditTitleAt(o, pi);
    if (ObjectMatches(o, kMaterial3DEffect)) return EditX3dObject(o);
    if (ObjectMatches(o, kMaterialSynth)) return AudioToolServices().OpenSynthesizerEditor(pi, o);
    if (ObjectMatches(o, kMaterialVideoOrPicture)) {
        if (StandsForMaterialToCome(o)) return EffectPagesServices().ExplorerHandleCommand(kExplorerOnlineContent);
        return OpenEffect(pi, o);
    }
    if (ObjectMatches(o, 0x3)) return AudioToolServices().OpenAudioCleaningDialog(pi);
    TraceLine("Arranger: the object under the double click has no editor\n");
    return false;
}
