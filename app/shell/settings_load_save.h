#pragma once
// The program settings as the application loads them once at start-up and
// saves them once at exit: the settings table with its lists, the program's
// names from the installation settings, the effect curve colours, the MIDI
// devices checked against those present, the user-interface font record
// (saved under the section the caller names), and "Special"/"NormalAbort",
// which tells the next start whether this run ended normally.

#include <cstdint>
#include <string>

#include "app/shell/program_settings_file.h"

// The program's user-interface font: a 60-byte record in the layout of the
// system's logical font.
struct ProgramFontRecord {
    int32_t height;
    int32_t width;
    int32_t escapement;
    int32_t orientation;
    int32_t weight;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
    uint8_t charSet;
    uint8_t outPrecision;
    uint8_t clipPrecision;
    uint8_t quality;
    uint8_t pitchAndFamily;
    char faceName[32];
};
static_assert(sizeof(ProgramFontRecord) == 60);

// The font's built-in values: height 13, weight 400, character set 1,
// output precision 1, clip precision 2, pitch and family 34, the quality and
// face given (the skin's default font). False, the face left empty, for a
// face name of 32 bytes or more.
bool InitProgramFontRecord(ProgramFontRecord& font, const std::string& faceName, uint8_t quality);

// What the load needs to know of the machine: the devices present.
struct SettingsDevices {
    int midiInputs = 0;
    int midiOutputs = 0;
};

// The four fixed pairs set before any key is read.
void SetDefaultSettingsRecord(ProgramSettings& settings);

// Reads the settings over `settings` (which holds the root record's
// defaults): the fixed pairs, the table and its lists, the program's names
// ("Web"/"ProgramText", "ProgName", "ProgramTextShort", "Install"/"RegKey",
// the application's name by default) into the root record when it exists,
// the MIDI sync devices (an index at or above the count present becomes 0),
// the media explorer's five tabs (through its services) and the curve colours. The font record gets its built-in values and reads
// no key. Returns the snapshot the save compares with; `refused` (optional)
// counts the texts refused for their length.
ProgramSettings LoadProgramSettings(CProgramIniAppServices& file, const char* fontSection, ProgramFontRecord& font,
                                    const ProgramFontRecord& fontDefaults, ProgramSettings& settings,
                                    const SettingsDevices& devices, int* refused = nullptr);

struct SettingsSaveState {
    int applicationState = 0;
    bool mainGraphicsWindow = false;  // the main preview window exists at exit
};
// Writes the settings at exit; nothing at all unless start-up completed. Bit
// 31 of "Factors"/"Flags" says whether the main preview window existed. The
// font goes under `fontSection`: "Height", and when it is not 0 "Weight",
// "Italic", "Underline", "PitchAndFamily" and "FaceName", each only when it
// differs from `fontAtStart`, which then takes the current record. Then the
// table, the explorer's tabs, the curve colours and "NormalAbort" 1.
SettingsSaveResult SaveProgramSettings(CProgramIniAppServices& file, const char* fontSection,
                                       const ProgramFontRecord& font, ProgramFontRecord& fontAtStart,
                                       ProgramSettings& settings, const ProgramSettings& snapshot,
                                       const SettingsSaveState& state);

// "Special"/"NormalAbort": the application writes 0 once the audio output is
// open (and flushes the file), the save writes 1. False when the file
// cannot be had.
bool WriteNormalAbort(CProgramIniAppServices& file, int value);
// The stored value, -1 when there is none (a first start).
int ReadNormalAbort(CProgramIniAppServices& file);
