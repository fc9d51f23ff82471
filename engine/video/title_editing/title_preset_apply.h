#pragma once
// Title presets given to title objects and read back from them: the effect
// words, movement, editor background, position and rich text.

#include <string>

#include "engine/video/title_editing/title_presets.h"

struct PlayListEntry;

// Gives the object the preset's look (a running title preview stops first):
// 3D depth, border and shadow words with their switches, high resolution from the program's default settings
// ("system"/"defsettings" bit 0, default on), movement, position and editor
// background; the position goes through the title placement over the
// object's project. `replaceText`: the preset's rich text becomes the object's;
// otherwise the object's text takes the preset's character format and
// alignment (a ticker stays left aligned). A change of editor background
// recolours the characters that would vanish on it. The object then gets a
// title media project of its own and its pictures are flushed. 1 when
// applied, 0 without object or title data.
int ApplyTitlePresetToObject(PlayListEntry* ple, const CTitlePreset* preset, bool replaceText);
// Fills `preset` from the object (its rich text attached, its position read
// through the title placement). 1 when filled, 0 without object, title data
// or preset.
int ReadTitlePresetFromObject(PlayListEntry* ple, CTitlePreset* preset);

// A ".tpt" file given to an object: `fromObjectFile` (the object was made of
// the file, its fresh title data is filled from it, the preset's text
// becoming the object's) or applied keeping the object's text. 1 when done,
// 0 when the file cannot be read (or without object).
int ApplyTitlePresetFile(PlayListEntry* ple, const std::string& path, bool fromObjectFile);

// The look of the title last closed in the title editor, one for the
// program, and whether one was ever kept.
CTitlePreset& LastTitleSettings();
bool LastTitleSettingsValid();
// Keeps the object's look (and rich text) as the last title settings; false
// without title data (nothing kept).
bool KeepLastTitleSettings(PlayListEntry* ple);
// Gives a new title the last title settings, keeping its text: 1 when
// applied, 0 when none were kept or the object has no title data.
int ApplyLastTitleSettings(PlayListEntry* ple);
