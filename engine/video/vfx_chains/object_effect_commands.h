// Editing operations on an object's video effects, called by the menus, the
// document commands and the effect pages: the full effect reset, the mirror
// and symmetry menu, the false-colour menu, quarter turns of a picture, the
// red-eye regions kept with the object, and the zoom that hides the corners
// of a turned picture.
#pragma once

#include <array>
#include <cstdint>

#include "model/effects/upright_format_menu.h"
#include "model/thumbnails/thumbnails_dib.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Effect ids of the two menus.
inline constexpr int32_t FX_FALSE_COL1 = 33;
inline constexpr int32_t FX_FALSE_COL2 = 34;
inline constexpr int32_t FX_FALSE_COL3 = 35;
inline constexpr int32_t FX_SYM_VERT = 42;
inline constexpr int32_t FX_SYM_HORIZ = 43;
inline constexpr int32_t FX_SYM_BOTH = 44;
inline constexpr int32_t FX_RED_EYE_FILTER = 90;

// Command ids: 33444..33448 pick FX_SYM_VERT..FX_MIRROR_HORIZ,
// 33449..33451 pick FX_FALSE_COL1..FX_FALSE_COL3.
inline constexpr int32_t kMirrorSymmetryFirstCommand = 33444;
inline constexpr int32_t kMirrorSymmetryLastCommand = 33448;
inline constexpr int32_t kFalseColorFirstCommand = 33449;
inline constexpr int32_t kFalseColorLastCommand = 33451;

// Resets every video effect of the object (video, picture, title and effect
// objects only): mix mode (unless kept), switches, values, curves, the
// colour-mask table, the tempo (the object's sound partner follows its
// start), and the plug-in chain. The object is marked for redraw.
void ResetObjectEffects(PlayListEntry* ple, bool keepMixMode);

// What the reset commands need of the arranger and the model's object
// resets. Until the program installs them, the commands that need them
// refuse (false) and change nothing.
class IObjectEffectCommandServices {
public:
    virtual ~IObjectEffectCommandServices() = default;
    virtual void ClearTrackChangeMarks(ProjektInfo* pi) = 0;
    virtual void MarkTrackChanged(ProjektInfo* pi, SampleInfo* track) = 0;
    // An object standing for the background of the picture keeps its effects.
    virtual bool IsSameObjectPresent(ProjektInfo* pi, PlayListEntry* ple) = 0;
    virtual void RedrawTrack(ProjektInfo* pi, SampleInfo* track) = 0;
    virtual void DrawInvalidatedTracks(ProjektInfo* pi) = 0;
    virtual void RefreshVideoPreview(ProjektInfo* pi) = 0;
    // The model's resets of an object before its effects: placement, linked
    // group copies, background state and remaining settings.
    virtual bool ResetObjectModelState(ProjektInfo* pi, PlayListEntry* ple) = 0;
    // The engine's placement of an object with an explicit size, as
    // (left, top, right, bottom) doubles, and its quarter turns about the
    // centre of the preview's video area.
    virtual bool GetObjectPlacementRect(PlayListEntry* ple, double rect[4]) = 0;
    virtual bool TurnPlacementAboutPreviewCentre(ProjektInfo* pi, double rect[4], int32_t quarterTurns) = 0;
    virtual bool SetObjectPlacementRect(PlayListEntry* ple, const double rect[4]) = 0;
    // Draws the arrangement's frame at the object's inner start again.
    virtual void DrawObjectFrame(ProjektInfo* pi, PlayListEntry* ple) = 0;
};
void SetObjectEffectCommandServices(IObjectEffectCommandServices* services);

// The reset command for the selected objects of every track; an undo step
// is recorded. False when the services are missing or no project is given.
bool ResetSelectedObjectsEffects(ProjektInfo* pi, bool keepMixMode);
// The model's object resets, then every effect (mix mode included).
bool ResetObjectCompletely(ProjektInfo* pi, PlayListEntry* ple);

// One menu entry picked: the whole group goes off, and the picked effect
// comes on again only when it was off before. False when nothing applies.
bool OnMirrorSymmetryCommand(PlayListEntry* ple, ProjektInfo* pi, int32_t command);
bool OnFalseColorCommand(PlayListEntry* ple, ProjektInfo* pi, int32_t command);
// The two menus with the object's active entry checked.
MenuModelItem MirrorSymmetryMenu(const PlayListEntry* ple);
MenuModelItem FalseColorMenu(const PlayListEntry* ple);

// Turns a picture or video object by quarter turns (clockwise); an object
// with an explicit size has its placement turned with it, which needs the
// services (without them such an object is left unchanged: false). An undo
// step is recorded and the project marked changed.
bool RotatePictureObject(PlayListEntry* ple, ProjektInfo* pi, int32_t quarterTurns);

// Red-eye regions: left, top, right, bottom as fractions of the picture.
using RedEyeRegion = std::array<double, 4>;
struct RedEyeRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
RedEyeRegion RedEyeRectToRegion(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                                int32_t bottom);
RedEyeRect RedEyeRegionToRect(int32_t width, int32_t height, const RedEyeRegion& region);
bool AddRedEyeRegion(PlayListEntry* ple, const RedEyeRegion& region);
void ClearRedEyeRegions(PlayListEntry* ple);
// The object's regions in the order they were added.
int32_t RedEyeRegionCount(const PlayListEntry* ple);
bool GetRedEyeRegion(const PlayListEntry* ple, int32_t index, RedEyeRegion* region);

// Flushes the object's picture cache (level 2) and marks it for redraw.
void RefreshObjectPicture(PlayListEntry* ple);

// The extra zoom that hides the corners of a picture turned by the angle
// (degrees); 0 without a turn or without a size.
double RotationCoverZoom(double angle, double width, double height);

// Whole-pixel edges of a (left, top, right, bottom) rectangle of doubles:
// the left and right edges rounded by `modeX`, top and bottom by `modeY`
// (1.0 covering, 0.0 covered, anything else nearest).
DibRect RoundRectFromDoubles(const double rect[4], double modeX, double modeY);

// Writes the value as a decimal integer under the key of the INI file's section.
bool WriteIniInteger(const char* section, const char* key, long value, const char* file);
