// The lines of the project structure view: one block per project, with its
// properties, tracks and objects, cursor entries, ranges, undo snapshots and
// DSP markers.

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/memory/node_list.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/wave_data_file.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/records/marker_list_entry.h"
#include "model/records/project_services.h"
#include "model/records/range_list_entry.h"
#include "model/views/structure_view.h"
#include "model/views/structure_view_services.h"

namespace {
// Tested against pi_State when the heading of a project block is chosen.
constexpr uint32_t kEffectPagePreviewState = 0x2000000;
// Tested against the track's si_Flags; it decides whether an object gets its resample factor line.
constexpr uint32_t kAudioMaterial = 0x2;
// Effect numbers of the position and size values.
constexpr int kFxXPos = 6, kFxYPos = 7, kFxWidth = 9, kFxHeight = 10;

// The cast keeps as many bits as unsigned long has, so where that type is 32 bits wide the upper
// half of a 64-bit pointer is dropped. The formats pad to at least 8 digits but print more when
// the value needs them.
unsigned long Address(const void* p) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

// Gives an empty string instead of null, because the result goes straight into %s. Otherwise it
// points into the track's own record, so it is good only as long as that record is.
const char* TrackName(const SampleInfo* si) {
    return si != nullptr && si->si_Extension != nullptr ? si->si_Extension->fsi_Name : "";
}

// The colour's red, green and blue bytes.
void ColourBytes(int32_t colour, unsigned& r, unsigned& g, unsigned& b) {
    // The unsigned copy keeps the shifts free of sign extension. 0x00332211 gives red 0x11, green
    // 0x22 and blue 0x33; the top byte is ignored.
    const auto c = static_cast<uint32_t>(colour);
    r = c & 0xFF;
    g = (c >> 8) & 0xFF;
    b = (c >> 16) & 0xFF;
}
}  // namespace

// Fills the rows and the tree of one dialog. Each block method takes a parent item, adds its
// heading there and hangs further lines below the item that Line returns, so the nesting of the
// tree follows the nesting of the calls. It holds only a reference to the dialog, which must
// outlive it.
class StructureTreeBuilder {
public:
    explicit StructureTreeBuilder(CVIPObjectsListDialog& dialog) : d_(dialog) {}

