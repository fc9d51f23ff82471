/*
 * Builds a description of one transition (kind, fades, length, file) from a kind and path, a menu
 * position, a stored record or the objects around a cut, and answers lengths and a preview range
 * from it. Both the menu and the path route depend on the shared file lists, so the entry points
 * refresh these before an index is used. An index becomes a path in SetNameByKind, and a path
 * becomes an index in FindFileIndex; the two must count files in the same order. Lengths are in
 * samples, and most failures leave the description cleared.
 */
#include "engine/video/transitions/transition_info.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "core/log/logger.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/media/file_kinds.h"
#include "model/objects/object_queries.h"
#include "model/projects/transition_template.h"
#include "model/records/file_project_header.h"
#include "model/records/project_services.h"

namespace {

constexpr size_t kNameLimit = 259;
constexpr int32_t kFallbackRate = 44100;  // these lengths' own fallback without a project

std::atomic<ITransitionPluginData*> g_pluginData{nullptr};

// Cuts the text to 259 bytes, so a longer path or title is shortened silently instead of being
// refused.
std::string Bounded(std::string text) {
    if (text.size() > kNameLimit) text.resize(kNameLimit);
    return text;
}

ProjektInfo* ProjectOrCurrent(ProjektInfo* pi) { return pi != nullptr ? pi : ProjectServices().GetCurrentPI(); }

// Does not look for the current project: a null project gives 44100. Callers that want the current
// project's rate pass the pointer through ProjectOrCurrent first.
int32_t RateOf(ProjektInfo* pi) { return pi != nullptr && pi->pi_Periods > 0 ? pi->pi_Periods : kFallbackRate; }

// The result is above zero for a null project or an unset rate too, so callers can divide by it
// without a check.
double FrameRateOf(ProjektInfo* pi) { return pi != nullptr && pi->pi_FrameRate > 0 ? pi->pi_FrameRate : 25.0; }

// A file name that already holds a '/' is taken as the full path; otherwise the directory is put
// in front, with a '/' added when it lacks one. So "clips" and "a.m3d" give "clips/a.m3d". An
// object without media gives an empty string, which matches no extension in the checks below.
std::string MediaPathOf(const PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_Projekt == nullptr) return std::string();
    const ProjektInfo* media = ple->ple_Projekt;
    // The name fields are fixed arrays, and strnlen stops at their size, so a name that fills its
    // array without a closing zero is still read within bounds.
    std::string name(media->pi_FileName, strnlen(media->pi_FileName, sizeof media->pi_FileName));
    if (name.empty() || name.find('/') != std::string::npos) return name;
    std::string dir(media->pi_DirName, strnlen(media->pi_DirName, sizeof media->pi_DirName));
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + name;
}

}  // namespace

// Falls back to a shared default object, so callers use the reference without a null check. The
// acquire load pairs with the release store in SetTransitionPluginData, which makes the installed
// object's setup visible to the thread that picks it up.
ITransitionPluginData& TransitionPluginData() {
    static ITransitionPluginData none;
    ITransitionPluginData* installed = g_pluginData.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : none;
}

// Only the pointer is kept, so the object must outlive its use here. Null brings back the default
// object.
void SetTransitionPluginData(ITransitionPluginData* data) { g_pluginData.store(data, std::memory_order_release); }

const char* TransitionKindName(int32_t kind) {
    switch (kind) {
        case kTransitionCut: return "cut";
        case kTransitionFadeIn: return "fadein";
        case kTransitionFadeOut: return "fadeout";
        case kTransitionCrossfade: return "crossfade";
        case kTransitionThroughBlack: return "thrublack";
        case kTransitionNone: return "usr";
        default: return "unknown";
    }
}

// Judges by extension alone and does not open the file. ".s3d" gives 0, so SetType refuses a
// series path; a series is chosen through SetTypeByMenuIndex instead.
int32_t TransitionFileKind(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    const std::string p(path);
    if (HasExtensionNoCase(p, ".avi") || HasExtensionNoCase(p, ".qzv")) return kFileKindImportModule;
    if (HasExtensionNoCase(p, ".vfx") || HasExtensionNoCase(p, ".vxx")) return kFileKindPluginDescription;
    if (HasExtensionNoCase(p, ".trp")) return kFileKindTransition;
    if (HasExtensionNoCase(p, ".m3d")) return kFileKindMorphTransition;
    if (HasExtensionNoCase(p, ".t3d")) return kFileKindTilesTransition;
    return 0;
}

