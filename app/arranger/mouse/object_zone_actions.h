#pragma once
// What a press on one of an object's buttons does, and the editor a double
// click opens. The buttons open what lies behind them at once and start no
// drag: the effect button of an object with effects opens its effect (a 3D
// object's own editor, else the video plug-in settings); on a 3D or tied
// object without effects it switches the effect preview of the object and
// shows the frame at the play cursor; the label-end button opens the title
// editor of a title object and the object properties of any other. A double
// click opens the editor that suits the object's material: audio cleaning,
// the synthesiser's editor, the title editor, a 3D object's editor, the
// effect of a video or picture. Where the editor has not landed its seam
// answers "not available" in the log; nothing is pretended.
// User-interface thread only.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

// ple_Flags: the effect preview of a 3D or tied object is switched on (its
// effect button picture shows it).
inline constexpr uint32_t kObjectEffectPreviewOn = 0x4000;

enum class ObjectZone { Effect, Picture, Properties, Title };

// The zone's action for the object; true when what it opened or changed ran.
bool RunObjectZoneAction(ProjektInfo* pi, SampleInfo* track, PlayListEntry* object, ObjectZone zone);
// The editor of the object's material; true when one ran.
bool OpenObjectEditor(ProjektInfo* pi, PlayListEntry* object);