    void Build();

private:
    // A line whose format comes from one of the tables (checked there by eye).
    template <typename T>
    void Text(StructureItem parent, const char* format, T value) {
        // Enough for the path entries: a label of 28 characters, two quotes, a path of up to
        // kProjektPathSize - 1 characters and the terminator. A longer text would be cut at the
        // end of the buffer.
        char text[kProjektPathSize + 64];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(text, sizeof text, format, value);
#pragma GCC diagnostic pop
        d_.tree_.Add(parent, text);
    }
    // The implicit this counts as argument 1, so the format is argument 3 and the first value
    // argument 4. With these numbers the compiler can check calls that pass a literal format.
    StructureItem Line(StructureItem parent, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    // "0x%08lx %09ld <time>" and the 12-digit form.
    std::string Pos(int64_t value) const;
    std::string Pos12(int64_t value) const;
    // Calls itself for undo snapshots, so a snapshot shows the same block as a full project.
    void ProjectBlock(StructureItem parent, ProjektInfo* pi);
    void Properties(StructureItem parent, ProjektInfo* pi);
    void Tracks(StructureItem parent, ProjektInfo* pi);
    void Object(StructureItem parent, ProjektInfo* pi, PlayListEntry* ple);
    void Cursors(StructureItem parent, ProjektInfo* pi);
    void Ranges(StructureItem parent, ProjektInfo* pi);
    void DspMarkers(StructureItem parent, ProjektInfo* pi);

    CVIPObjectsListDialog& d_;
};

// Formats in two passes, so a line has no length limit: the first pass only measures, the second
// writes into a string of exactly that size. If the measured length is zero or formatting fails,
// an empty line is still added and its item returned.
StructureItem StructureTreeBuilder::Line(StructureItem parent, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and the original stays
    // fresh for the writing pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The length n leaves out the terminator. The extra byte lets vsnprintf put its zero where the
    // string already keeps its own; without it the last character would be lost.
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return d_.tree_.Add(parent, std::move(text));
}

// Joins three forms of one position: the low 32 bits in hex, the signed decimal value and the time
// text. 48000 starts with "0x0000bb80 000048000 ". The time text uses the format of the project
// the dialog shows, even while the block of another project is being built.
std::string StructureTreeBuilder::Pos(int64_t value) const {
    char text[64];
    std::snprintf(text, sizeof text, "0x%08lx %09ld ",
                  static_cast<unsigned long>(static_cast<uint32_t>(value)),
                  static_cast<long>(value));
    return text + StructureViewServices().FormatPositionText(d_.project_, value);
}

// Differs from Pos only in the padding: 48000 starts with "0x00000000bb80 000000048000 ". The hex
// part still carries just the low 32 bits.
std::string StructureTreeBuilder::Pos12(int64_t value) const {
    char text[64];
    std::snprintf(text, sizeof text, "0x%012lx %012ld ",
                  static_cast<unsigned long>(static_cast<uint32_t>(value)),
                  static_cast<long>(value));
    return text + StructureViewServices().FormatPositionText(d_.project_, value);
}

// Rebuilds everything from scratch. Items handed out for the old tree lose their meaning here,
// which is why the selection goes back to 0, the number that also stands for the top level as a
// parent.
void StructureTreeBuilder::Build() {
    d_.rows_.clear();
    d_.tree_.Clear();
    d_.selected_ = 0;
    if (ProjektInfo* pi = d_.project_) {
        // The rows cover the shown project only, whereas the tree below covers the projects of
        // both lists. The track number counts from 0 and also advances over tracks without
        // objects, so objects on the second and fourth track read 1 and 3.
        int32_t index = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr;
             si = ListNextAs(si), ++index)
            for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr;
                 ple = ListNextAs(ple))
                d_.rows_.push_back({ple->ple_Name, std::to_string(ple->ple_StartZeit),
                                    std::to_string(ple->ple_EndZeit), std::to_string(index)});
    }
    SampleBase* root = GetSampleBase();
    const StructureItem sb = Line(0, "SB");
    // Without the base record the tree consists of the single line "SB"; the rows filled above
    // stay.
    if (root == nullptr) return;
    const StructureItem waves =
        Line(sb, "sb_ProjektList ( %ld )", static_cast<long>(root->sb_ProjektCount));
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr;
         pi = ListNextAs(pi))
        ProjectBlock(waves, pi);
    const StructureItem movies =
        Line(sb, "%s ( %ld )", "sb_PLProjektList", static_cast<long>(root->sb_PLProjektCount));
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr;
         pi = ListNextAs(pi))
        ProjectBlock(movies, pi);
}

// Adds the heading of one project and then its parts in a fixed order. Undo snapshots appear only
// for virtual projects and DSP markers only for wave projects.
void StructureTreeBuilder::ProjectBlock(StructureItem parent, ProjektInfo* pi) {
    const char* format = "PI               0x%08lx %s";
    // The first match wins, so a bin that also has the preview bit set is still headed as a bin.
    // The four prefixes are each 17 characters wide, which starts the address in the same column
    // whichever is used.
    if (IsBinProjekt(pi)) {
        format = "BIN PI           0x%08lx %s";
    } else if (IsSmartPreviewProject(pi)) {
        format = "Smart PreviewPI  0x%08lx %s";
    } else if ((pi->pi_State & kEffectPagePreviewState) != 0) {
        format = "ZazuFX PreviewPI 0x%08lx %s";
    }
    const StructureItem item = Line(parent, format, Address(pi), pi->pi_FileName);
    Properties(item, pi);
    Tracks(item, pi);
    Cursors(item, pi);
    Ranges(item, pi);
    if (IsVirtualProjekt(pi)) {
        const StructureItem undo =
            Line(item, "pi_UndoPIList ( %d ) %s", pi->pi_UndoCount,
                 ListFirst(&pi->pi_UndoPIList) != nullptr ? "newest first" : "");
        // A snapshot is a project record itself and goes through the whole block again, including
        // its own undo list if it counts as virtual. The recursion ends because at some depth
        // these lists are empty; a list that led back to an enclosing project would never finish.
        for (auto* snapshot = ListFirstAs<ProjektInfo>(&pi->pi_UndoPIList); snapshot != nullptr;
             snapshot = ListNextAs(snapshot))
            ProjectBlock(undo, snapshot);
    }
    if (IsWaveProjekt(pi)) DspMarkers(item, pi);
}