// Packs four flags spread over two words into bits 0 to 3. SetTransitionObjectOptions is the
// inverse, so a change to one mapping must be made in both.
uint32_t GetTransitionObjectOptions(const PlayListEntry* t) {
    if (t == nullptr) return 0;
    uint32_t bits = 0;
    if (t->ple_Flags & 0x2000) bits |= 1;
    if (t->ple_Flags & 0x4000) bits |= 2;
    if (t->ple_Flags2 & 0x20000) bits |= 4;
    if (t->ple_Flags2 & 0x40000) bits |= 8;
    return bits;
}

// Clears the four flags first and leaves the other bits of both words as they were. For example,
// bits = 5 sets 0x2000 and 0x20000 and clears 0x4000 and 0x40000; bits above the lowest four are
// ignored.
void SetTransitionObjectOptions(PlayListEntry* t, uint32_t bits) {
    if (t == nullptr) return;
    t->ple_Flags = (t->ple_Flags & ~0x6000u) | ((bits & 1) ? 0x2000u : 0) | ((bits & 2) ? 0x4000u : 0);
    t->ple_Flags2 = (t->ple_Flags2 & ~0x60000u) | ((bits & 4) ? 0x20000u : 0) | ((bits & 8) ? 0x40000u : 0);
}

// Material alone is not enough: the object must also be a linked part, and a visual core object
// needs the alpha transition flag, since that material by itself does not mark a transition.
bool IsTransitionObject(const PlayListEntry* ple) {
    if (ple == nullptr || !IsLinkedPartObject(ple)) return false;
    if (ObjectMatches(ple, kMaterial3DEffect)) return true;
    return ObjectMatches(ple, kMaterialVisualCore) && (ple->ple_Flags4 & kPleAlphaTransition) != 0;
}

bool Is3DEffectObject(const PlayListEntry* ple) {
    return ObjectMatches(ple, kMaterial3DEffect) && CTransitionInfo::Is3DFileObject(ple);
}

// Wider than Is3DEffectObject: it accepts the ".m3d" and ".t3d" objects as well as those whose
// media is a ".vxx" file.
bool IsPluginEffectObject(const PlayListEntry* ple) {
    return ObjectMatches(ple, kMaterial3DEffect) &&
           (CTransitionInfo::Is3DFileObject(ple) || HasExtensionNoCase(MediaPathOf(ple), ".vxx"));
}

// Takes ".s3d" as well, unlike TransitionFileKind and Is3DFileObject, so the three are not
// interchangeable.
int RecognizeM3DFile(const char* path) {
    if (path == nullptr) return 0;
    return HasExtensionNoCase(path, ".m3d") || HasExtensionNoCase(path, ".s3d") ? 1 : 0;
}

int RecognizeT3DFile(const char* path) { return path != nullptr && HasExtensionNoCase(path, ".t3d") ? 1 : 0; }

// Rounds up to whole samples: 33.4 ms at 44100 gives 1472.94, hence 1473. Returns false for
// non-finite input or a result outside the int32_t range, and then leaves *samples unchanged.
// INT32_MIN itself is refused too, so a result can be negated without overflow.
bool TransitionMsToSamples(double ms, double rate, int32_t* samples) {
    if (!std::isfinite(ms) || !std::isfinite(rate)) return false;
    const double value = std::ceil(ms * rate / 1000.0);
    if (!std::isfinite(value) || value < static_cast<double>(INT32_MIN) + 1 || value > static_cast<double>(INT32_MAX))
        return false;
    *samples = static_cast<int32_t>(value);
    return true;
}

// ---- Value operations ----------------------------------------------------------

CTransitionInfo::CTransitionInfo() { Reset(); }

CTransitionInfo::CTransitionInfo(const CTransitionInfo& other) {
    Reset();
    CopyFrom(other);
}

