// Installation settings: a read-only default file delivered with the program
// and a writable installation settings file, chosen by the area of the kind.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/config/config_manager.h"
#include "core/config/config_manager_paths.h"
#include "core/config/ini_file_binary.h"
#include "core/config/program_folders.h"
#include "platform/config/profile.h"
#include "platform/text/utf8.h"

namespace {

using config_paths::WithSlash;

// Bits 0 and 1 combine, so a kind whose low bits are 3 names both sources. ReadInstallSetting then
// reads the default file first and lets the installation file override it.
constexpr uint32_t kSourceDefault = 1;
constexpr uint32_t kSourceInstallation = 2;
constexpr uint32_t kInstallationIsProgramIni = 4;
// Entries are read up to this many characters.
constexpr size_t kMaxSettingText = 4095;

uint32_t Sources(uint32_t kind) { return kind & 3u; }
// The area is the third byte of the kind: 0x000B0002 gives area 0x0B with the installation file as
// its only source.
uint32_t Area(uint32_t kind) { return (kind >> 16) & 0xFFu; }
// Both bits 2 and 3 are compared, so the value must be exactly 4: a kind ending in 0x6 matches,
// one ending in 0xE does not.
bool UsesProgramIni(uint32_t kind) { return (kind & 0xCu) == kInstallationIsProgramIni; }

std::string ProgramFile(const char* relative)
{
    return config_paths::FindInFolderNoCase(GetProgramFolder(), relative);
}

std::string SurfaceIni() { return ProgramFile("bitmaps/default/surface.ini"); }

bool IsClassicArea(uint32_t area)
{
    return area == 0x03 || area == 0x07 || area == 0x08 || area == 0x09 || area == 0x0A || area == 0x60;
}

// The in-memory copy a settings file is read and written through: the
// program's own file always, any other file while some part of the program
// holds a copy of it (reading the disk past a copy would miss its changes).
CQZIniFilePtr CopyOf(const std::string& file, bool programIni)
{
    // The flag is tested before the path, so for the program's own settings the file name plays no
    // part in finding the copy. The result may be null in both cases, and callers must test it.
    if (programIni) {
        return GetConfigurationManager()->GetUserIni();
    }
    return FindSharedIniFile(file.c_str());
}

// The entry of a settings file, or the default.
std::string ReadEntry(const std::string& file, bool programIni, const char* section, const char* key,
                      const std::string& def)
{
    std::string value = def;
    if (CQZIniFilePtr ini = CopyOf(file, programIni)) {
        // The lookup gets the value by reference, so a failed one is followed by putting the
        // default back, whatever the call left there.
        if (!ini->FindValue(section, key, value)) {
            value = def;
        }
    } else if (!programIni) {
        // Reached only when no copy of another file is held. For the program's own settings
        // without a copy the disk is not read and the default stands.
        value = plat::ProfileGetString(file, section, key, def);
    }
    if (value.size() > kMaxSettingText) {
        value.resize(kMaxSettingText);
    }
    return value;
}

}  // namespace

// Areas 0x0E and 0x30 share one folder and have it prepared on each call, so asking for the path
// there is not a pure query. They also need an existing configuration manager, which is used
// without a test.
std::string GetInstallFolder(uint32_t kind)
{
    CConfigurationManager* manager = GetConfigurationManager();
    switch (Area(kind)) {
    case 0x0B:
        return GetShellFolderPath(ShellFolder::CommonAppData) + "Tovek/Common/EPG/";
    case 0x0E:
    case 0x30: {
        const std::string folder = manager->GetUserConfigFolder() + "DovuzIrizaz/";
        manager->PrepareUserFolder(folder.c_str());
        return folder;
    }
    case 0x0F:
        return WithSlash(ProgramFile("Bitmaps/Default/SatFiles"));
    case 0x10: {
        char buffer[MAX_PATH];
        // Without the create flag 0 means success and -1 a path too long for the buffer, which
        // becomes an empty string here.
        return GetProgramFolderPath(buffer, sizeof buffer, "EPG", nullptr, false) == 0 ? std::string(buffer)
                                                                                      : std::string();
    }
    case 0x20:
        return GetShellFolderPath(ShellFolder::CommonProgramFiles) + "Tovek Shared/EPG/";
    case 0x50:
        return GetShellFolderPath(ShellFolder::CommonProgramFiles) + "Tovek Shared/";
    default:
        return GetProgramFolder();
    }
}