// Lists the stored fields of a project, partly through tables that pair a format with a member
// pointer. Those formats pass through Text, where the compiler's format check is switched off, so
// a new entry must match its member by hand: %d for int32_t, %.6lf for double, %s for a path
// array.
void StructureTreeBuilder::Properties(StructureItem parent, ProjektInfo* pi) {
    const StructureItem props = Line(parent, "PI Properties");
    const StructureItem tuvo = Line(props, "PI TuVo");
    unsigned r, g, b;
    Line(tuvo, "tuvo_Version:               %d", pi->tuvo_Version);
    Line(tuvo, "tuvo_BarMeasures:           %d/%d", pi->tuvo_BarMeasures[0],
         pi->tuvo_BarMeasures[1]);
    // Sets r, g and b, which hold no value until this call; the second call below overwrites them
    // for the foreground colour.
    ColourBytes(pi->tuvo_BG, r, g, b);
    Line(tuvo, "tuvo_BG:                    $%02X, $%02X, $%02X", r, g, b);
    ColourBytes(pi->tuvo_FG, r, g, b);
    Line(tuvo, "tuvo_FG:                    $%02X, $%02X, $%02X", r, g, b);
    static constexpr struct {
        const char* format;
        int32_t ProjektInfo::*field;
    } kTuvoValues[] = {
        {"tuvo_TsAlgoInfo:            %d", &ProjektInfo::tuvo_TsAlgoInfo},
        {"tuvo_BPM_Integer:           %d", &ProjektInfo::tuvo_BPM_Integer},
        {"tuvo_BPM_Fraction:          %d", &ProjektInfo::tuvo_BPM_Fraction},
        {"tuvo_BPM_Int_Patch_Tvk:     %d", &ProjektInfo::tuvo_BPM_Int_Patch_Tvk},
        {"tuvo_BPM_Frc_Patch_Tvk:     %d", &ProjektInfo::tuvo_BPM_Frc_Patch_Tvk},
        {"tuvo_BPM_Int_Patch_Auto:    %d", &ProjektInfo::tuvo_BPM_Int_Patch_Auto},
        {"tuvo_BPM_Frc_Patch_Auto:    %d", &ProjektInfo::tuvo_BPM_Frc_Patch_Auto},
    };
    for (const auto& v : kTuvoValues) Text(tuvo, v.format, pi->*v.field);
    const StructureItem range = Line(props, "PI RangeInfo");
    Line(range, "ri_Left:                    %s", Pos(pi->pi_RangeInfo.ri_Left).c_str());
    Line(range, "ri_Right:                   %s", Pos(pi->pi_RangeInfo.ri_Right).c_str());
    static constexpr struct {
        const char* format;
        char (ProjektInfo::*field)[kProjektPathSize];
    } kNames[] = {
        {"pi_FileName:                '%s'", &ProjektInfo::pi_FileName},
        {"pi_DirName:                 '%s'", &ProjektInfo::pi_DirName},
        {"pi_SourceFileName:          '%s'", &ProjektInfo::pi_SourceFileName},
        {"pi_OriginalFileNameForHDP:  '%s'", &ProjektInfo::pi_OriginalFileNameForHDP},
        {"pi_ParentVideoFilePath:     '%s'", &ProjektInfo::pi_ParentVideoFilePath},
        {"pi_RecordedAudioFilePath:   '%s'", &ProjektInfo::pi_RecordedAudioFilePath},
        {"pi_VolumeName:              '%s'", &ProjektInfo::pi_VolumeName},
    };
    // The array member decays to a pointer when passed by value, so Text receives a plain string.
    // It must be zero-terminated within its array.
    for (const auto& n : kNames) Text(props, n.format, pi->*n.field);
    Line(props, "pi_Size:                    %s", Pos(pi->pi_Size).c_str());
    // Worked out from the project at each rebuild rather than read from a field, and only for
    // virtual projects.
    if (IsVirtualProjekt(pi))
        Line(props, "EndOfLastObject:            %s", Pos(GetEndOfLastObject(pi, 0)).c_str());
    Line(props, "pi_ShiftBits:               %d", pi->pi_ShiftBits);
    Line(props, "pi_Flags:                   %08lX", static_cast<unsigned long>(pi->pi_Flags));
    static constexpr struct {
        const char* format;
        double ProjektInfo::*field;
    } kTempos[] = {
        {"pi_BPM:                     %.6lf", &ProjektInfo::pi_BPM},
        {"pi_BPMInitial:              %.6lf", &ProjektInfo::pi_BPMInitial},
        {"pi_BPMAdaptRealtime:        %.6lf", &ProjektInfo::pi_BPMAdaptRealtime},
        {"pi_BPMMultipleToVIP:        %.6lf", &ProjektInfo::pi_BPMMultipleToVIP},
    };
    for (const auto& t : kTempos) Text(props, t.format, pi->*t.field);
    Line(props, "pi_BPMRaster:               %.6lf", static_cast<double>(pi->pi_BPMRaster));
    Line(props, "pi_RasterOn:                %s", pi->pi_RasterOn ? "TRUE" : "FALSE");
    Line(props, "pi_DrawMode:                %d", pi->pi_DrawMode);
    Line(props, "pi_Periods:                 %d", pi->pi_Periods);
    // Each number takes at least three columns: 720 and 576 read "720x576", while smaller ones are
    // padded on the left with spaces.
    Line(props, "pi_Res:                     %3dx%3d", pi->pi_Res[0], pi->pi_Res[1]);
    Line(props, "pi_AspectRatio:             %.3f", pi->pi_AspectRatio);
    Line(props, "pi_FrameRate:               %.2f", pi->pi_FrameRate);
    Line(props, "pi_BarMeasures:             %d/%d", pi->pi_BarMeasures[0], pi->pi_BarMeasures[1]);
    if (IsVirtualProjekt(pi)) {
        // Summed as a double so that the division keeps fractions: 1536 bytes show as 1.5 KB. An
        // empty list shows 0.0 KB.
        double bytes = 0;
        for (auto* sub = ListFirstAs<ProjektInfo>(&pi->pi_MidiProjects); sub != nullptr;
             sub = ListNextAs(sub))
            bytes += sub->pi_MidiArraySize;
        const StructureItem midi = Line(props, "pi_MidiProjects ( %d, total %.1lf KB )",
                                        pi->pi_MidiProjectCount, bytes / 1024.0);
        // The shown numbers start at 001, unlike the track numbers in the object rows, which start
        // at 0. Sub-projects get one line each and no project block of their own.
        int n = 1;
        for (auto* sub = ListFirstAs<ProjektInfo>(&pi->pi_MidiProjects); sub != nullptr;
             sub = ListNextAs(sub), ++n)
            Line(midi, "%03d: pi_FileName '%s', pi_MidiArraySize: %ld", n, sub->pi_FileName,
                 static_cast<long>(sub->pi_MidiArraySize));
    }
}

