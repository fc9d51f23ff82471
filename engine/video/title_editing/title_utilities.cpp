/*
 * Reads and changes the formatting and look of title objects, fills new title data from a file,
 * duplicates title media projects and routes title or effect files given to an object. Work on the
 * formatting follows one path: the rich text is loaded into a temporary RichEdit control,
 * selected, queried or formatted, and saved back where it changed. Look fields move between
 * records separately from the text, so each record keeps a text of its own. The style wizard, the
 * trace sink and the registered duplicator are shared by the whole program.
 */
#include "engine/video/title_editing/title_utilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/files/path_helpers.h"
#include "core/messages/message_box.h"
#include "engine/video/pictures/picture_cache.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/titles/title_text.h"
#include "engine/video/title_editing/title_preset_apply.h"
#include "engine/video/frames/trace_sink.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/media/file_kinds_names.h"
#include "model/objects/object_queries.h"
#include "model/projects/takes/effect_files.h"
#include "model/records/project_services.h"
#include "platform/richtext/richedit.h"

using namespace plat::richtext;

namespace {

TraceSink g_titleTrace;

void UtilityTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void UtilityTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    g_titleTrace.Print(format, args);
    va_end(args);
}

TitleStyleWizard g_noWizard;
// Never null: SetTitleStyleWizard puts the default object back for a null argument, so the calls
// below need no test. The pointer is not owned, so a wizard has to live for as long as it is set
// here.
TitleStyleWizard* g_wizard = &g_noWizard;

bool IsTitle(const PlayListEntry* ple) { return ple != nullptr && ObjectMatches(ple, kMaterialTitle); }

// The fields from td_ReadPos through td_DepthX, in record order.
void CopyLookFields(TitleData& to, const TitleData& from) {
    // The whole record is copied and the target's size, text pointer and text length are put back,
    // so that two records do not end up holding the same text.
    TitleData copy = from;
    copy.td_Size = to.td_Size;
    copy.td_pText = to.td_pText;
    copy.td_TextLength = to.td_TextLength;
    to = copy;
}

COLORREF EditBackground(const PlayListEntry* ple) {
    return (ple->ple_TitleEditFlags & kTitleEditOnBlack) != 0 ? 0x000000 : 0xFFFFFF;
}

}  // namespace

void SetTitleUtilityTraceSink(std::function<void(const std::string&)> sink) { g_titleTrace.Set(std::move(sink)); }

// Answers one number for the whole text: 1 as soon as a non-empty line is left aligned, else 2
// when one is right aligned, else 3 when one is centred, and 0 when none of these was found. Lines
// that are centred, right and centred give 2.
uint16_t TTL_GetAlignment(const PlayListEntry* ple) {
    if (!IsTitle(ple)) return 0;
    RichEdit control;
    if (LoadTitleIntoRichEdit(ple, control) == nullptr) return 0;
    uint16_t result = 0;
    const LONG lines = control.GetLineCount();
    for (LONG line = 0; line < lines; ++line) {
        const LONG start = control.LineIndex(line);
        if (start < 0) break;
        const LONG length = control.LineLength(start);
        if (length <= 0) continue;
        control.SetSel(start, start + length);
        PARAFORMAT2 pf{};
        const DWORD mask = control.GetParaFormat(pf);
        if ((mask & PFM_ALIGNMENT) == 0) {
            UtilityTrace("%s(%ld) TTL_GetAlignment:  ERROR - failed to get alignment for line %ld\n", "Ttl",
                         long{__LINE__}, static_cast<long>(line));
            continue;
        }
        if (pf.wAlignment == PFA_LEFT) return 1;
        if (pf.wAlignment == PFA_RIGHT) result = 2;
        else if (pf.wAlignment == PFA_CENTER && result != 2) result = 3;
    }
    return result;
}

