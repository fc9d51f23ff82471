#pragma once
// The shortcut table in the program's settings, in shortcut files (".ssc",
// INI text) and as a text export (".csv"); the built-in default table and the
// shipped shortcut schemes.
//
// Section "Accelerators": "AccelNumbers" the count, "Acc000", "Acc001", ...
// (four digits from 1000 on) each "fVirt key cmd" in lower-case hexadecimal.
// Keys of a longer earlier table stay where they are; readers never look
// past the count.

#include <cstddef>
#include <string>

#include "app/dialogs/shortcuts/shortcut_main_frame.h"

inline constexpr const char* kShortcutSection = "Accelerators";
inline constexpr const char* kShortcutCountKey = "AccelNumbers";
// Counts a shortcut file or the settings may give; any other is malformed.
inline constexpr long kMaxShortcutCount = 32767;
// The built-in table's accelerator resource.
inline constexpr unsigned kBuiltInShortcutTable = 101;
// The longest command text of an export line, in bytes.
inline constexpr size_t kMaxExportedCommandText = 1023;

// The key of entry `index`: "Acc%03ld".
std::string ShortcutEntryKey(long index);
// "fVirt key cmd" as written; ParseShortcutEntry reads it back, and answers
// false (with an all-zero entry) when any of the three numbers is missing.
std::string FormatShortcutEntry(const ACCEL& entry);
bool ParseShortcutEntry(const char* text, ACCEL& entry);
// A count as read with "%ld": false unless it is 1..kMaxShortcutCount.
bool ParseShortcutCount(const char* text, long& count);

// Null fileName: the program's settings; a name ending in ".csv" (any case):
// the text export, one "name;text\n" line per entry, nothing when the file
// cannot be created; any other name: a shortcut file, replaced atomically.
void SaveShortcutTable(const ACCEL* entries, size_t count, const char* fileName);
// From the settings (null fileName) or a shortcut file into `table`, or the
// main frame's when it is null. Nothing happens without a main frame; a
// malformed count leaves the table as it was. True when the table was replaced.
bool LoadShortcutTable(ShortcutTable* table, const char* fileName);

// The built-in default table from the accelerator resource; false (table
// unchanged) when the resource cannot be loaded.
bool LoadBuiltInShortcutTable(ShortcutTable& table);

// The folder of the shipped shortcut files ("<program>/Default/Shortcuts/")
// into a buffer of 260 characters; false when it would not fit.
bool GetShortcutFolder(char* buffer);
// Applies the shipped file `fileName` of that folder as the main frame's table,
// saves it to the settings and rebuilds the lookup.
void LoadShortcutScheme(const char* fileName);
// Applies the built-in table the same way.
void ResetShortcutsToDefault();