void StructureTreeBuilder::Tracks(StructureItem parent, ProjektInfo* pi) {
    // The number in the heading is the stored count, while the lines below come from walking the
    // list. If the two ever disagree, the view shows it. The object, cursor, range, DSP marker and
    // undo headings work the same way.
    const StructureItem list =
        Line(parent, "%s ( %d )", "pi_SampleInfoList", pi->pi_SampleInfoCount);
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr;
         si = ListNextAs(si)) {
        const StructureItem track = Line(list, "SI 0x%08lx %s", Address(si), TrackName(si));
        // The name is passed as a value and not as the format, so a percent sign in it prints as
        // it is.
        Line(track, "%s", TrackName(si));
        const StructureItem props = Line(track, "SI Properties");
        Line(props, "si_Extension.fsi_Name:      '%s'", TrackName(si));
        Line(props, "si_Users:                   %d", si->si_Users);
        // Objects hang below this line and not directly below the track, so an object's track is
        // its parent's parent.
        const StructureItem objects = Line(track, "%s ( %ld )", "si_PlayListEntryList",
                                           static_cast<long>(si->si_PlayListEntryCount));
        for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs(ple))
            Object(objects, pi, ple);
    }
}

// Only the tempo factor uses pi, the project that owns the object. The time texts follow the
// dialog's project, as in Pos.
void StructureTreeBuilder::Object(StructureItem parent, ProjektInfo* pi, PlayListEntry* ple) {
    // The address after "PLE " tells apart objects that share a name or have none.
    const StructureItem o = Line(parent, "PLE 0x%08lx %s", Address(ple), ple->ple_Name);
    Line(o, "ple_SourceFileName    '%s'", ple->ple_SourceFileName);
    Line(o, "ple_BPM               %.6lf", static_cast<double>(ple->ple_BPM));
    Line(o, "ple_Volume            %ld", static_cast<long>(ple->ple_Volume));
    Line(o, "ple_Transpose         %ld", static_cast<long>(ple->ple_Transpose));
    // The start line keeps its tab between the two number forms.
    {
        // Room enough: the hex form takes 10 characters, the tab and the space one each, and a
        // signed 64-bit number at most 20, plus the terminator.
        char text[64];
        std::snprintf(text, sizeof text, "0x%08lx\t%09ld ",
                      static_cast<unsigned long>(static_cast<uint32_t>(ple->ple_StartZeit)),
                      static_cast<long>(ple->ple_StartZeit));
        Line(o, "ple_StartZeit         %s%s", text,
             StructureViewServices().FormatPositionText(d_.project_, ple->ple_StartZeit).c_str());
    }
    Line(o, "ple_EndZeit           %s", Pos(ple->ple_EndZeit).c_str());
    Line(o, "ple_TempEndZeit       %s", Pos(ple->ple_TempEndZeit).c_str());
    Line(o, "ple_StartSample       %s", Pos12(ple->ple_StartSample).c_str());
    Line(o, "ple_EndSample         %s", Pos12(ple->ple_EndSample).c_str());
    Line(o, "ple_OrigStartSample   %s", Pos12(ple->ple_OrigStartSample).c_str());
    Line(o, "ple_OrigEndSample     %s", Pos12(ple->ple_OrigEndSample).c_str());
    Line(o, "ple_StartOffset       %s", Pos12(ple->ple_StartOffset).c_str());
    Line(o, "ple_EndOffset         %s", Pos12(ple->ple_EndOffset).c_str());
    Line(o, "ple_HotOffset         %s", Pos12(ple->ple_HotOffset).c_str());
    // Stays 0 when there is no effect data, so the line then shows two columns of zeros. The copy
    // reads the first four bytes, which the data block must therefore have, and works whatever the
    // alignment of the pointer.
    uint32_t firstWord = 0;
    if (ple->ple_pEffectData != nullptr)
        std::memcpy(&firstWord, ple->ple_pEffectData, sizeof firstWord);
    Line(o, "ple_pEffectData       0x%012lx %012lX", Address(ple->ple_pEffectData),
         static_cast<unsigned long>(firstWord));
    Line(o, "ple_Loop              %ld", static_cast<long>(ple->ple_Loop));
    Line(o, "ple_LoopStart         %s", Pos12(ple->ple_LoopStart).c_str());
    Line(o, "ple_LoopEnd           %s", Pos12(ple->ple_LoopEnd).c_str());
    Line(o, "ple_OrigLoopStart     %s", Pos12(ple->ple_OrigLoopStart).c_str());
    Line(o, "ple_OrigLoopEnd       %s", Pos12(ple->ple_OrigLoopEnd).c_str());
    // The null test must come first, since the flags live in the track record. Objects that fail
    // either test get no line at all, rather than a factor of 1.
    if (ple->ple_SampleInfo != nullptr && (ple->ple_SampleInfo->si_Flags & kAudioMaterial) != 0)
        Line(o, "ResaFacto             %f",
             static_cast<double>(
                 GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, pi)));
    IStructureViewServices& services = StructureViewServices();
    // Each line shows two numbers: first the value the services give for the object's start, then
    // the value stored in the object. With the default services they are equal, for example "123
    // 123"; an implementation that evaluates curves can make them differ.
    const struct {
        const char* format;
        int effect;
    } values[] = {{"ple_FXValues[X_POS]   %d %ld", kFxXPos},
                  {"ple_FXValues[Y_POS]   %d %ld", kFxYPos},
                  {"ple_FXValues[WIDTH]   %d %ld", kFxWidth},
                  {"ple_FXValues[HEIGHT]  %d %ld", kFxHeight}};
    for (const auto& v : values) {
        char text[96];
        std::snprintf(text, sizeof text, v.format, services.EffectValueAtObjectStart(ple, v.effect),
                      static_cast<long>(ple->ple_FXValues[v.effect]));
        d_.tree_.Add(o, text);
    }
    // The cast gives %llu the exact type it expects, whatever integer type the identifier has.
    Line(o, "ple_ID       %llu", static_cast<unsigned long long>(ple->ple_ID));
}

