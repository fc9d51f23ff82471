/*
 * Keeps a title preset in step with its version number, turns it into archive bytes and back, and
 * looks up the texts and minimum lengths that INI files give for it. Loading and the setters run
 * the version rules, while Reset, CopyFrom and Store handle the members as they are. The version
 * has to be settled first, because the other rules read it. File loading goes through a scratch
 * preset into one shared object, whose contents the next successful load replaces.
 */
#include "engine/video/title_editing/title_presets.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "engine/video/titles/title_data.h"
#include "engine/video/titles/title_text.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/play_list_entry.h"
#include "model/objects/object_queries.h"
#include "platform/config/profile.h"
#include "platform/fs/atomic_file.h"

IMPLEMENT_DYNCREATE(CTitlePreset, CObject)

namespace {

// From 10 to 29 any units digit passes, so 15 and 27 stay as read, while 7 and 30 are unknown.
bool UnknownPresetVersion(uint32_t version) {
    return version >= 30 || (version < 10 && version % 10 > 1);
}

}  // namespace

// ---- Version rules ------------------------------------------------------------

void CTitlePreset::ApplyBackgroundRule() {
    const uint32_t v = m_nVersion;
    // With the other versions black and white are kept and any other colour turns white: under 21,
    // 0 stays 0 and 0x123456 becomes 0xFFFFFF.
    if (v == 0 || v == 10 || v == 20)
        m_nBackground = kTitlePresetWhite;
    else if (m_nBackground != 0 && m_nBackground != kTitlePresetWhite)
        m_nBackground = kTitlePresetWhite;
}

void CTitlePreset::ApplyEffectRules() {
    if (m_nVersion < 10) {
        m_bShadow = m_bBorder = m_bDepth = 0;
        m_bHighResolution = 0;
    } else if (FixedEffectOffsets()) {
        m_nShadowX = m_nShadowY = 10;
        m_nBorderWidth = 2;
        m_nDepthX = m_nDepthY = 5;
    }
}

void CTitlePreset::ApplyVersionRules() {
    // Comes first because the background rule, the effect rules and the test for effect words in
    // Serialize all go by the corrected version.
    if (UnknownPresetVersion(m_nVersion)) m_nVersion = 0;
    // Clears bit 3 and everything above the low byte: 0x1FF becomes 0xF7.
    m_nTextFlags &= 0xF7;
    ApplyBackgroundRule();
}

// Values lost to a rule do not come back: going from 21 to 15 and back leaves the shadow offsets
// at 10/10.
void CTitlePreset::SetVersion(uint32_t version) {
    m_nVersion = version;
    ApplyVersionRules();
    ApplyEffectRules();
}

void CTitlePreset::SetTextFlags(uint32_t flags) { m_nTextFlags = flags & 0xF7; }

// The colour is judged by the version of this moment, so set the version first: black given under
// version 20 turns white and stays white after a change to 21.
void CTitlePreset::SetBackground(uint32_t colour) {
    m_nBackground = colour;
    ApplyBackgroundRule();
}

// Below version 10 the four switches store 0 whatever is passed, and raising the version later
// does not turn them on.
void CTitlePreset::SetHighResolution(int32_t on) { m_bHighResolution = m_nVersion < 10 ? 0 : on; }
void CTitlePreset::SetShadow(int32_t on) { m_bShadow = m_nVersion < 10 ? 0 : on; }
void CTitlePreset::SetBorder(int32_t on) { m_bBorder = m_nVersion < 10 ? 0 : on; }
void CTitlePreset::SetDepth(int32_t on) { m_bDepth = m_nVersion < 10 ? 0 : on; }
// The five offset and width setters ignore their argument for versions 10 to 19. Below 10 they
// still store it, though the switches are off.
void CTitlePreset::SetShadowX(int32_t x) { m_nShadowX = FixedEffectOffsets() ? 10 : x; }
void CTitlePreset::SetShadowY(int32_t y) { m_nShadowY = FixedEffectOffsets() ? 10 : y; }
void CTitlePreset::SetBorderWidth(int32_t width) { m_nBorderWidth = FixedEffectOffsets() ? 2 : width; }
void CTitlePreset::SetDepthX(int32_t x) { m_nDepthX = FixedEffectOffsets() ? 5 : x; }
void CTitlePreset::SetDepthY(int32_t y) { m_nDepthY = FixedEffectOffsets() ? 5 : y; }

// ---- Members ------------------------------------------------------------------

