// Layout files: where they live, the INI reader that makes a missing user
// file, and the reading and writing of a layout's global section and of one
// window's section. A layout file is outside input: unknown names are
// skipped, numbers that do not scan leave a field as it was, and an unknown
// layout number rejects the file.
#pragma once

#include <cstdint>
#include <string>

#include "core/config/ini_file_reader.h"
#include "layout/records/layout_records.h"

namespace layout {

// The INI reader of layout files, used for saving: opening a file that does
// not exist first makes its folder and an empty file. A file inside the
// program's own folder (the shipped presets) is refused.
class CLayoutInitFileReader : public CQZIniFileReader {
public:
    bool Load(const char* path) override;
};

// "layout/<name>" in the kind's folder: the user's configuration folder or
// the shipped "Default" folder; empty for another kind or an empty name.
std::string GetLayoutFilePath(uint32_t kind, const char* name);
// The file a layout is saved to: its own title, or for a preset (".pmly")
// "<number>_<free>" with its LAYOUT_OPT_FREE bit, with ".umly", in the kind's
// folder. Empty for an empty path.
std::string GetUserLayoutFilePath(const char* path, uint32_t kind, int32_t options, _tLayoutNumber number);

// A key of a section through the reader, or the kind's loose settings
// without one; `found` tells whether the key is there.
std::string ReadLayoutString(uint32_t kind, const char* section, const char* key, CQZIniFileReader* reader,
                             bool* found = nullptr);
int ReadLayoutInt(uint32_t kind, const char* section, const char* key, CQZIniFileReader* reader, int def);
// A null key with a null value deletes the section.
bool WriteLayoutString(uint32_t kind, const char* section, const char* key, const char* value, CQZIniFileReader* reader);
bool WriteLayoutInt(uint32_t kind, const char* section, const char* key, int value, CQZIniFileReader* reader);

// The global keys into the description (mode 0: section "LAYOUT"; 4: the
// layout's own loose section). False when "number" is there but names no
// layout number: the file is not a layout.
bool ReadLayoutGlobals(uint32_t kind, _tLayoutDescription& description, CQZIniFileReader* reader, int mode);
// Deletes the section and writes the keys in their order, "version" 2; into
// a file, a display name other than the name also goes into the folder's
// "translation.ini".
bool WriteLayoutGlobals(uint32_t kind, const _tLayoutDescription& description, CQZIniFileReader* reader, int mode);

// One window's section into its record in the map (mode bits: 1 ORs the
// flags into the record's, 2 and 4 choose the section as for the globals).
// False for a window outside the table, and for a window without record
// whose section is missing.
bool ReadWindowSection(uint32_t kind, const char* layoutName, _tLayoutWndID id, LayoutWindowMap& map,
                       CQZIniFileReader* reader, int mode);
// The window's record of the current map, compared with the default map's.
bool WriteWindowSection(uint32_t kind, const char* layoutName, _tLayoutWndID id, const LayoutWindowMap& current,
                        const LayoutWindowMap& defaults, CQZIniFileReader* reader, int mode);

}  // namespace layout
