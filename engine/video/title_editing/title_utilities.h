#pragma once
// Title operations other parts of the program call on title objects: the
// dominant paragraph alignment, left alignment for tickers, settings copied
// between an object and a loose record, the title media project duplicated
// for an object of its own, title data from the file an object was made of,
// and a title, preset or combined-effect file given to an object.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/video/titles/title_data.h"

struct PlayListEntry;
struct ProjektInfo;

// 0 none (no title, no text or no line with an alignment), 1 left, 2 right,
// 3 centred: any left line wins, else right wins over centred. Empty lines
// are skipped.
uint16_t TTL_GetAlignment(const PlayListEntry* ple);
// A horizontally scrolling title (ple_TitleTextFlags 0x10) gets every
// paragraph left aligned.
void LeftAlignScrollingTitle(PlayListEntry* ple);

// Copies the record into the object's title data (made when missing): its
// size, with `withText` its text (whose character background becomes the
// object's editing background), and every field from td_ReadPos through
// td_DepthX; the top eight bits of td_Flags (editor marks) stay the object's.
void SetObjectTitleSettings(PlayListEntry* ple, const TitleData* record, bool withText);
// The other way: everything from td_ReadPos through td_DepthX as it is; with
// `withText` the record's text is replaced by a copy of the object's.
void GetObjectTitleSettings(const PlayListEntry* ple, TitleData* record, bool withText);

// A new title media project sharing the source's rendered pictures: name,
// folder, length and rate of the source, one title track, the source's media
// path, saved and unchanged. Null (logged) without a picture cache, or when
// the project or the cache copy cannot be made.
ProjektInfo* DuplicateTitleMediaProject(ProjektInfo* source);
// Makes the model's DuplicateTTLProject use it (program start).
void RegisterTitleProjectHooks();

// Fresh title data for the object from its media file (folder and name of
// its source project): a ".tpt" is applied as the file it was made of (its
// text becoming the title's, 0 when the file cannot be read); ".tfx"/".cfx" give
// 0; a ".ttl"/".rtf" is read whole as the title's rich text. Every other
// file, and the rich-text files too, set "edit on white" (0x4000) and answer
// the object's edit flags; 0 when a rich-text file cannot be opened or read
// or is empty (the title then has no text). A short read keeps the bytes read.
int CreateTitleDataFromObjectFile(PlayListEntry* ple);

// Companion videos of the program's combined-effect files are placed by the
// style wizard; the default has none (not available, 0).
class TitleStyleWizard {
public:
    virtual ~TitleStyleWizard() = default;
    virtual int PlaceCompanionVideo(PlayListEntry* ple, const std::string& path) {
        (void)ple, (void)path;
        return 0;
    }
    // Fits the object's length to the minimum and maximum length the
    // combined-effect file's folder gives it; false when not done.
    virtual bool FitObjectToCombinedEffectLength(PlayListEntry* ple, const std::string& path) {
        (void)ple, (void)path;
        return false;
    }
};
void SetTitleStyleWizard(TitleStyleWizard* wizard);

// LoadTitleOrEffectFile option bits.
inline constexpr uint32_t kTitleLoadNoRedraw = 0x1;

// 0 nothing done, 1 done, 2 the file does not apply without an object.
// ".tpt" applies the preset keeping the object's text; a ".tfx"/".cfx" with
// an object is loaded into it (its effects and title); one of the program's
// own combined-effect files with a current project first has the object's
// length fitted by the style wizard and afterwards leaves the object (or its
// group) the project's only selection. The arrangement is redrawn unless
// kTitleLoadNoRedraw is set. Without an object the
// program's own combined-effect files answer message 32787 (1) and other
// files 2; every other file 0.
int LoadTitleOrEffectFile(PlayListEntry* ple, const char* path, uint32_t flags);

// Log lines of these operations (and their receiver in tests).
void SetTitleUtilityTraceSink(std::function<void(const std::string&)> sink);

// A title's text properties for the online services.
struct TitleProperties {
    std::string text;        // plain text
    std::string face;
    std::string weight;      // "BOLD" (700 and above) or "NORMAL"
    int32_t height = 0;      // twips / 10
    uint32_t textColour = 0;
    std::string shadow;      // "TRUE" / "FALSE"
    uint32_t shadowColour = 0;
    int32_t shadowX = 0, shadowY = 0;
    uint32_t borderColour = 0;
    int32_t borderWidth = 0, borderFilled = 0;
    uint32_t depthColour = 0;
    int32_t depthX = 0, depthY = 0;
};
// False for an object that is not a title or has no title data.
bool GetTitleProperties(const PlayListEntry* ple, TitleProperties& out);