void LeftAlignScrollingTitle(PlayListEntry* ple) {
    if (!IsTitle(ple) || (ple->ple_TitleTextFlags & 0x10) == 0) return;
    TitleData* data = GetTitleData(ple);
    if (data == nullptr) return;
    RichEdit control;
    LoadTitleIntoRichEdit(ple, control);
    control.SetSel(0, -1);
    PARAFORMAT2 pf{};
    // The mask limits the change to the alignment; indents, spacing and tabs stay as they are.
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_LEFT;
    control.SetParaFormat(pf);
    SaveTitleFromRichEdit(*data, control);
}

// Gives the record's look to the object, creating title data if needed. Without `withText` the
// object keeps its own text, but that text is still rewritten with the character background the
// object is edited on.
void SetObjectTitleSettings(PlayListEntry* ple, const TitleData* record, bool withText) {
    if (ple == nullptr || record == nullptr) return;
    if (GetTitleData(ple) == nullptr && !CreateTitleData(ple)) return;
    TitleData& data = *GetTitleData(ple);
    data.td_Size = record->td_Size;
    // When the record is the object's own data there is nothing to copy, and SetTitleRtf would be
    // reading the text it replaces.
    if (withText && &data != record) SetTitleRtf(data, record->Text());
    if (data.td_TextLength > 0) {
        RichEdit control;
        LoadRichTextIntoControl(data, control);
        control.SetSel(0, -1);
        CHARFORMAT2 cf{};
        cf.dwMask = CFM_BACKCOLOR;
        cf.crBackColor = EditBackground(ple);
        control.SetCharFormat(SCF_ALL, cf);
        SaveTitleFromRichEdit(data, control);
    }
    // The top byte of the flags belongs to the object and has to be taken before the copy
    // overwrites it: 0x41000003 with a record's 0x02000010 gives 0x41000010.
    const uint32_t marks = data.td_Flags & 0xFF000000u;
    CopyLookFields(data, *record);
    data.td_Flags = (data.td_Flags & 0x00FFFFFFu) | marks;
}

// The way back: unlike in SetObjectTitleSettings, the record gets the flags whole, top byte
// included. Without title data or record nothing is changed.
void GetObjectTitleSettings(const PlayListEntry* ple, TitleData* record, bool withText) {
    const TitleData* data = GetTitleData(ple);
    if (data == nullptr || record == nullptr) return;
    record->td_Size = data->td_Size;
    if (withText && record != data) SetTitleRtf(*record, data->Text());
    CopyLookFields(*record, *data);
}

// ---- The title media project ---------------------------------------------------

ProjektInfo* DuplicateTitleMediaProject(ProjektInfo* source) {
    if (source == nullptr) return nullptr;
    BMProject* cache = GetProjektPictureCache(source);
    if (cache == nullptr) {
        UtilityTrace("DuplicateTTLProject called for a project without a BMP object -> no where to store rendered TTL\n");
        return nullptr;
    }
    ProjektInfo* pi = CreateMediaProjektRecord(source->pi_DirName, source->pi_FileName, source->pi_Periods,
                                               source->pi_Size, PI_TYPE_TITLE, SI_FLAG_TITLE);
    if (pi == nullptr) return nullptr;
    BMProject* copy = CloneBMProject(cache);
    // Until SetProjektPictureCache succeeds the clone is owned here, so the failure path deletes
    // it and then the new record; deleting null does nothing.
    if (copy == nullptr || !SetProjektPictureCache(pi, copy)) {
        delete copy;
        DeleteProjekt(pi);
        return nullptr;
    }
    pi->pi_WindowNumber = -1;
    std::memcpy(pi->pi_SourceFileName, source->pi_SourceFileName, sizeof pi->pi_SourceFileName);
    std::memcpy(pi->pi_SourceValues, source->pi_SourceValues, sizeof pi->pi_SourceValues);
    SetChangeCount(pi, 0);
    SetProjectSavedFlag(pi, 1);
    return pi;
}

void RegisterTitleProjectHooks() {
    class Duplicator final : public ITitleProjectDuplicator {
    public:
        ProjektInfo* DuplicateTitleProject(ProjektInfo* titleProjekt) override {
            return DuplicateTitleMediaProject(titleProjekt);
        }
    };
    // Static because the registered pointer must stay valid after this function returns; calling
    // again registers the same object.
    static Duplicator duplicator;
    SetTitleProjectDuplicator(&duplicator);
}