// The tests run from general to specific: the default source alone has no installation file, then
// the program's own settings win over any area. Kind 0x000B0006 therefore gives the user settings
// path, while 0x000B0002 goes on to the area's own installation.ini.
std::string GetInstallationIniPath(uint32_t kind)
{
    if (Sources(kind) == kSourceDefault) {
        return {};
    }
    CConfigurationManager* manager = GetConfigurationManager();
    if (UsesProgramIni(kind)) {
        return manager->GetUserIniPath();
    }
    switch (Area(kind)) {
    case 0x0B: {
        const std::string folder = GetInstallFolder(kind);
        // The folder is prepared before the file inside it.
        manager->PrepareSharedFolder(folder.c_str());
        const std::string path = folder + "installation.ini";
        manager->PrepareSharedFile(path.c_str());
        return path;
    }
    // Area 0x30 shares the folder of 0x0E but not this file; it falls to the shared
    // installation.ini below.
    case 0x0E:
        return GetInstallFolder(kind) + "devicemanager.dat";
    default:
        return GetSharedDataPath("installation.ini", 3);
    }
}

std::string GetInstallationIniPathWrap(uint32_t kind) { return GetInstallationIniPath(kind); }

// Picks the default file by area alone and ignores the source bits: 0x00200001 gives
// channelidentify.ini, 0x00070001 install.cfg and 0x00100001 surface.ini.
std::string GetInstallCfgPath(uint32_t kind)
{
    const uint32_t area = Area(kind);
    if (area == 0x20) {
        return GetInstallFolder(kind) + "channelidentify.ini";
    }
    if (IsClassicArea(area)) {
        return ProgramFile("install.cfg");
    }
    return SurfaceIni();
}

// Works in layers, where the result of each step is the default of the next. With a default of
// "0", a default file saying "1" and no installation entry the result is "1"; an installation
// entry "2" makes it "2". A kind with no source bits gets the passed default back.
std::string ReadInstallSetting(uint32_t kind, const char* section, const char* key, const char* def)
{
    std::string value = def != nullptr ? def : "";
    // Returns before any path is built, because building one can prepare folders and files.
    if (section == nullptr || key == nullptr) {
        return value;
    }
    const uint32_t sources = Sources(kind);
    if (sources == kSourceDefault || sources == (kSourceDefault | kSourceInstallation)) {
        const std::string defaults = GetInstallCfgPath(kind);
        if (!defaults.empty()) {
            value = ReadEntry(defaults, false, section, key, value);
        }
    }
    if (sources & kSourceInstallation) {
        const std::string installation = GetInstallationIniPath(kind);
        if (!installation.empty()) {
            value = ReadEntry(installation, UsesProgramIni(kind), section, key, value);
        }
    }
    return value;
}

bool WriteInstallSetting(uint32_t kind, const char* section, const char* key, const char* text)
{
    // A kind without the installation source has nothing writable, so the default file is never
    // changed from here.
    if (!(Sources(kind) & kSourceInstallation)) {
        return false;
    }
    const std::string installation = GetInstallationIniPath(kind);
    if (installation.empty()) {
        return false;
    }
    if (UsesProgramIni(kind)) {
        CQZIniFilePtr ini = GetConfigurationManager()->GetUserIni();
        // The change goes into the in-memory copy and is not saved here, unlike the copies of
        // other files below.
        return ini && ini->SetString(section, key, text);
    }
    // Through a live copy, and on disk at once like a direct write.
    if (CQZIniFilePtr ini = CopyOf(installation, false)) {
        // A copy that is still unmodified after the call has nothing to save and counts as
        // success. Saving writes the whole copy, including earlier changes that were still
        // pending.
        return ini->SetString(section, key, text) && (!ini->IsModified() || ini->Save());
    }
    return WritePrivateProfileStringA(section, key, text, installation.c_str()) != FALSE;
}

// The word "default" is passed down as the fallback, so a missing key and a stored "default" look
// the same and both give the caller's number. The comparison is exact; text that does not start
// with a number, an empty one included, gives 0.
int ReadInstallSettingInt(uint32_t kind, const char* section, const char* key, int def)
{
    const std::string text = ReadInstallSetting(kind, section, key, "default");
    if (text == "default") {
        return def;
    }
    return std::atoi(text.c_str());
}

// Returns the bytes copied without the terminator. A length of 1 leaves room for the terminator
// only, giving an empty text and 0; a null buffer or a length of 0 writes nothing.
DWORD ReadInstallSettingBuf(char* buffer, DWORD length, uint32_t kind, const char* section, const char* key,
                            const char* def)
{
    if (buffer == nullptr || length == 0) {
        return 0;
    }
    const std::string text = ReadInstallSetting(kind, section, key, def);
    // Cut at a character boundary: half a character is no text at all.
    const size_t n = plat::Utf8CutPoint(text, length - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Binary entries come from the installation file alone: there is no layering over the default file
// as in ReadInstallSetting.
HRESULT ReadInstallSettingBinary(uint32_t kind, const char* section, const char* key, void* buffer, int* size)
{
    return ReadIniBinary(GetInstallationIniPath(kind).c_str(), section, key, buffer, size);
}

HRESULT WriteInstallSettingBinary(uint32_t kind, const char* section, const char* key, const void* data, int size)
{
    return WriteIniBinary(GetInstallationIniPath(kind).c_str(), section, key, data, size);
}
