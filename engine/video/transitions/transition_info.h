#pragma once
// `CTransitionInfo`: the description of the transition at one cut, used as
// a value. It is read from the objects around a cut, chosen from the
// transitions menu by index, set from a file, restored from a transition
// template, measured, previewed and applied back to the objects. It never
// owns objects of the arrangement; lengths are samples at the project's rate.
//
// File indexes follow one numbering everywhere, the menu's: the ".vfx" files
// of the standard plug-in folder first, then the external plug-in list
// offset by their count; templates, alpha videos and 3D transitions count
// within their own listings.

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FileProjectHeader;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
struct TransitionFileInfo;

inline constexpr int32_t kTransitionCut = 0;
inline constexpr int32_t kTransitionFadeIn = 1;
inline constexpr int32_t kTransitionFadeOut = 2;
inline constexpr int32_t kTransitionCrossfade = 3;
inline constexpr int32_t kTransitionThroughBlack = 4;
inline constexpr int32_t kTransitionPlugin = 5;
inline constexpr int32_t kTransitionAlphaVideo = 6;
inline constexpr int32_t kTransition3D = 7;
inline constexpr int32_t kTransition3DSeries = 8;
inline constexpr int32_t kTransitionNone = 9;  // with file mode 0: a template
inline constexpr int32_t kTransitionLengthNotSet = INT32_MIN;

// Object bits the transitions read and write.
// The join bits of the model (PLE_JOINED_NEXT, PLE_JOINED_PREV) under the
// names the transitions use: an object joined to its successor or its
// predecessor, that is, overlapping it on the track. The model's rebuild of
// the transitions keeps them in step with the overlaps, with or without a
// transition object between; the video engine cross-fades what they join.
inline constexpr uint32_t kPleTransitionBehind = 0x80;     // ple_Flags: a transition at the object's end
inline constexpr uint32_t kPleTransitionInFront = 0x100;   // ple_Flags: a transition at the object's start
inline constexpr uint32_t kPleEditedTogether = 0x400000;   // ple_Flags
inline constexpr uint32_t kPleReadAsFirst = 0x80000000u;   // ple_Flags3, for one call
inline constexpr uint32_t kPleAlphaTransition = 0x40000000u;  // ple_Flags4
inline constexpr uint32_t kPleFadesWithGroup = 0x20;       // ple_Flags2
inline constexpr uint32_t kViewTransitionEdit = 0x2000;    // ple_ViewFlags

// Copies of plug-in data: the legacy effect data block and the private
// settings of a plug-in instance, shared by reference.
using TransitionEffectData = std::vector<uint8_t>;
using TransitionPrivateData = std::shared_ptr<const std::vector<uint8_t>>;

class CTransitionInfo {
public:
    CTransitionInfo();
    // From a stored template record; a null record gives a cleared
    // description. Lengths that are not finite or do not fit a sample count
    // clear it too (Valid() then false).
    CTransitionInfo(const TransitionFileInfo* record, const TransitionEffectData* effectData, ProjektInfo* pi,
                    const FileProjectHeader* header);
    CTransitionInfo(const CTransitionInfo& other);
    CTransitionInfo& operator=(const CTransitionInfo& other);
    virtual ~CTransitionInfo();

    void Reset();
    void Clear();
    void CopyFrom(const CTransitionInfo& source);
    bool IsSameTransition(const CTransitionInfo& other) const;
    // False after a stored record was refused.
    bool Valid() const { return valid_; }

    bool SetType(int32_t kind, const char* path);
    bool SetTypeByMenuIndex(int32_t index);
    // The project of the objects may be given; without it it is looked up
    // (a walk over the projects' objects) when a frame snap needs its rates.
    bool ReadFromObject(PlayListEntry* ple, ProjektInfo* project = nullptr);
    bool ReadFromNeighbours(PlayListEntry* a, PlayListEntry* b, PlayListEntry* t, ProjektInfo* project = nullptr);
    bool ReadFileOfObject(PlayListEntry* t);
    bool SetNameByKind();
    bool FindFileIndex();
    bool IsTemplateTransition();
    static bool Is3DFileObject(const PlayListEntry* ple);

    int32_t GetDefaultFadeLength(ProjektInfo* pi) const;
    int32_t GetDefaultLength(ProjektInfo* pi);
    int32_t Get3DFileLength(ProjektInfo* pi) const;
    int32_t GetStandardLength(ProjektInfo* pi);
    int32_t GetLength(ProjektInfo* pi);

