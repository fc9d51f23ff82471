/*
 * Turns a movie record into the texts and switches of the properties dialog and writes the
 * confirmed ones back. ReadProjectProperties fills the values. ApplyProjectProperties takes a
 * snapshot of the edited fields, writes names and flags, then lets the helpers change tracks,
 * autosave and video format in the record itself. A second snapshot decides whether the movie is
 * marked changed, so the helpers need not report what they did.
 */
#include "app/dialogs/properties/project_properties.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/track_cutting.h"
#include "model/objects/track_insert.h"
#include "model/projects/movie_format_aspect.h"
#include "model/projects/movie_format_services.h"
#include "model/records/program_settings.h"

namespace {

// Mixer kinds that do not count as the user's tracks.
constexpr uint32_t kSpecialTrackKinds = 0x2 | 0x4;
constexpr double kAspectTolerance = 0.01;

// Up to six significant digits without trailing zeros: 25.0 gives "25", 29.97 gives "29.97".
std::string FormatNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A decimal integer and nothing after it; false otherwise.
bool ParseInt(const std::string& text, int32_t* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The end pointer must reach the terminator, so "720" passes while "720p" fails and leaves the
    // caller's value untouched.
    if (end == text.c_str() || *end != '\0') return false;
    *value = static_cast<int32_t>(parsed);
    return true;
}

// Text longer than the field is cut to size - 1 characters and is still terminated.
void CopyText(char* field, size_t size, const std::string& text) { std::snprintf(field, size, "%s", text.c_str()); }

// The fields the dialog edits, to tell whether it changed the movie.
struct EditedFields {
    std::string fileName, dirName;
    int32_t shiftBits, width, height, tracks;
    uint32_t flags, flags2;
    double aspect, frameRate;
    bool operator==(const EditedFields& o) const {
        return fileName == o.fileName && dirName == o.dirName && shiftBits == o.shiftBits && width == o.width &&
               height == o.height && tracks == o.tracks && flags == o.flags && flags2 == o.flags2 &&
               aspect == o.aspect && frameRate == o.frameRate;
    }
};

// The initialiser is positional, so its order must follow the members of EditedFields.
EditedFields FieldsOf(const ProjektInfo* pi) {
    return {pi->pi_FileName,  pi->pi_DirName, pi->pi_ShiftBits, pi->pi_Res[0],   pi->pi_Res[1],
            pi->pi_SampleInfoCount, pi->pi_Flags, pi->pi_Flags2, pi->pi_AspectRatio, pi->pi_FrameRate};
}

// A choice outside 0..7, such as the -1 of a count without a radio, leaves the tracks alone. A
// movie with 10 tracks therefore keeps them until a radio is picked.
void ApplyTrackCount(ProjektInfo* pi, int choice) {
    if (choice < 0 || choice > 7) return;
    const int32_t wanted = kPropertyTrackCounts[choice];
    const int32_t now = CountChoosableTracks(pi);
    if (wanted > now) {
        InsertTracks(pi, wanted - now, kInsertTracksAppend, 0);
    } else if (wanted < now) {
        // The surplus is the marked range at the end: going from 16 tracks to 8 marks 8 to 15.
        // This replaces the marking the movie had.
        pi->pi_FirstMarkedTrack = wanted;
        pi->pi_LastMarkedTrack = now - 1;
        CutSelectedTracks(pi, true, false, false);
    }
}

void ApplyAutosave(ProjektInfo* pi, bool on) {
    // All three bits are cleared first, so the active and inactive bits are never both set.
    pi->pi_Flags &= ~(kProjectAutosave | kProjectAutosaveActive | kProjectAutosaveInactive);
    if (!on) return;
    bool active;
    {
        ProgramSettingsAccess settings;
        active = settings->AutoSaveActive != 0;
    }
    pi->pi_Flags |= kProjectAutosave | (active ? kProjectAutosaveActive : kProjectAutosaveInactive);
}

// Size, rate and ratio are checked separately, so a bad one does not block the others. Width and
// height count as one: if either fails to parse or is not above 0, both stay.
void ApplyVideoFormat(ProjektInfo* pi, const ProjectPropertyValues& values) {
    int32_t width = 0;
    int32_t height = 0;
    if (ParseInt(values.width, &width) && ParseInt(values.height, &height) && width > 0 && height > 0 &&
        (width != pi->pi_Res[0] || height != pi->pi_Res[1]))
        MovieFormatServices().AdjustProjectVideoFormat(pi, width, height, pi->pi_AspectRatio, 0.0, 0, 0, 0);
    // The size is handled first because this call passes on the resolution the record holds by
    // then.
    const double rate = ParseDecimal(values.frameRate.c_str());
    if (rate > 0.0 && rate != pi->pi_FrameRate)
        MovieFormatServices().AdjustProjectVideoFormat(pi, pi->pi_Res[0], pi->pi_Res[1], pi->pi_AspectRatio, rate, 0, 0,
                                                       0);
    // A ratio outside the limits is ignored, not clamped: 12 leaves the old one in place.
    const double ratio = ParseRatio(values.ratio.c_str());
    if (ratio != pi->pi_AspectRatio && ratio >= kMinMovieAspect && ratio <= kMaxMovieAspect)
        pi->pi_AspectRatio = ratio;
}

}  // namespace