// Adds one line per entry, with its start position as a child line. Position entries carry a
// second name, which is printed before the ordinary one.
void StructureTreeBuilder::Cursors(StructureItem parent, ProjektInfo* pi) {
    const StructureItem list = Line(parent, "pi_CursorList ( %d )", pi->pi_CursorCount);
    for (auto* mle = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); mle != nullptr;
         mle = ListNextAs(mle)) {
        // Goes into a field of 12 characters, filled on the right: "SCENE" is followed by seven
        // spaces, so the quoted names line up. A longer kind name is not cut but moves the rest of
        // the line.
        const char* kind = GetCursorKindName(mle->mle_Kind);
        const StructureItem item =
            mle->mle_Kind == MARKER_POSITION
                ? Line(list, "Cursor 0x%08lx GRP: %2d type:%-12s '%s' '%s'", Address(mle),
                       mle->mle_Group, kind, mle->mle_PositionName, mle->mle_Name)
                : Line(list, "Cursor 0x%08lx GRP: %2d type:%-12s '%s'", Address(mle),
                       mle->mle_Group, kind, mle->mle_Name);
        Line(item, "mle_StartSample %s", Pos(mle->mle_StartSample).c_str());
    }
}

// Positions are written here without Pos, so they carry no time text; the track, bar, beat and
// tick numbers after them are printed as stored in the entry, not derived from the position.
void StructureTreeBuilder::Ranges(StructureItem parent, ProjektInfo* pi) {
    const StructureItem list = Line(parent, "pi_RangeList ( %d )", pi->pi_RangeCount);
    for (auto* r = ListFirstAs<RangeListEntry>(&pi->pi_RangeList); r != nullptr;
         r = ListNextAs(r)) {
        const StructureItem item =
            Line(list, "Range 0x%08lx '%s' '%s'", Address(r), r->ble_ShortName, r->ble_Text);
        Line(item, "StartPos 0x%08lx %09ld track:%2d takt:%2d beat:%2d tick:%2d",
             static_cast<unsigned long>(static_cast<uint32_t>(r->ble_StartPos)),
             static_cast<long>(r->ble_StartPos), r->ble_StartTrack, r->ble_StartBar,
             r->ble_StartBeat, r->ble_StartTick);
        Line(item, "EndPos   0x%08lx %09ld track:%2d takt:%2d beat:%2d tick:%2d",
             static_cast<unsigned long>(static_cast<uint32_t>(r->ble_EndPos)),
             static_cast<long>(r->ble_EndPos), r->ble_EndTrack, r->ble_EndBar, r->ble_EndBeat,
             r->ble_EndTick);
    }
}

