// The INI document and the private-profile functions over a file: every
// section, key and section list read back into small and large buffers, and
// one write that must keep the rest of the file.

#include <unistd.h>

#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/config/ini_document.h"
#include "platform/config/profile.h"

namespace fuzz_ini {

namespace {

// Splits a double-NUL-terminated list.
std::vector<std::string> SplitList(const char* list, DWORD length) {
    std::vector<std::string> out;
    for (DWORD at = 0; at < length && list[at] != '\0';) {
        out.emplace_back(list + at);
        at += static_cast<DWORD>(out.back().size()) + 1;
    }
    return out;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    plat::IniDocument doc = plat::IniDocument::Parse(text);
    for (const std::string& section : doc.SectionNames()) {
        for (const std::string& key : doc.KeyNames(section)) (void)doc.FindValue(section, key);
        (void)doc.SectionLines(section);
    }
    (void)doc.Serialize();
    doc.SetValue("Fuzz", "Key", "Value");
    if (!doc.SectionNames().empty()) doc.DeleteSection(doc.SectionNames().front());
    (void)doc.Serialize();

    // A new name each time: the profile functions keep files by identity.
    static unsigned counter = 0;
    const std::string path =
        fuzz::WriteTempFile("profile-" + std::to_string(++counter % 4096) + ".ini", data, size);
    char names[4096];
    const DWORD length = GetPrivateProfileSectionNamesA(names, sizeof names, path.c_str());
    for (const std::string& section : SplitList(names, length)) {
        char keys[2048];
        const DWORD keyLength = GetPrivateProfileStringA(section.c_str(), nullptr, "", keys, sizeof keys, path.c_str());
        for (const std::string& key : SplitList(keys, keyLength)) {
            char small[4];
            char value[512];
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "d", small, sizeof small, path.c_str());
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "d", value, sizeof value, path.c_str());
            (void)GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, path.c_str());
        }
        char lines[2048];
        GetPrivateProfileSectionA(section.c_str(), lines, sizeof lines, path.c_str());
        GetPrivateProfileSectionA(section.c_str(), lines, 3, path.c_str());
    }
    WritePrivateProfileStringA("Fuzz", "Key", "Value", path.c_str());
    unlink(path.c_str());
    return 0;
}

// Files written by the profile writer: sections, keys, comments kept, CRLF.
static std::vector<std::string> FuzzSeeds() {
    using namespace std::string_literals;
    std::vector<std::string> seeds;
    const std::string path = fuzz::TempFolder() + "/seed.ini";
    unlink(path.c_str());
    WritePrivateProfileStringA("Settings", "Size", "160", path.c_str());
    WritePrivateProfileStringA("Settings", "Name", "\"quoted value\"", path.c_str());
    WritePrivateProfileStringA("Other", "Empty", "", path.c_str());
    WritePrivateProfileSectionA("List", "a=1\0b=2\0c\0", path.c_str());
    seeds.push_back(fuzz::ReadWholeFile(path));
    seeds.push_back("; comment\r\n[ A B ]\r\nkey = value\r\n[a b]\r\nkey=second\r\nnoequals\r\n[open\r\n=x\r\n");
    seeds.push_back("\xEF\xBB\xBF[S]\nk=v\0hidden\nlast=no end"s);
    unlink(path.c_str());
    return seeds;
}

}  // namespace fuzz_ini

VIDCRAFT_FUZZ_TARGET(ini)