CTransitionInfo& CTransitionInfo::operator=(const CTransitionInfo& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

CTransitionInfo::~CTransitionInfo() = default;

// Leaves the effect data, the private data and valid_ alone; Clear is the one that also drops the
// two data blocks. The value -1 means not known yet for the fades, file length and file index, and
// file mode 2 means that IsTemplateTransition has still to decide.
void CTransitionInfo::Reset() {
    m_nKind = kTransitionNone;
    m_lFadeOut = -1;
    m_lFadeIn = -1;
    m_lLength = kTransitionLengthNotSet;
    m_lFileOffset = 0;
    m_lFileLength = -1;
    m_szName.clear();
    m_szPath.clear();
    m_nFileIndex = -1;
    m_nFileMode = 2;
    m_nObjectOptions = 0;
}

void CTransitionInfo::Clear() {
    m_pEffectData.reset();
    m_pPrivateData.reset();
    Reset();
}

// Makes deep copies, so neither object sees later changes to the other. The self check matters
// because the data blocks are released before the source's are read.
void CTransitionInfo::CopyFrom(const CTransitionInfo& source) {
    if (this == &source) return;
    m_nKind = source.m_nKind;
    m_lFadeOut = source.m_lFadeOut;
    m_lFadeIn = source.m_lFadeIn;
    m_lLength = source.m_lLength;
    m_lFileOffset = source.m_lFileOffset;
    m_lFileLength = source.m_lFileLength;
    m_szName = source.m_szName;
    m_szPath = source.m_szPath;
    m_nFileIndex = source.m_nFileIndex;
    m_nFileMode = source.m_nFileMode;
    m_pEffectData.reset();
    m_pPrivateData.reset();
    // At most one block is carried over: effect data wins, and private data is copied only when
    // the source has no effect data.
    if (source.m_pEffectData)
        m_pEffectData = std::make_unique<TransitionEffectData>(*source.m_pEffectData);
    else if (source.m_pPrivateData)
        m_pPrivateData = std::make_shared<const std::vector<uint8_t>>(*source.m_pPrivateData);
    m_nObjectOptions = source.m_nObjectOptions;
    valid_ = source.valid_;
}

// Compares kind and file index, not fades, lengths or options. Since the index is a position in a
// listing, the comparison holds only for descriptions made from the same state of the lists.
bool CTransitionInfo::IsSameTransition(const CTransitionInfo& other) const {
    return m_nKind == other.m_nKind && m_nFileIndex == other.m_nFileIndex;
}

// ---- From a stored record -----------------------------------------------------

CTransitionInfo::CTransitionInfo(const TransitionFileInfo* record, const TransitionEffectData* effectData,
                                 ProjektInfo* pi, const FileProjectHeader* header) {
    Reset();
    if (record == nullptr) {
        Clear();
        return;
    }
    // A time that cannot be converted marks the description as invalid, whereas a null record
    // merely leaves it cleared. Clear does not touch valid_, hence the separate assignment.
    auto refuse = [this] {
        Clear();
        valid_ = false;
    };
    // SetType clears the description, so it has to run before the lengths, effect data and options
    // are filled in. Its result is not checked: when the file is not in the lists the kind is back
    // at kTransitionNone, but the steps below still run.
    SetType(record->tfi_Kind, record->tfi_Path.c_str());
    m_lFileOffset = 0;
    const ProjektInfo* rates = ProjectOrCurrent(pi);
    const double rate = RateOf(const_cast<ProjektInfo*>(rates));
    int32_t length = 0;
    if (!TransitionMsToSamples(record->tfi_LengthMs, rate, &length)) {
        refuse();
        return;
    }
    m_lLength = length;
    // For alpha videos the stored times are turned into whole frames at the file's rate, and those
    // frames are then played at the project's rate. With 2000 ms, a file at 25 and a project at 50
    // frames per second, this is 50 frames, 1000 ms, or 48000 samples at 48000.
    if (m_nKind == kTransitionAlphaVideo) {
        const double fileRate = header != nullptr && std::isfinite(header->fph_FrameRate) ? header->fph_FrameRate : 25.0;
        const double offsetFrames = std::round(fileRate * record->tfi_OffsetMs * 0.001);
        const double lengthFrames = std::round(fileRate * record->tfi_LengthMs * 0.001);
        const double projectFrameRate = FrameRateOf(const_cast<ProjektInfo*>(rates));
        int32_t offset = 0;
        if (!TransitionMsToSamples(offsetFrames * 1000.0 / projectFrameRate, rate, &offset) ||
            !TransitionMsToSamples(lengthFrames * 1000.0 / projectFrameRate, rate, &length)) {
            refuse();
            return;
        }
        m_lFileOffset = offset;
        m_lLength = length;
    }
    // One missing fade is enough to ignore both and derive them from the length. The split must
    // suit GetLength: a fade keeps its time in the fade field with length 0, and a through-black
    // length of 88200 becomes two fades of 44100 and length 0, which GetLength adds up to 88200
    // again.
    if (IsTransitionMsNotStored(record->tfi_FadeInMs) || IsTransitionMsNotStored(record->tfi_FadeOutMs)) {
        switch (m_nKind) {
            case kTransitionFadeIn: m_lFadeIn = m_lLength, m_lFadeOut = 0, m_lLength = 0; break;
            case kTransitionFadeOut: m_lFadeOut = m_lLength, m_lFadeIn = 0, m_lLength = 0; break;
            case kTransitionCrossfade: m_lFadeIn = m_lFadeOut = m_lLength; break;
            case kTransitionThroughBlack: m_lFadeIn = m_lFadeOut = m_lLength / 2, m_lLength = 0; break;
            case kTransitionPlugin:
            case kTransitionAlphaVideo:
            case kTransition3D: break;
            default: m_lFadeIn = m_lFadeOut = m_lLength = 0; break;
        }
    } else {
        int32_t in = 0, out = 0;
        if (!TransitionMsToSamples(record->tfi_FadeInMs, rate, &in) ||
            !TransitionMsToSamples(record->tfi_FadeOutMs, rate, &out)) {
            refuse();
            return;
        }
        m_lFadeIn = in;
        m_lFadeOut = out;
    }
    if (effectData != nullptr) m_pEffectData = std::make_unique<TransitionEffectData>(*effectData);
    m_nObjectOptions = record->tfi_Options;
}

// ---- Setting the kind ---------------------------------------------------------

bool CTransitionInfo::SetType(int32_t kind, const char* path) {
    // Clear empties m_szPath before the path is read, so the path argument must not point into
    // this object's own string.
    Clear();
    RefreshTransitionLists();
    m_nKind = kind;
    // These kinds have no file, so the path is ignored and the name comes from the kind.
    if (kind >= kTransitionCut && kind <= kTransitionThroughBlack) {
        m_nFileMode = 1;
        return SetNameByKind();
    }
    if (path == nullptr || path[0] == '\0') {
        Clear();
        return false;
    }
    // The extension overrides the kind passed in. A template is the exception: it keeps the
    // caller's kind and is recognised by file mode 0.
    switch (TransitionFileKind(path)) {
        case kFileKindImportModule: m_nKind = kTransitionAlphaVideo; break;
        case kFileKindPluginDescription: m_nKind = kTransitionPlugin; break;
        case kFileKindTransition: m_nFileMode = 0; break;
        case kFileKindMorphTransition:
        case kFileKindTilesTransition: m_nKind = kTransition3D; break;
        default: Clear(); return false;
    }
    m_szPath = Bounded(path);
    m_szName = Bounded(CleanFileTitle(m_szPath));
    // A file that is in none of the listings has no menu position, so it is refused even if it
    // exists on disk.
    if (!FindFileIndex()) {
        Clear();
        return false;
    }
    return true;
}

bool CTransitionInfo::SetTypeByMenuIndex(int32_t index) {
    Clear();
    RefreshTransitionLists();
    const int32_t nV = CountVfxFiles();
    const int32_t nT = CountTemplateFiles();
    const auto nA = static_cast<int32_t>(AlphaFilesList().Size());
    const auto nD = static_cast<int32_t>(ThreeDFilesList().Size());
    const auto nX = static_cast<int32_t>(ExternPluginFilesList().Size());
    const auto nS = static_cast<int32_t>(SeriesFilesList().Size());
    m_nFileMode = 1;
    // The menu is a row of blocks: 0 cut, 1 crossfade, 2 through black, then ".vfx" files,
    // templates, alpha videos, 3D files, external plug-ins and series. Each failed test moves
    // first to the start of the next block, so the order of the branches is the layout of the
    // menu. An index outside the blocks gives a cut.
    int32_t first = 3;
    if (index == 1) {
        m_nKind = kTransitionCrossfade;
    } else if (index == 2) {
        m_nKind = kTransitionThroughBlack;
    } else if (index >= first && index < first + nV) {
        m_nKind = kTransitionPlugin, m_nFileIndex = index - first;
    } else if (index >= (first += nV) && index < first + nT) {
        m_nKind = kTransitionNone, m_nFileMode = 0, m_nFileIndex = index - first;
    } else if (index >= (first += nT) && index < first + nA) {
        m_nKind = kTransitionAlphaVideo, m_nFileIndex = index - first;
    } else if (index >= (first += nA) && index < first + nD) {
        m_nKind = kTransition3D, m_nFileIndex = index - first;
    } else if (index >= (first += nD) && index < first + nX) {
        // Standard and external plug-ins share one index range. With 4 ".vfx" files, 2 templates,
        // 5 alpha videos and 3 3D files, the external block starts at 17; index 18 is stored as 18
        // - 17 + 4 = 5, and SetNameByKind takes 4 off again to reach external entry 1.
        m_nKind = kTransitionPlugin, m_nFileIndex = index - first + nV;  // after the standard ".vfx" files
    } else if (index >= (first += nX) && index < first + nS) {
        m_nKind = kTransition3DSeries, m_nFileIndex = index - first;
    } else {
        m_nKind = kTransitionCut;
    }
    // Also catches a file that went away between the counting above and the listing made in
    // SetNameByKind.
    if (!SetNameByKind()) {
        Clear();
        return false;
    }
    return true;
}

// Needs m_nKind, m_nFileIndex and, for templates, m_nFileMode to be set beforehand. For file kinds
// it fills path and name from the index and returns false without changing them when the index
// fits no entry.
bool CTransitionInfo::SetNameByKind() {
    if (m_nKind == kTransitionPlugin || (m_nKind == kTransitionNone && m_nFileMode == 0)) {
        const bool isTemplate = IsTemplateTransition();
        const std::vector<std::string> names = isTemplate ? ListTemplateFiles() : ListVfxFiles();
        const auto counted = static_cast<int32_t>(names.size());
        if (m_nFileIndex >= 0 && m_nFileIndex < counted) {
            const std::string& name = names[static_cast<size_t>(m_nFileIndex)];
            m_szPath = Bounded(isTemplate ? CurrentTransitionFolders().slide + name : MakeStandardPluginPath(name));
            m_szName = Bounded(CleanFileTitle(name));
            return true;
        }
        if (isTemplate) return false;
        // An index beyond the ".vfx" names continues into the external list. A negative index also
        // gets here and stays negative after the subtraction.
        const TransitionFileEntry* e = ExternPluginFilesList().At(m_nFileIndex - counted);
        if (e == nullptr) return false;
        m_szPath = Bounded(e->path);
        m_szName = Bounded(CleanFileTitle(e->name));
        return true;
    }
    if (m_nKind == kTransitionAlphaVideo || m_nKind == kTransition3D || m_nKind == kTransition3DSeries) {
        const CTransitionFilesList& list = m_nKind == kTransitionAlphaVideo ? static_cast<CTransitionFilesList&>(AlphaFilesList())
                                           : m_nKind == kTransition3D       ? static_cast<CTransitionFilesList&>(ThreeDFilesList())
                                                                            : static_cast<CTransitionFilesList&>(SeriesFilesList());
        const TransitionFileEntry* e = list.At(m_nFileIndex);
        if (e == nullptr) return false;
        m_szPath = Bounded(e->path);
        m_szName = Bounded(CleanFileTitle(e->name));
        return true;
    }
    // A kind without a file is named by its fixed word and leaves m_szPath alone. An unrecognised
    // kind still receives the name "unknown", but the result is false.
    m_szName = TransitionKindName(m_nKind);
    return (m_nKind >= kTransitionCut && m_nKind <= kTransitionThroughBlack) || m_nKind == kTransitionNone;
}

// Needs m_nKind and m_szPath to be set. The paths are built just as in SetNameByKind and compared
// without regard to case, so an index found here leads back to the same file.
bool CTransitionInfo::FindFileIndex() {
    m_nFileIndex = -1;
    if (m_nKind == kTransitionPlugin || IsTemplateTransition()) {
        const bool isTemplate = IsTemplateTransition();
        const std::vector<std::string> names = isTemplate ? ListTemplateFiles() : ListVfxFiles();
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string built =
                isTemplate ? CurrentTransitionFolders().slide + names[i] : MakeStandardPluginPath(names[i]);
            if (EqualNoCase(built, m_szPath)) {
                m_nFileIndex = static_cast<int32_t>(i);
                return true;
            }
        }
        if (isTemplate) return false;
        const int32_t at = ExternPluginFilesList().IndexOfPath(m_szPath);
        if (at < 0) return false;
        m_nFileIndex = at + static_cast<int32_t>(names.size());  // the menu's numbering
        return true;
    }
    if (m_nKind == kTransitionAlphaVideo || m_nKind == kTransition3D) {
        const CTransitionFilesList& list = m_nKind == kTransitionAlphaVideo
                                               ? static_cast<CTransitionFilesList&>(AlphaFilesList())
                                               : static_cast<CTransitionFilesList&>(ThreeDFilesList());
        m_nFileIndex = list.IndexOfPath(m_szPath);
        return m_nFileIndex >= 0;
    }
    // Kinds that are not looked up in a listing count as found, with the index left at -1.
    return true;
}