// Shows the kind bits twice: as letters for quick reading and in full as the hex status, where
// bits without a letter can also be seen.
void StructureTreeBuilder::DspMarkers(StructureItem parent, ProjektInfo* pi) {
    const StructureItem list = Line(parent, "pi_DspMarkerList ( %d )", pi->pi_DspMarkerCount);
    for (auto* m = ListFirstAs<DspMarkerEntry>(&pi->pi_DspMarkerList); m != nullptr;
         m = ListNextAs(m)) {
        const uint32_t s = m->dme_KindBits;
        char type[8];
        // Each letter keeps its column and a dash marks a clear bit, so the text has five
        // characters whatever the bits. The columns are not in bit order: they test 0x8, 0x10,
        // 0x1, 0x2 and 0x4. A value of 0xD, which is 0x8 + 0x4 + 0x1, gives "P-T-B".
        std::snprintf(type, sizeof type, "%c%c%c%c%c", (s & 0x8) ? 'P' : '-',
                      (s & 0x10) ? 'H' : '-', (s & 0x1) ? 'T' : '-', (s & 0x2) ? 'Q' : '-',
                      (s & 0x4) ? 'B' : '-');
        // The type is set right-aligned in 8 columns, so its five characters follow three extra
        // spaces.
        Line(list, "DME 0x%08lx Type: %8s Status: %08lX Position: %8lu", Address(m), type,
             static_cast<unsigned long>(s), static_cast<unsigned long>(m->dme_Position));
    }
}

// Settles which project is shown, rebuilds rows and tree, then tells the services. The project
// must be settled first because Build reads through the pointer.
void CVIPObjectsListDialog::Refresh() {
    // The view follows the current project; without one it keeps what it
    // shows, unless that project was closed meanwhile (its record is gone).
    if (ProjektInfo* current = ProjectServices().GetCurrentPI()) {
        // A null pointer is also handled by the branch below: whatever the check answers for it,
        // the project stays null and the object rows come out empty.
        project_ = current;
    } else if (!IsLoadedProjekt(project_)) {
        project_ = nullptr;
    }
    StructureTreeBuilder(*this).Build();
    // Comes last so that the window reads finished contents and not a half-built tree.
    StructureViewServices().StructureViewChanged(*this);
}
