// The reader of skin, template and layout INI files: the bytes as a top file
// that may include itself and a second file, every section and key read back
// into small and large buffers, then a change, a save and a second load.

#include <unistd.h>

#include <cstring>
#include <string>

#include "core/config/ini_file_reader.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_skin_ini {

// Parses the input twice: straight from memory, and from a temporary skin.ini next to an
// included.ini that includes skin.ini again, so an input naming included.ini closes a loop. The
// reader of the file then leads from section names to entries and from entries to keys, which are
// fetched again as text and as a number. The change comes after this walk, and a fresh reader
// loads what was saved. No value read is compared, so a fault shows as a crash, a hang or a
// sanitizer report.
static int FuzzOne(const uint8_t* data, size_t size) {
    CQZIniFileReader memory;
    memory.LoadFromMemory(reinterpret_cast<const char*>(data), size);

    const std::string path = fuzz::WriteTempFile("skin.ini", data, size);
    fuzz::WriteTempFile("included.ini", "[Included]\r\ni=1\r\n$include<skin.ini>\r\n");
    CQZIniFileReader r;
    if (!r.Load(path.c_str())) {
        return 0;
    }
    char names[4096];
    const DWORD length = r.GetSectionNames(names, sizeof names);
    // The names lie one after another, each ended by a NUL: "A\0B\0" is read at 0 and 2. An empty
    // name ends the list.
    for (DWORD at = 0; at < length && at < sizeof names && names[at] != '\0';) {
        const std::string section(names + at);
        at += static_cast<DWORD>(section.size()) + 1;
        char entries[2048];
        const DWORD total = r.GetSection(section.c_str(), entries, sizeof entries);
        // A total that reaches the buffer size skips the walk, as the list may then be cut off.
        for (DWORD e = 0; total < sizeof entries && e < total && entries[e] != '\0';) {
            const std::string entry(entries + e);
            e += static_cast<DWORD>(entry.size()) + 1;
            // An entry without '=' becomes the key as a whole, since find gives npos.
            const std::string key = entry.substr(0, entry.find('='));
            char small[3];
            char value[512];
            r.GetString(section.c_str(), key.c_str(), "d", small, sizeof small);
            r.GetString(section.c_str(), key.c_str(), nullptr, value, sizeof value);
            (void)r.GetInt(section.c_str(), key.c_str(), -1);
        }
        char key[64];
        char value[64];
        for (bool more = r.GetFirstKeyValue(section.c_str(), key, value, sizeof value); more;
             more = r.GetNextKeyValue(section.c_str(), key, value, sizeof value)) {
        }
    }
    r.SetString("Fuzz", "Key", "Value");
    if (length > 0) {
        // names starts with the first section's name, so it serves as the section here; with a
        // length of 0 there is none to pass.
        r.SetString(names, nullptr, nullptr);
    }
    if (r.Save()) {
        CQZIniFileReader again;
        again.Load(path.c_str());
    }
    unlink(path.c_str());
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    return {
        "; skin\r\n[Button]\r\ndibStandard=button.bmp\r\noptions=QZB_OPT_INIT | QZB_OPT_SETFONT\r\n"
        "$include<included.ini>\r\nafter=1\r\n[button]\r\nsecond=\"quoted\"\r\n",
        "[A]\nx=1\n[B]\n\n[A]\ny=2\nword\n=nameless\n$INCLUDE < skin.ini >\n",
        "key before=header\r\n[S]\r\n" + std::string(10300, 'k') + "=v\r\n",
    };
}

}  // namespace fuzz_skin_ini

VIDCRAFT_FUZZ_TARGET(skin_ini)