// Decides on first use and stores the answer in m_nFileMode: 0 for a template, 1 for anything
// else. While the kind needs a file but the path is still empty, the mode stays 2 and the answer
// is false, so a later call can decide once the path is known.
bool CTransitionInfo::IsTemplateTransition() {
    if (m_nFileMode == 2) {
        if (m_nKind < kTransitionPlugin)
            m_nFileMode = 1;
        else if (!m_szPath.empty())
            m_nFileMode = TransitionFileKind(m_szPath.c_str()) == kFileKindTransition ? 0 : 1;
    }
    return m_nFileMode == 0;
}

bool CTransitionInfo::Is3DFileObject(const PlayListEntry* ple) {
    const std::string path = MediaPathOf(ple);
    return HasExtensionNoCase(path, ".m3d") || HasExtensionNoCase(path, ".t3d");
}

bool CTransitionInfo::ReadFileOfObject(PlayListEntry* t) {
    if (t == nullptr || t->ple_Projekt == nullptr) return false;
    m_szPath = Bounded(MediaPathOf(t));
    m_szName = Bounded(CleanFileTitle(m_szPath));
    return !m_szPath.empty();
}

// ---- Reading from the arrangement ---------------------------------------------

bool CTransitionInfo::ReadFromObject(PlayListEntry* ple, ProjektInfo* project) {
    Clear();
    RefreshTransitionLists();
    if (ple == nullptr) return false;
    // With this flag the object is treated as the one after the transition, with nothing before
    // it, and its transition is the linked part in front. Otherwise the object is the one before,
    // and the transition is the linked part that follows it.
    if (ple->ple_Flags3 & kPleReadAsFirst) {
        PlayListEntry* before = PrevLinkedPart(ple);
        return ReadFromNeighbours(nullptr, ple, before, project);
    }
    return ReadFromNeighbours(ple, NextObjectSkipLinked(ple), NextLinkedPart(ple), project);
}

