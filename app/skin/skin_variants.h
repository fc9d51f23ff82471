#pragma once
// Skin variants: variant 0 is the default look, 1 the dark look. A variant
// brings no folder of its own; single files and keys may exist in a variant
// form next to the default ones ("<title>_skin<nn>" files, "<key>_SKIN<nn>"
// keys), and readers try the variant first and fall back to the default.
// The active number is the program-wide skin number (GetSkinNumber).

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/records/legacy_skin.h"
#include "platform/base/wintypes.h"

class CBitmap;

inline constexpr size_t kSkinPathSize = 260;
// The commands of the variants: kSkinCommandFirst + n for variant n.
inline constexpr UINT kSkinCommandFirst = 34832;
inline constexpr UINT kSkinCommandLast = 34841;
inline constexpr int kSkinBackgroundVariants = 20;

// The installation default: "skin" of section "install" in "install.cfg"
// beside the program; "default", a missing key or file give 0.
int GetDefaultSkinNumber();
// Sets the skin number from the stored setting ("MainframeSkinIndex" of
// "Colors"), or from the installation default when the setting is missing.
void InitSkinNumber(const int32_t* storedSetting);

// "<key>_SKIN<nn>" for a number above 0, else the key.
std::string SkinVariantKeyFor(const char* key, int32_t number);
std::string SkinVariantKey(const char* key);

// The variant file name of the path: folder and extension kept, the title
// "<title>_skin<nn>" for a skin number other than 0 and -1. With the
// program-folder flag a path without root is taken in the program folder.
// 1 without the must-exist flag, or with it when the file exists (the
// spelling on disc then fills the buffer); else 0. A result that does not
// fit the buffer is refused: 0 and an empty buffer.
int MakeSkinFileName(char* out, size_t size, const char* path, bool useProgramFolder, bool mustExist);
// Replaces the path by its variant when the skin number is not 0 and the
// variant exists; else leaves it.
void SelectSkinFile(char* path, size_t size);
std::string SelectSkinFile(const std::string& path);

// "Bitmaps/MainFrameBkg.BMP" for variant 0, "Bitmaps/MainFrameBkg_Skin<nn>.BMP"
// for variant n, relative to the program folder.
std::string MainFrameBackgroundName(int n);
bool HasMainFrameBackground(int n);
// The count of variants 0..19 with a background file, computed once.
int GetSkinBackgroundCount();
void ForgetSkinBackgroundCount();

// "Bitmaps/qzgui.4.0/explorer/ImagesExplorer[Large].bmp" in the program
// folder, in its variant form when the skin number is above 0 and the
// variant exists. The buffer, or null when the file does not exist.
const char* GetExplorerImagesPath(bool large, char* out, size_t size);

// The icon strip of GetExplorerImagesPath loaded and made into the bitmap
// object (any picture it held is replaced); false without an object, without
// the file or when it does not load.
bool LoadExplorerImages(CBitmap* bitmap, bool large);

// ---- the skin command ----

// What the command that changes the variant asks of the program.
class ISkinCommandHost {
public:
    virtual ~ISkinCommandHost() = default;
    // The disc project or a shown or bin project has unsaved changes.
    virtual bool HasUnsavedProjects() = 0;
    // Message 8160 with the "SkinChangeHint" box (the remembered hint).
    virtual void ShowRestartHint() = 0;
    // Message 5971: 1 save and change, 2 change without saving, 0 cancel.
    virtual int AskSaveBeforeRestart() = 0;
    virtual void SwitchToEditScreen() = 0;
    virtual bool SaveDiscProject() = 0;
    // The disc project and every shown or bin project counted saved.
    virtual void MarkProjectsSaved() = 0;
    // The command's string-table text (empty when none).
    virtual std::string CommandText(UINT id) = 0;
    virtual void RecordFeatureUse(const char* section, const std::string& feature) = 0;
    // Restarts the program; false when the launcher could not be started.
    virtual bool Restart() = 0;
};
// Runs command 34832 + n: saves or asks as needed, then sets the new number
// (clamped to 0..20) and restarts, unless the number is already active or
// the user cancelled or the save failed. True when a restart was asked for.
bool RunSkinCommand(UINT id, ISkinCommandHost& host);
// The update rule: checked when id is 34832 + the skin number (at most 20;
// a negative number checks 34832).
bool IsSkinCommandChecked(UINT id);