// ---- Title data from the object's file -----------------------------------------

namespace {

// Rich-text titles are small; a larger file is not one.
constexpr off_t kMaxRichTextTitle = 64 << 20;

// The file's bytes as the title's text. False (the title without text) when
// it cannot be opened or read or is empty; a short read keeps what was read.
bool ReadRichTextTitle(TitleData& data, const char* path) {
    // Emptied first, so each early return below leaves the title without text.
    SetTitleRtf(data, {});
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        UtilityTrace("CreateTitleDataFromObjectFile: cannot open %s: %s\n", path, std::strerror(errno));
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The size comes from seeking, so something that cannot seek, such as a pipe, is refused here.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        UtilityTrace("CreateTitleDataFromObjectFile: cannot read %s: %s\n", path, std::strerror(errno));
        return false;
    }
    // A file of exactly 67108864 bytes is still accepted.
    if (size == 0 || size > kMaxRichTextTitle) {
        UtilityTrace("CreateTitleDataFromObjectFile: %s holds %lld bytes, no title text\n", path,
                     static_cast<long long>(size));
        return false;
    }
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!bytes) return false;
    size_t got = 0;
    // A read may deliver less than asked, so the loop goes on until the size is reached. An
    // interrupted call is repeated; 0 means that the file ended before its measured size.
    while (got < static_cast<size_t>(size)) {
        const ssize_t n = ::read(fd, bytes.get() + got, static_cast<size_t>(size) - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) UtilityTrace("CreateTitleDataFromObjectFile: cannot read %s: %s\n", path, std::strerror(errno));
            break;
        }
        got += static_cast<size_t>(n);
    }
    if (got < static_cast<size_t>(size))
        UtilityTrace("CreateTitleDataFromObjectFile: %s gave %zu of %lld bytes\n", path, got,
                     static_cast<long long>(size));
    if (got == 0) return false;
    return SetTitleRtf(data, std::string_view(bytes.get(), got));
}

std::string ObjectFilePath(const PlayListEntry* ple) {
    if (ple->ple_Projekt == nullptr) return {};
    char path[kProjektPathSize * 2] = "";
    if (!JoinPathInto(ple->ple_Projekt->pi_DirName, ple->ple_Projekt->pi_FileName, path, sizeof path)) return {};
    return path;
}

}  // namespace

// Creates the title data first and then fills it by the kind of file. The answer is 0 on failure,
// the preset's result for kind 1, and otherwise the edit flags rather than 1.
int CreateTitleDataFromObjectFile(PlayListEntry* ple) {
    if (ple == nullptr || !CreateTitleData(ple)) return 0;
    const std::string path = ObjectFilePath(ple);
    const int kind = GetTitleFileKind(path);
    if (kind == 1) {
        const int done = ApplyTitlePresetFile(ple, path, true);
        return done != 0 && FlushObjectPictureCache(ple, 1) ? 1 : done;
    }
    if (kind == 2) return 0;
    bool read = true;
    // A file that is not rich text leaves the new title data as created and counts as success.
    if (IsRichTextTitleFile(path)) {
        read = ReadRichTextTitle(*GetTitleData(ple), path.c_str());
        if (read) FlushObjectPictureCache(ple, 1);
    }
    ple->ple_TitleEditFlags |= kTitleEditOnWhite;
    return read ? static_cast<int>(ple->ple_TitleEditFlags) : 0;
}

// ---- Files given to an object -------------------------------------------------

void SetTitleStyleWizard(TitleStyleWizard* wizard) { g_wizard = wizard ? wizard : &g_noWizard; }