void CTitlePreset::Reset() {
    m_nVersion = kTitlePresetVersion;
    m_nTextFlags = 0;
    m_dPosX = m_dPosY = 0.5;
    m_nBackground = 0;
    m_bShadow = m_nShadowX = m_nShadowY = 0;
    m_nShadowColor = 0;
    m_bBorder = m_bBorderFilled = m_nBorderWidth = 0;
    m_nBorderColor = 0;
    m_bDepth = m_nDepthX = m_nDepthY = 0;
    m_nDepthColor = 0;
    m_strText.Empty();
    m_strPath.Empty();
    FreeRtf();
    m_bHighResolution = 0;
}

void CTitlePreset::CopyFrom(const CTitlePreset& other) {
    // Without this test SetRtf would free the very buffer it is about to copy.
    if (&other == this) return;
    m_nVersion = other.m_nVersion;
    m_nTextFlags = other.m_nTextFlags;
    m_dPosX = other.m_dPosX;
    m_dPosY = other.m_dPosY;
    m_nBackground = other.m_nBackground;
    m_bShadow = other.m_bShadow;
    m_nShadowColor = other.m_nShadowColor;
    m_nShadowX = other.m_nShadowX;
    m_nShadowY = other.m_nShadowY;
    m_bBorder = other.m_bBorder;
    m_nBorderColor = other.m_nBorderColor;
    m_bBorderFilled = other.m_bBorderFilled;
    m_nBorderWidth = other.m_nBorderWidth;
    m_bDepth = other.m_bDepth;
    m_nDepthColor = other.m_nDepthColor;
    m_nDepthX = other.m_nDepthX;
    m_nDepthY = other.m_nDepthY;
    m_strText = other.m_strText;
    m_strPath = other.m_strPath;
    m_bHighResolution = other.m_bHighResolution;
    if (other.m_pRtf)
        SetRtf(other.m_pRtf.get(), other.m_nRtfLength);
    else
        FreeRtf();
}

void CTitlePreset::FreeRtf() {
    m_pRtf.reset();
    m_nRtfLength = 0;
}

void CTitlePreset::SetRtf(const char* bytes, uint32_t length) {
    // The old text goes first, so `bytes` must not point into this preset's own rich text, and a
    // failed allocation leaves none rather than the old one.
    FreeRtf();
    if (bytes == nullptr) return;
    if (length == 0) length = static_cast<uint32_t>(std::strlen(bytes));
    if (length == 0) return;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length]);
    if (!copy) return;
    std::memcpy(copy.get(), bytes, length);
    // Buffer and length are set together at the end: Store relies on a non-zero length meaning
    // that there is a buffer.
    m_pRtf = std::move(copy);
    m_nRtfLength = length;
}

// ---- The file form ------------------------------------------------------------

namespace {

// The rich text as far as the data holds it, read in pieces so that a length
// the file does not have never drives an allocation. False when it ends early.
bool ReadRtfBytes(CArchive& ar, uint32_t length, std::vector<char>& out) {
    char piece[4096];
    while (out.size() < length) {
        // A length of 10000 is read as 4096, 4096 and 1808 bytes.
        const UINT want = static_cast<UINT>(std::min<size_t>(length - out.size(), sizeof piece));
        const UINT got = ar.Read(piece, want);
        out.insert(out.end(), piece, piece + got);
        if (got != want) return false;
    }
    return true;
}

}  // namespace

void CTitlePreset::Store(CArchive& ar) const {
    ar << m_nVersion << m_nTextFlags << m_dPosX << m_dPosY << m_nBackground;
    // Serialize makes the same test when loading, so fields, order and limit have to change in
    // both places. The part before takes 28 bytes, the thirteen effect words 52 more.
    if (m_nVersion > 9) {
        ar << m_bShadow << m_nShadowColor << m_nShadowX << m_nShadowY;
        ar << m_bBorder << m_nBorderColor << m_bBorderFilled << m_nBorderWidth;
        ar << m_bDepth << m_nDepthColor << m_nDepthX << m_nDepthY;
        ar << m_bHighResolution;
    }
    ar << m_strText;
    ar << m_nRtfLength;
    if (m_nRtfLength) ar.Write(m_pRtf.get(), m_nRtfLength);
}