// a is the object before the transition, b the one after it and t the transition object between
// them; a or b may be null at the ends of the arrangement, and t may be null when there is none.
// The kind follows from how a and b overlap, from their fade offsets and from t.
bool CTransitionInfo::ReadFromNeighbours(PlayListEntry* a, PlayListEntry* b, PlayListEntry* t, ProjektInfo* project) {
    Clear();
    RefreshTransitionLists();
    if (a == nullptr && b == nullptr) return false;
    auto readT = [this, t]() -> bool {
        if (ObjectMatches(t, kMaterial3DEffect)) {
            m_nKind = Is3DFileObject(t) ? kTransition3D : kTransitionPlugin;
            TransitionEffectData data;
            // Private data is fetched only when no effect data can be had, which keeps the two
            // blocks exclusive as CopyFrom expects.
            if (TransitionPluginData().CopyEffectData(t, &data))
                m_pEffectData = std::make_unique<TransitionEffectData>(std::move(data));
            else
                m_pPrivateData = TransitionPluginData().GetPrivateData(t);
            m_nObjectOptions = static_cast<int32_t>(GetTransitionObjectOptions(t));
        } else if (ObjectMatches(t, kMaterialVisualCore) && (t->ple_Flags4 & kPleAlphaTransition) != 0) {
            m_nKind = kTransitionAlphaVideo;
            m_nObjectOptions = static_cast<int32_t>(GetTransitionObjectOptions(t));
        }
        // The length is that of the transition object itself; when a and b overlap it is replaced
        // by the overlap below.
        m_lFadeOut = m_lFadeIn = 0;
        m_lLength = t->ple_EndZeit - t->ple_StartZeit;
        return ReadFileOfObject(t) && FindFileIndex();
    };
    auto fail = [this] {
        Clear();
        return false;
    };
    if (a != nullptr && b != nullptr) {
        bool tRead = false;
        if (t != nullptr) tRead = readT();
        // Computed in 64 bits because the difference of two int32_t positions can overflow. If a
        // ends at 100000 and b starts at 90000, the overlap is 10000; a start at 104410 gives
        // -4410, which is a gap.
        const int64_t overlap = static_cast<int64_t>(a->ple_EndZeit) - b->ple_StartZeit;
        if (overlap >= 1) {
            m_lLength = static_cast<int32_t>(overlap);
            // The kind is still kTransitionNone unless readT recognised a transition object, so a
            // plain overlap becomes a crossfade. A recognised kind whose file could not be read or
            // found makes the whole read fail.
            const bool fileKind = m_nKind == kTransitionPlugin || m_nKind == kTransitionAlphaVideo || m_nKind == kTransition3D;
            if (!fileKind) {
                m_nKind = kTransitionCrossfade;
                m_lFadeIn = m_lFadeOut = m_lLength;
            } else if (!tRead) {
                return fail();
            }
        } else {
            int64_t gap = -overlap;
            bool black = b->ple_StartOffset != 0 || a->ple_EndOffset != 0;
            if (!black) {
                // Without fade offsets, a small gap may come from frame rounding alone. The end of
                // a is therefore snapped to a frame: if b starts exactly there it is a cut,
                // otherwise it is through black, with the gap measured from the snapped end.
                if (project == nullptr) project = FindVirtualProjektOfObject(a);
                const int32_t snapped = SnapToFrame(project, a->ple_EndZeit, 1.0);
                if (snapped != b->ple_StartZeit) {
                    black = true;
                    gap = static_cast<int64_t>(b->ple_StartZeit) - snapped;
                }
            }
            if (black) {
                // The gap is stored negated, because GetLength subtracts m_lLength from the sum of
                // the fades. Fades of 22050 each and a gap of 4410 store -4410 and give a length
                // of 48510.
                m_nKind = kTransitionThroughBlack;
                m_lFadeOut = a->ple_EndOffset;
                m_lFadeIn = b->ple_StartOffset;
                m_lLength = static_cast<int32_t>(-gap);
            } else {
                m_nKind = kTransitionCut;
                m_lFadeIn = m_lFadeOut = m_lLength = 0;
            }
        }
    } else if (b != nullptr) {
        // With one neighbour, a fade offset on it takes precedence over a transition object.
        if (b->ple_StartOffset != 0) {
            m_nKind = kTransitionFadeIn;
            m_lFadeIn = b->ple_StartOffset;
            m_lFadeOut = m_lLength = 0;
        } else if (t != nullptr) {
            if (!readT()) return fail();
        } else {
            m_nKind = kTransitionCut;
            m_lFadeIn = m_lFadeOut = m_lLength = 0;
        }
    } else {
        m_lFadeIn = 0;
        if (a->ple_EndOffset != 0) {
            m_nKind = kTransitionFadeOut;
            m_lFadeOut = a->ple_EndOffset;
            m_lLength = 0;
        } else if (t != nullptr) {
            if (!readT()) return fail();
        } else {
            m_nKind = kTransitionCut;
            m_lFadeIn = m_lFadeOut = m_lLength = 0;
        }
    }
    // File transitions already have their name from ReadFileOfObject; the simple kinds get theirs
    // here.
    if (m_szName.empty() && !SetNameByKind()) return fail();
    return true;
}