    void GetPreviewRange(ProjektInfo* pi, PlayListEntry* ple, bool atStart, int32_t* start, int32_t* end);
    // Plays the transition once over its preview range (transition_preview.cpp);
    // the range cursors come back when the playback ends.
    bool PreviewTransition(PlayListEntry* ple, bool atStart);
    static int RestoreAfterPreview(ProjektInfo* pi);

    // Applying (transition_apply.cpp).
    bool ApplyToObject(PlayListEntry* ple, int32_t length, bool redraw);
    int32_t GetApplyLength(ProjektInfo* pi, PlayListEntry* ple, int32_t requested, bool* ownLengths);
    int32_t GetMaxTransitionLength(ProjektInfo* pi, PlayListEntry* ple);
    bool ApplyAtStart(ProjektInfo* pi, SampleInfo* track, PlayListEntry* b, int32_t length, bool own);
    bool ApplyBetween(ProjektInfo* pi, PlayListEntry* a, PlayListEntry* b, int32_t length, bool own);
    bool ApplyAtEnd(ProjektInfo* pi, SampleInfo* track, PlayListEntry* a, int32_t length, bool own);
    // The transition of an entry of the trim editor between A and B (T its
    // transition object, may be null); file transitions get a free row.
    bool ApplyToEntry(ProjektInfo* pi, PlayListEntry* a, PlayListEntry* b, PlayListEntry* t, int32_t length);

    int32_t m_nKind;
    int32_t m_lFadeOut;
    int32_t m_lFadeIn;
    int32_t m_lLength;
    int32_t m_lFileOffset;
    int32_t m_lFileLength;
    std::string m_szName;  // at most 259 bytes
    std::string m_szPath;  // at most 259 bytes
    int32_t m_nFileIndex;
    int32_t m_nFileMode;  // 0 template, 1 built-in or effect file, 2 not yet determined
    std::unique_ptr<TransitionEffectData> m_pEffectData;
    TransitionPrivateData m_pPrivateData;
    int32_t m_nObjectOptions;

private:
    bool valid_ = true;
};

// The kind's name ("cut", "fadein", ...); "unknown" outside the table.
const char* TransitionKindName(int32_t kind);
// File kind code of a transition file: 45 video, 104 plug-in, 204 template,
// 206/207 3D; 0 for any other file.
int32_t TransitionFileKind(const char* path);

// Transition object option bits: 1 = ple_Flags 0x2000, 2 = 0x4000,
// 4 = ple_Flags2 0x20000, 8 = 0x40000.
uint32_t GetTransitionObjectOptions(const PlayListEntry* t);
void SetTransitionObjectOptions(PlayListEntry* t, uint32_t bits);

// A linked part that carries a transition's media (3D/VFX or alpha).
bool IsTransitionObject(const PlayListEntry* ple);
// 3D/VFX material whose media file is a 3D transition (".M3D", ".T3D"), or
// also a plug-in description (".VXX").
bool Is3DEffectObject(const PlayListEntry* ple);
bool IsPluginEffectObject(const PlayListEntry* ple);
// File kind recognizers: 1 for ".M3D" and ".S3D"; 1 for ".T3D".
int RecognizeM3DFile(const char* path);
int RecognizeT3DFile(const char* path);

// Milliseconds of a stored record to samples at a rate, rounded up; false
// for values that are not finite or whose samples do not fit 32 bits.
bool TransitionMsToSamples(double ms, double rate, int32_t* samples);

// Object plug-in data as the transitions copy it: legacy effect data and a
// plug-in instance's private block. The defaults know neither (empty / null).
class ITransitionPluginData {
public:
    virtual ~ITransitionPluginData() = default;
    virtual bool CopyEffectData(const PlayListEntry* /*t*/, TransitionEffectData* /*out*/) { return false; }
    virtual TransitionPrivateData GetPrivateData(const PlayListEntry* /*t*/) { return nullptr; }
    virtual void SetEffectData(PlayListEntry* /*t*/, const TransitionEffectData& /*data*/) {}
    virtual void SetPrivateData(PlayListEntry* /*t*/, const TransitionPrivateData& /*data*/) {}
};
ITransitionPluginData& TransitionPluginData();
void SetTransitionPluginData(ITransitionPluginData* data);