int32_t CountChoosableTracks(const ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    int32_t n = 0;
    // The cast only satisfies the list helper; the walk changes nothing.
    for (auto* t = ListFirstAs<SampleInfo>(const_cast<NodeList*>(&pi->pi_SampleInfoList)); t != nullptr;
         t = ListNextAs(t))
        n += (t->si_Mix.tms_BusFlags & kSpecialTrackKinds) == 0 ? 1 : 0;
    return n;
}

int TrackChoiceOfCount(int32_t count) {
    for (int i = 0; i < 8; ++i)
        if (kPropertyTrackCounts[i] == count) return i;
    return -1;
}

std::string ProjectFileNameWithExtension(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot counts only after the last slash, so "my.films/trip" gets the extension and "trip.old"
    // stays as it is.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? name : name + ".ZUZ";
}

ProjectPropertyValues ReadProjectProperties(const ProjektInfo* pi) {
    ProjectPropertyValues v;
    if (pi == nullptr) return v;
    v.name = pi->pi_FileName;
    v.folder = pi->pi_DirName;
    v.trackChoice = TrackChoiceOfCount(CountChoosableTracks(pi));
    v.autosave = (pi->pi_Flags & kProjectAutosave) != 0;
    v.fillScreen = (pi->pi_Flags2 & kProjectFillScreen) != 0;
    v.width = std::to_string(pi->pi_Res[0]);
    v.height = std::to_string(pi->pi_Res[1]);
    v.ratio = FormatExportAspectRatio(pi->pi_AspectRatio, kAspectTolerance);
    v.frameRate = FormatNumber(pi->pi_FrameRate);
    return v;
}

bool ApplyProjectProperties(ProjektInfo* pi, const ProjectPropertyValues& values) {
    if (pi == nullptr) return false;
    // Must be taken before the first write, or the comparison at the end would miss changes.
    const EditedFields before = FieldsOf(pi);
    CopyText(pi->pi_DirName, sizeof pi->pi_DirName, values.folder);
    CopyText(pi->pi_FileName, sizeof pi->pi_FileName, ProjectFileNameWithExtension(values.name));
    // Reset on every confirm, so a movie with a shift other than 0 counts as changed even when the
    // user edited nothing.
    pi->pi_ShiftBits = 0;
    pi->pi_Flags2 = values.fillScreen ? (pi->pi_Flags2 | kProjectFillScreen) : (pi->pi_Flags2 & ~kProjectFillScreen);
    if (values.presetsForNewMovies) TraceLine("Project properties: the presets of new movies are not yet kept\n");
    ApplyTrackCount(pi, values.trackChoice);
    ApplyAutosave(pi, values.autosave);
    ApplyVideoFormat(pi, values);
    // Both flag words are compared whole, so any bit the track or format calls alter counts as
    // well.
    if (FieldsOf(pi) == before) return false;
    MarkProjektChanged(pi);
    return true;
}