// ---- Lengths ------------------------------------------------------------------

int32_t CTransitionInfo::GetDefaultFadeLength(ProjektInfo* pi) const {
    // Returns one second for a single fade or a crossfade, and half a second for each side of
    // through black, so that both sides together again make one second.
    const int32_t rate = RateOf(pi);
    if (m_nKind >= kTransitionFadeIn && m_nKind <= kTransitionCrossfade) return rate;
    if (m_nKind == kTransitionThroughBlack) return rate / 2;
    return 0;
}

int32_t CTransitionInfo::GetDefaultLength(ProjektInfo* pi) {
    switch (m_nKind) {
        case kTransitionCrossfade:
        case kTransitionPlugin: return RateOf(pi);
        case kTransitionAlphaVideo:
            // The length is asked for once and kept while it is not negative. It stays as the
            // first project gave it until Reset or Clear sets it back to -1, and CopyFrom passes
            // it on.
            if (m_lFileLength < 0) m_lFileLength = TransitionServices().GetVideoFileLength(pi, m_szPath.c_str());
            return m_lFileLength;
        case kTransition3D: return Get3DFileLength(pi);
        default: return 0;
    }
}

int32_t CTransitionInfo::Get3DFileLength(ProjektInfo* pi) const {
    ProjektInfo* project = ProjectOrCurrent(pi);
    const int32_t rate = project != nullptr && project->pi_Periods > 0 ? project->pi_Periods : kFallbackRate;
    return DefaultLengthInSamples(m_szPath, rate);
}

