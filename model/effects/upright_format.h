#pragma once
// Upright-format effects: ready-made effect files (".IFX", ".CFX") that fill
// the movie frame around a picture taller than wide. An object carries its
// effect as attachment 2 (the portrait effect); the picture context menu
// offers the files of the program's portrait effect folder in the sub-menu
// "Upright-format effects".

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;
struct MenuModelItem;

// Menu and command ids.
inline constexpr int32_t kPictureObjectMenuId = 5125;        // "IDR_POPUPMENU_BMP"
inline constexpr int32_t kPortraitMenuPlaceholder = 35230;   // "Dummy"
inline constexpr int32_t kPortraitApplyToAll = 35228;        // "Apply to all upright pictures"
inline constexpr int32_t kPortraitReset = 35229;             // "Reset"
inline constexpr int32_t kPortraitEffectFirstCommand = 52240;
inline constexpr int32_t kPortraitEffectMaxItems = 100;      // 52240 .. 52339
inline constexpr int32_t kPortraitAttachment = 2;
inline constexpr uint32_t kGeometryIgnoredForUpright = 0x1000;

// True when the path contains the portrait effect folder (without regard to case).
bool IsPortraitEffectFile(const char* path);
// True when the object carries a portrait effect attachment.
bool HasPortraitEffect(const PlayListEntry* ple);
// The object's destination rectangle in the movie frame (media size turned
// by the rotation bits) is narrower than high.
bool IsUprightObject(ProjektInfo* pi, const PlayListEntry* ple);

// Fills the sub-menu of the picture object context menu (menuId 5125) that
// holds the placeholder item 35230 with the effect files, or removes the
// placeholder when the object is neither upright nor carries an effect, or
// there are no effect files. pi: the object's project (for the frame size).
void BuildPortraitEffectMenu(MenuModelItem& menu, int32_t menuId, ProjektInfo* pi, const PlayListEntry* ple);

// Removes the object's current portrait effect and loads the file onto it.
// Nothing (0) for a missing argument or an object that is not upright; 1 when
// the effect was loaded.
int ApplyPortraitEffect(ProjektInfo* pi, PlayListEntry* ple, const char* path);
// Command 52240 + n: effect file n (menu order) onto every selected picture
// object of the project. Item numbers above 99 are ignored. Number of objects
// that got the effect.
int OnPortraitEffectCommand(ProjektInfo* pi, int32_t n);
// Command 35228: the current object's effect onto every other picture object
// of its track. Number of objects that got the effect.
int ApplyPortraitEffectToTrack(ProjektInfo* pi);
// Removes the object's portrait effect (and the objects a ".CFX" effect
// linked to it); false when it had none.
bool RemovePortraitEffect(PlayListEntry* ple);
// Command 35229: removes the effect of every selected object that has one,
// then records an undo step and redraws. Number of objects changed.
int ResetSelectedPortraitEffects(ProjektInfo* pi);
