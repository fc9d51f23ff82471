#pragma once
// Object colours: every object is drawn with a foreground and a background
// colour (COLORREF 0x00BBGGRR). Objects of one file look alike because a
// colour is derived from the file's name; the skin's two tables of 32
// colours and the kind of material give the rest.

#include <cstdint>

struct ProjektInfo;

inline constexpr int32_t kObjectColorTableSize = 32;
inline constexpr uint32_t kObjectDefaultForeground = 0x6E0000;
inline constexpr uint32_t kObjectDefaultBackground = 0xFFFFFF;
inline constexpr uint32_t k3DObjectBackground = 146 | 160 << 8 | 250 << 16;
inline constexpr int32_t kTitleSkinColorIndex = 39;

// A colour from the base name of a path (folder and extension dropped).
uint32_t ColorFromFileName(const char* path);

// Fills the two colour tables from the skin ("ARRANGEMENT_OBJECT"); entries
// whose keys are missing keep their values.
void LoadObjectSkinColors();
// Table entries (0 outside 0..31); the setter is for the skin code and tests.
uint32_t GetObjectForegroundColor(int32_t index);
uint32_t GetObjectBackgroundColor(int32_t index);
// Back to the built-in tables (tests).
void ResetObjectSkinColors();

// The colour derived from the last imported file name (0: none).
uint32_t GetCurrentFileColor();
void SetCurrentFileColor(uint32_t color);

// The object colours of a media project's material; mode 2 takes the
// foreground by the current file colour. False when an argument is null.
bool GetProjektObjectColors(ProjektInfo* pi, uint32_t* foreground, uint32_t* background, int mode);
// Fresh colours for the current import project; false without one.
bool MakeNewObjectColors(uint32_t* foreground, uint32_t* background);

// The project's own object colour word (-1: none of its own; 0 when never set).
// The project record has no field for it yet, so it is kept beside it;
// ForgetProjektObjectColor drops the entry, and freeing the record does so
// too (project_release_hooks.h).
int32_t GetProjektObjectColorWord(const ProjektInfo* pi);
void SetProjektObjectColorWord(const ProjektInfo* pi, int32_t value);
void ForgetProjektObjectColor(const ProjektInfo* pi);