// Unlike GetDefaultLength, this uses the current project when pi is null, and for fades,
// crossfade, through black and plug-ins it snaps the one second to the project's frames.
int32_t CTransitionInfo::GetStandardLength(ProjektInfo* pi) {
    if (m_nKind >= kTransitionFadeIn && m_nKind <= kTransitionPlugin) {
        ProjektInfo* project = ProjectOrCurrent(pi);
        return SnapToFrame(project, RateOf(project), 0.5);
    }
    if (m_nKind == kTransitionAlphaVideo) return GetDefaultLength(pi);
    if (m_nKind == kTransition3D) return Get3DFileLength(pi);
    return 0;
}

int32_t CTransitionInfo::GetLength(ProjektInfo* pi) {
    // This test has to come first: while no length is set the fades are still -1 and would be
    // returned as lengths.
    if (m_lLength == kTransitionLengthNotSet) return GetStandardLength(pi);
    switch (m_nKind) {
        case kTransitionFadeIn: return m_lFadeIn;
        case kTransitionFadeOut: return m_lFadeOut;
        case kTransitionCrossfade:
        case kTransitionPlugin:
        case kTransitionAlphaVideo:
        case kTransition3D: return m_lLength;
        case kTransitionThroughBlack: return m_lFadeIn + m_lFadeOut - m_lLength;
        default: return 0;
    }
}