void CTitlePreset::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Store(ar);
        return;
    }

    FreeRtf();
    ar >> m_nVersion >> m_nTextFlags >> m_dPosX >> m_dPosY >> m_nBackground;
    // Has to run before the test below: a version corrected to 0 means that no effect words are
    // read.
    ApplyVersionRules();
    if (m_nVersion > 9) {
        ar >> m_bShadow >> m_nShadowColor >> m_nShadowX >> m_nShadowY;
        ar >> m_bBorder >> m_nBorderColor >> m_bBorderFilled >> m_nBorderWidth;
        ar >> m_bDepth >> m_nDepthColor >> m_nDepthX >> m_nDepthY;
        ar >> m_bHighResolution;
    }
    // Runs after the effect words so that it overrides them: a version 15 file with a shadow
    // offset of 3 loads with 10.
    ApplyEffectRules();
    ar >> m_strText;
    // Older files end here: they load without rich text.
    try {
        uint32_t length = 0;
        ar >> length;
        std::vector<char> rtf;
        // A length of 0 is kept away from SetRtf, which would take it as a request to measure a
        // terminated string.
        if (!ReadRtfBytes(ar, length, rtf))
            VideoEngineTrace("title preset: rich text of %u bytes beyond the end of the file (%zu there), none taken\n",
                             length, rtf.size());
        else if (length)
            SetRtf(rtf.data(), length);
    } catch (const CArchiveException&) {
        // The exception ends here, so the preset counts as loaded with all that was read before.
        VideoEngineTrace("CArchiveException wurde abgefangen!\n");
    } catch (const CException&) {
        VideoEngineTrace("CException wurde abgefangen!\n");
    }
    m_strPath = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
}

void ReadTitlePresetBytes(std::string_view bytes, CTitlePreset& out, const std::string& path) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 4096);
    out.Serialize(ar);
    // Set after Serialize, which puts the path of the archive's own file there.
    out.m_strPath = path;
}

std::string TitlePresetBytes(const CTitlePreset& preset) {
    CMemFile file;
    {
        // The inner block ends the archive before the bytes are taken, since buffered data reaches
        // the file when the archive is flushed or closed.
        CArchive ar(&file, CArchive::store);
        preset.Store(ar);
        ar.Close();
    }
    const auto& data = file.Data();
    return std::string(reinterpret_cast<const char*>(data.data()), static_cast<size_t>(file.GetLength()));
}

bool WriteTitlePresetFile(const std::string& path, const CTitlePreset& preset) {
    return plat::WriteFileAtomically(path, TitlePresetBytes(preset));
}

CTitlePreset& LoadTitlePresetFile(const std::string& path) {
    // Callers get a reference to this object: its address stays the same while a later load
    // changes what they see.
    static std::unique_ptr<CTitlePreset> loaded;
    if (path.empty()) throw CFileException(CFileException::invalidFile);
    CFile file;
    CFileException error;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &error))
        throw CFileException(CFileException::fileNotFound, error.m_lOsError, path.c_str());
    CTitlePreset fresh;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        fresh.Serialize(ar);
    } catch (const CException&) {
        VideoEngineTrace("title preset %s is damaged: not loaded\n", path.c_str());
        throw;
    }
    if (!loaded) loaded = std::make_unique<CTitlePreset>();
    loaded->CopyFrom(fresh);
    return *loaded;
}

// ---- Descriptions beside preset files ----------------------------------------

namespace {

std::string FolderOfPreset(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string FileTitleOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // Cuts the last extension and spares a leading dot: "my.title.tpt" gives "my.title", ".tpt"
    // stays.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

}  // namespace

std::string ReadTranslationEntry(const std::string& section, bool text, bool category, const std::string& iniPath) {
    char value[260] = {};
    GetPrivateProfileStringA(category ? "category" : section.c_str(), text ? "text" : "name", "", value, sizeof value,
                             iniPath.c_str());
    return value;
}

std::string GetPresetInfoText(const std::string& presetPath, bool text, bool category) {
    return ReadTranslationEntry(FileTitleOf(presetPath), text, category,
                                FolderOfPreset(presetPath) + "translation.ini");
}

int32_t GetPresetMinLength(const char* presetPath) {
    if (presetPath == nullptr) return -1;
    const std::string path = presetPath;
    std::string section;
    for (const char c : FileTitleOf(path))
        if (std::strchr("\\/:*?\"<>|", c) == nullptr) section += c;
    return static_cast<int32_t>(
        GetPrivateProfileIntA(section.c_str(), "minlength", -1, (FolderOfPreset(path) + "presetinfo.ini").c_str()));
}

bool ApplyPresetText(ProjektInfo* /*project*/, PlayListEntry* ple, const std::string& presetPath) {
    if (ple == nullptr) return false;
    TitleData* data = GetTitleData(ple);
    if (data == nullptr) return false;
    const bool freeText = ObjectMatches(ple, kMaterialTitle) && (data->td_Flags & kTitleUserText) == 0;
    // A link number lets the preset text replace even what the user wrote; without one the object
    // must be a title with kTitleUserText clear.
    if (!freeText && ple->ple_LinkNumber == 0) return false;
    const std::string text = GetPresetInfoText(presetPath, true, false);
    if (text.empty()) return false;
    return SetTitleText(*data, text, true);
}
