/*
 * Classifies media by material flags, file names and folders, and keeps the source file name and
 * interlace word in the object's record. KeyModeFromFileName looks only at the name, while
 * IsVideoEffectMedia asks the installed services about folders first and falls back on the key
 * mode. The interlace functions all reach their value through InterlaceWord, so they share one
 * place in the record.
 */
#include "model/objects/object_kinds.h"

#include <cstring>
#include <string>
#include <string_view>

#include "core/files/path_helpers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_colours_services.h"
#include "platform/text/nocase.h"

namespace {

// Paths of 2 to 259 characters are looked at.
bool PathLengthAccepted(size_t n) { return n >= 2 && n <= kPleSourceFileNameSize - 1; }

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Gives a reference into the record itself, so writing to it changes the object. Any other use of
// ple_Reserved6 would overwrite the interlace mode.
uint32_t& InterlaceWord(PlayListEntry* ple) { return *reinterpret_cast<uint32_t*>(&ple->ple_Reserved6); }

}  // namespace

// A null project counts as free length, whereas IsFreeLengthObject below answers false for a null
// object or one without sample info.
bool IsFreeLengthProjekt(const ProjektInfo* pi) {
    return pi == nullptr || (pi->pi_CreateFlags & kFreeLengthMaterial) != 0;
}

bool IsFreeLengthObject(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_SampleInfo != nullptr && (ple->ple_SampleInfo->si_Flags & kFreeLengthMaterial) != 0;
}

bool SetObjectSourceFileName(PlayListEntry* ple, const char* name) {
    if (ple == nullptr) return false;
    const size_t n = name != nullptr ? std::strlen(name) : 0;
    if (n >= static_cast<size_t>(kPleSourceFileNameSize)) {
        ple->ple_SourceFileName[0] = '\0';
        return false;
    }
    // A null name has length 0 here, and memcpy must not be given a null source even for 0 bytes.
    if (n > 0) std::memcpy(ple->ple_SourceFileName, name, n);
    ple->ple_SourceFileName[n] = '\0';
    return true;
}

// For "Grün" and n = 2 the walk counts the n, steps over the second byte of ü without counting it,
// counts its first byte and returns "ün". A negative n acts as 0 and gives the empty end of the
// text.
const char* StringTail(const char* text, int32_t n) {
    if (text == nullptr) return nullptr;
    if (n < 0) n = 0;
    // Walk back from the end over n character starts (UTF-8 continuation bytes are skipped).
    const char* p = text + std::strlen(text);
    int32_t characters = 0;
    while (p > text && characters < n) {
        --p;
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++characters;
    }
    return p;
}

uint32_t KeyModeFromFileName(const char* path) {
    if (path == nullptr) return 0;
    const PathParts parts = SplitPathParts(path);
    // title only views the string inside parts, so parts must live as long as it is used.
    const std::string_view title = parts.title;
    struct Suffix {
        const char* text;
        uint32_t mode;
    };
    static constexpr Suffix kSuffixes[] = {
        {"alpha", kKeyModeAlpha},     {"_green", kKeyModeGreenBox}, {"_gb", kKeyModeGreenBox},
        {"_blue", kKeyModeBlueBox},   {"_bb", kKeyModeBlueBox},     {"_black", kKeyModeBlackBox},
        {"_white", kKeyModeWhiteBox},
    };
    // No suffix in the table is the tail of another, so their order does not matter; a new one
    // that overlaps would make it matter. A suffix wins over the extension: "x_green.vis" is keyed
    // on green, not black.
    for (const Suffix& s : kSuffixes)
        if (EndsWith(title, s.text)) return s.mode;
    return plat::EqualsNoCase(parts.extension, ".vis") ? kKeyModeBlackBox : 0;
}

bool IsVideoEffectMedia(const char* path) {
    if (path == nullptr) return false;
    const std::string_view p = path;
    IObjectColourServices& services = ObjectColourServices();
    // An empty folder fails the length test, which also keeps size() - 1 from wrapping below zero.
    const std::string folder = services.VideoEffectFolder();
    // The folder without its final separator, so that the folder itself matches too.
    if (PathLengthAccepted(folder.size()) && plat::StartsWithNoCase(p, std::string_view(folder).substr(0, folder.size() - 1)))
        return true;
    // The services are asked to look for effect files only when the path has a component starting
    // with "Plugins", with either kind of separator.
    if (PathLengthAccepted(p.size()) &&
        (plat::FindNoCase(p, "\\Plugins") != std::string_view::npos ||
         plat::FindNoCase(p, "/Plugins") != std::string_view::npos) &&
        services.HasVfxFilesInPluginsFolder(path) == 1)
        return true;
    return (KeyModeFromFileName(path) & kKeyModeAlpha) != 0;
}

uint32_t GetObjectInterlaceMode(const PlayListEntry* ple) {
    return ple != nullptr ? InterlaceWord(const_cast<PlayListEntry*>(ple)) : 0;
}

void SetObjectInterlaceWord(PlayListEntry* ple, uint32_t word) {
    if (ple != nullptr) InterlaceWord(ple) = word;
}

void SetObjectDeinterlace(PlayListEntry* ple, bool on) {
    if (ple == nullptr) return;
    uint32_t& word = InterlaceWord(ple);
    word = on ? (word | kInterlaceDeinterlace) : (word & ~kInterlaceDeinterlace);
}

void SetObjectInterlaceMode(PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_Projekt == nullptr) return;
    uint32_t& word = InterlaceWord(ple);
    // Cleared first, so an object whose project has no media description ends with 0 and not with
    // an earlier mode.
    word = 0;
    MediaFieldDescription d{};
    if (!ObjectColourServices().GetMediaFieldDescription(ple->ple_Projekt, &d)) return;
    // Bottom field first wins when both order bits are set.
    if (d.mfd_Flags & 0x4)
        word = kInterlaceBottomFieldFirst;
    else if (d.mfd_Flags & 0x2)
        word = kInterlaceTopFieldFirst;
    // Flags 0x2 with field structure 0x2 give 0x11: top field first, to be deinterlaced. The
    // progressive bit keeps the deinterlace bit off whatever the structure says.
    if ((d.mfd_Flags & 0x1) == 0 && (d.mfd_FieldStructure & 0xE) != 0) word |= kInterlaceDeinterlace;
}
