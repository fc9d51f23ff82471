#pragma once
// Title presets: the look of a title (text flags, position, editor
// background, shadow, border, 3D depth, high resolution) with its rich text,
// kept in ".tpt" files, and the descriptions and minimum lengths that the
// INI files beside preset files give.
//
// ".tpt" form (the archive encoding, little-endian, no header): version and
// text flags (4 bytes each), position X and Y (doubles), background (4);
// from version 10 on the thirteen effect words (shadow switch, colour, X, Y;
// border switch, colour, filled, width; depth switch, colour, X, Y; high
// resolution); the plain text as an archive string; the rich-text length (4)
// and that many bytes. A file that ends before the rich-text length loads
// without rich text.
//
// Versions: the tens digit is the effect generation, the units digit whether
// a black editor background is allowed. Versions 2 to 9 and from 30 on are
// unknown and read as 0. Below 10 the effects are off; 10 to 19 have fixed
// effect offsets (shadow 10/10, border width 2, depth 5/5); 0, 10 and 20
// always edit on white.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/afx/archive.h"

struct PlayListEntry;
struct ProjektInfo;

inline constexpr uint32_t kTitlePresetVersion = 21;
inline constexpr uint32_t kTitlePresetWhite = 0xFFFFFF;

class CTitlePreset : public CObject {
    DECLARE_DYNCREATE(CTitlePreset)
public:
    CTitlePreset() = default;
    ~CTitlePreset() override = default;
    CTitlePreset(const CTitlePreset&) = delete;
    CTitlePreset& operator=(const CTitlePreset&) = delete;

    // Loading throws CArchiveException when the data ends before the
    // rich-text length (or holds a malformed string); the preset is then
    // partly read, so read into a preset of its own (LoadTitlePresetFile
    // does).
    void Serialize(CArchive& ar) override;
    // The storing half of Serialize.
    void Store(CArchive& ar) const;

    // The defaults; plain text, path and rich text emptied.
    void Reset();
    // Copies every member, the rich text as a copy of its own.
    void CopyFrom(const CTitlePreset& other);

    // Setters that keep the version rules of their group.
    void SetVersion(uint32_t version);
    void SetTextFlags(uint32_t flags);
    void SetBackground(uint32_t colour);
    void SetHighResolution(int32_t on);
    void SetShadow(int32_t on);
    void SetShadowX(int32_t x);
    void SetShadowY(int32_t y);
    void SetBorder(int32_t on);
    void SetBorderWidth(int32_t width);
    void SetDepth(int32_t on);
    void SetDepthX(int32_t x);
    void SetDepthY(int32_t y);

    // A copy of `length` bytes (0: `bytes` is a terminated string, taken
    // without its terminator); null leaves no rich text, and so does short
    // memory (length 0).
    void SetRtf(const char* bytes, uint32_t length);
    void FreeRtf();
    std::string_view Rtf() const {
        return m_pRtf ? std::string_view(m_pRtf.get(), m_nRtfLength) : std::string_view();
    }

    uint32_t m_nVersion = kTitlePresetVersion;
    uint32_t m_nTextFlags = 0;
    double m_dPosX = 0.5;
    double m_dPosY = 0.5;
    uint32_t m_nBackground = 0;
    int32_t m_bShadow = 0;
    uint32_t m_nShadowColor = 0;
    int32_t m_nShadowX = 0;
    int32_t m_nShadowY = 0;
    int32_t m_bBorder = 0;
    uint32_t m_nBorderColor = 0;
    int32_t m_bBorderFilled = 0;
    int32_t m_nBorderWidth = 0;
    int32_t m_bDepth = 0;
    uint32_t m_nDepthColor = 0;
    int32_t m_nDepthX = 0;
    int32_t m_nDepthY = 0;
    CString m_strText;
    CString m_strPath;
    uint32_t m_nRtfLength = 0;
    std::unique_ptr<char[]> m_pRtf;
    int32_t m_bHighResolution = 0;

private:
    void ApplyVersionRules();
    void ApplyBackgroundRule();
    void ApplyEffectRules();
    bool FixedEffectOffsets() const { return m_nVersion >= 10 && m_nVersion < 20; }
};

// Reads a ".tpt" file into the program's one preset object (made on first
// use; each call overwrites it) and returns it. Throws CFileException
// "invalid file" (no name) for an empty path and "file not found" (with the
// path) when it cannot be opened; a damaged file (a string or the data
// ending early) throws CArchiveException, is logged, and leaves the program's
// preset as it was.
CTitlePreset& LoadTitlePresetFile(const std::string& path);
// The same over bytes in memory (fuzzing, embedded presets); `path` becomes
// the preset's path.
void ReadTitlePresetBytes(std::string_view bytes, CTitlePreset& out, const std::string& path = {});
// The file's bytes, and the file written through a temporary one that
// replaces the target only once complete. False when it cannot be written.
std::string TitlePresetBytes(const CTitlePreset& preset);
bool WriteTitlePresetFile(const std::string& path, const CTitlePreset& preset);

// "translation.ini" in the preset's folder: key "text" (`text`) or "name" of
// the section named after the preset's file title, or of section "category"
// (`category`); at most 259 characters, "" when missing.
std::string GetPresetInfoText(const std::string& presetPath, bool text, bool category);
// The same read with a given section and INI file.
std::string ReadTranslationEntry(const std::string& section, bool text, bool category, const std::string& iniPath);
// "minlength" of the preset's section (its file title without characters
// not allowed in file names) in "presetinfo.ini" beside it; -1 when absent
// or for a null path.
int32_t GetPresetMinLength(const char* presetPath);
// The preset's "text" entry, when not empty, becomes the text of a title
// whose text the user has not written (or of any object with a link
// number), each line keeping its format. True when the text was set.
bool ApplyPresetText(ProjektInfo* project, PlayListEntry* ple, const std::string& presetPath);