// ---- Preview range --------------------------------------------------------------

void CTransitionInfo::GetPreviewRange(ProjektInfo* pi, PlayListEntry* ple, bool atStart, int32_t* start,
                                      int32_t* end) {
    *start = -1;
    *end = -1;
    // Without an object the range stays at -1 and -1, which differs from a real range because a
    // computed start is at least 0.
    if (ple == nullptr) return;
    ProjektInfo* project = ProjectOrCurrent(pi);
    // The unit for the margins below: one video frame in samples when the project's raster is on
    // (44100 / 25 = 1764), otherwise a single sample.
    const double frame = project != nullptr && project->pi_RasterOn ? RateOf(project) / FrameRateOf(project) : 1.0;
    const double rate = RateOf(project);
    // The neighbours are taken straight from the list: t as the transition after the object, n to
    // tell whether something follows it, and p as the transition in front when atStart is set.
    PlayListEntry* t = ListNextAs(ple);
    PlayListEntry* n = t != nullptr ? ListNextAs(t) : nullptr;
    PlayListEntry* p = reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(ple)));
    auto error = [](const char* what) {
        TraceLine("%s(%ld) CTransitionInfo::GetPreviewRange ERROR: %s\n", "Transitions", static_cast<long>(__LINE__), what);
    };
    double s = 0, e = 0;
    const bool fileKind = m_nKind == kTransitionPlugin || m_nKind == kTransition3D || m_nKind == kTransition3DSeries;
    if (fileKind || m_nKind == kTransitionAlphaVideo) {
        const bool alpha = m_nKind == kTransitionAlphaVideo;
        if (atStart) {
            if (p != nullptr) {
                s = p->ple_StartZeit;
                e = p->ple_EndZeit + (alpha ? 50 : 30) * frame;
            } else {
                error(alpha ? "alpha video not found for first transition" : "transition vfx not found for first transition");
                s = 0;
                e = (alpha ? 50 : 30) * frame;
            }
        } else if (t != nullptr) {
            // The lead-in is shorter when another object follows the transition. With a frame of
            // 1764, a plug-in transition from 100000 to 120000 and a following object, the range
            // is 100000 - 35280 = 64720 to 120000 + 35280 = 155280.
            s = t->ple_StartZeit - frame * (alpha ? (n ? 30 : 50) : (n ? 20 : 35));
            e = t->ple_EndZeit + frame * (alpha ? (n ? 25 : 20) : 20);
        } else {
            error(alpha ? "alpha video not found for last transition" : "transition vfx not found for last transition");
            // With no transition object to measure, the range falls back to the object's end, from
            // two seconds before it to half a second after it.
            s = ple->ple_EndZeit - 2 * rate;
            e = ple->ple_EndZeit + rate / 2;
        }
    } else if (atStart) {
        s = ple->ple_StartZeit;
        e = s + 30 * frame;
    } else {
        s = ple->ple_EndZeit - frame * (t != nullptr ? 20 : 35);
        e = ple->ple_EndZeit + 20 * frame;
    }
    *end = static_cast<int32_t>(e);
    *start = s < 1 ? 0 : static_cast<int32_t>(s);
    // An inverted range is only logged; the caller still receives both values.
    if (*end < *start) error("empty preview range");
}