namespace {

// Every object of the project deselected, then the object's group (or the
// object alone) selected.
void SelectOnlyObjectOrGroup(ProjektInfo* pi, PlayListEntry* ple) {
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track))
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            // Group number 0 means no group; without that test all ungrouped objects would be
            // selected along with this one.
            const bool member = o == ple || (ple->ple_GroupNumber != 0 && o->ple_GroupNumber == ple->ple_GroupNumber);
            o->ple_Flags = member ? (o->ple_Flags | PLE_SELECTED) : (o->ple_Flags & ~PLE_SELECTED);
        }
    ple->ple_Flags |= PLE_SELECTED;  // an object not (yet) on a track of the project
}

}  // namespace

// Answers 1 when the file was dealt with, 0 on failure or for an unknown kind, and 2 for an effect
// file without an object that is neither the program's own nor has a companion. When a companion
// video is placed, the wizard's answer is passed on.
int LoadTitleOrEffectFile(PlayListEntry* ple, const char* path, uint32_t flags) {
    if (path == nullptr) return 0;
    UtilityTrace("Filename: %s\n", path);
    if (ple != nullptr) UtilityTrace("PLE:\t\t %s\n", ple->ple_SourceFileName);
    const int kind = GetTitleFileKind(path);
    const bool programCfx = IsProgramCfxFile(path);
    // A rendered companion video: the file lies in the rendered-media folder.
    // The program's own ".cfx" files in its effect folders have none.
    const bool companion = HasCompanionFile(path, false);
    switch (kind) {
    case 1:
        if (ple == nullptr) return 0;
        return ApplyTitlePresetFile(ple, path, false) != 0 ? 1 : 0;
    case 2:
        if (companion && ple != nullptr) return g_wizard->PlaceCompanionVideo(ple, path);
        if (ple != nullptr) {
            ProjektInfo* current = ProjectServices().GetCurrentPI();
            const bool ownFile = programCfx && current != nullptr;
            // The length is fitted before the effects are loaded; a failure is traced and does not
            // stop the load.
            if (ownFile && !g_wizard->FitObjectToCombinedEffectLength(ple, path))
                UtilityTrace("LoadTitleOrEffectFile: the object's length was not fitted to %s\n", path);
            std::string error;
            if (!LoadEffectFileIntoObject(ple, path, true, &error)) {
                UtilityTrace("LoadTitleOrEffectFile: %s\n", error.c_str());
                return 0;
            }
            if (ownFile) SelectOnlyObjectOrGroup(current, ple);
            if ((flags & kTitleLoadNoRedraw) == 0) ProjectServices().RedrawArrangement(current, 0);
            return 1;
        }
        if (programCfx || companion) {
            ShowMessageID(32787, MB_OK);
            return 1;
        }
        return 2;
    default:
        return 0;
    }
}

bool GetTitleProperties(const PlayListEntry* ple, TitleProperties& out) {
    const TitleData* data = GetTitleData(ple);
    if (!IsTitle(ple) || data == nullptr) return false;
    RichEdit control;
    LoadTitleIntoRichEdit(ple, control);
    // Clears what an earlier use of `out` left; on the failure above it is not touched.
    out = TitleProperties{};
    out.text = control.GetText();
    control.SetSel(0, -1);
    CHARFORMAT2 cf{};
    control.GetCharFormat(SCF_SELECTION, cf);
    out.face = cf.szFaceName;
    // 700 is the bold weight, so 600 still reads as NORMAL.
    out.weight = cf.wWeight >= 700 ? "BOLD" : "NORMAL";
    // yHeight is in twips, a twentieth of a point, so the result is in half points: 24 points are
    // 480 twips and give 48.
    out.height = cf.yHeight / 10;
    out.textColour = cf.crTextColor;
    out.shadow = (data->td_Flags & kTitleShadow) != 0 ? "TRUE" : "FALSE";
    out.shadowColour = data->td_ShadowColor;
    out.shadowX = data->td_ShadowX;
    out.shadowY = data->td_ShadowY;
    out.borderColour = data->td_BorderColor;
    out.borderWidth = data->td_BorderWidth;
    out.borderFilled = data->td_BorderFilled;
    out.depthColour = data->td_DepthColor;
    out.depthX = data->td_DepthX;
    out.depthY = data->td_DepthY;
    return true;
}
