/*
 * Fills and saves the information page of one object on the timeline. Show builds the display
 * texts, starting from "not available" variants and replacing them as the object, its source
 * project, the file on disk and the media probe yield data. The editable fields come from Values,
 * which Save also uses to see what the user changed. Save first asks Accepts, so a refused sample
 * rate leaves the object untouched, then writes the fields one after another and ends with one
 * redraw and at most one undo step. Times on the timeline count samples at the movie's rate.
 */
#include "app/arranger/dialogs/object_information.h"

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "app/arranger/dialogs/object_dialog_ids.h"
#include "app/arranger/dialogs/object_page_texts.h"
#include "app/arranger/dialogs/object_properties.h"
#include "core/text/text_helpers.h"
#include "engine/video/export/export_helpers.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/geometry/source_sizes.h"
#include "engine/video/output/output_draw.h"
#include "gui/widgets/object_dialog/object_dialog_arranger.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/undo/undo_history.h"
#include "platform/media/media_probe.h"

namespace ids = object_dialog_ids;

namespace {

// Set in the entry's flags when Save changes the name or the sample rate; the comment, scene, take
// and aspect branches do not set it here.
constexpr uint32_t kInfoChangedFlag = 0x800;
constexpr const char* kInfoNotAvailable = "n.a.";
// Counts bytes without the terminating zero, as does the limit for scene and take below.
constexpr size_t kInfoCommentChars = 511;
constexpr size_t kInfoSceneChars = 255;

// Building a std::string from a null pointer is undefined, so an absent text becomes an empty one.
std::string Or(const char* text) { return text != nullptr ? text : ""; }

// The sample rate typed into the edit (its first five characters), rounded;
// false when the text holds no number.
bool TypedSampleRate(const std::string& text, long* rate) {
    const std::string typed = text.substr(0, 5);
    char* end = nullptr;
    const double v = std::strtod(typed.c_str(), &end);
    // strtod leaves end at the start when it finds no number, and it also reads "inf" and "nan",
    // which isfinite turns away. On false, *rate keeps its old value.
    if (end == typed.c_str() || !std::isfinite(v)) return false;
    *rate = std::lround(v);
    return true;
}

// Whether the object, its media positions taken under the total tempo
// factor, still lies within the timeline's positions and keeps a length.
bool StretchedObjectFits(const PlayListEntry* ple, double factor) {
    // Written as a negated comparison so that NaN is refused too, along with zero and negative
    // factors.
    if (!(factor > 0.0) || !std::isfinite(factor)) return false;
    constexpr double kLast = INT32_MAX;
    // The factor divides: an object from 0 to 96000 ends at 48000 with factor 2 and at 192000 with
    // factor 0.5. The results stay in double so that they can be compared with the 32-bit limit
    // before anything is stored.
    const double start = std::round(ple->ple_OrigStartSample / factor);
    const double end = std::round(ple->ple_OrigEndSample / factor);
    // Rounding can use up a very short object: 10 to 11 with factor 8 gives 1 to 1, a length of 0,
    // which is refused.
    if (end > kLast || start > kLast || end - start < 1 || ple->ple_OrigLoopStart / factor > kLast) return false;
    // A loop end of INT32_MAX is exempt, since any factor below 1 would push it over the limit and
    // refuse the object.
    if (ple->ple_OrigLoopEnd != INT32_MAX && ple->ple_OrigLoopEnd / factor > kLast) return false;
    return ple->ple_StartZeit + (end - start) <= kLast;
}

const PleExtraTextsPart2* SceneTake(const PlayListEntry* ple) {
    return ple->ple_ExtraTexts != nullptr ? ple->ple_ExtraTexts->pet_Part2 : nullptr;
}

// The file's video stream as the readers see it; false without one.
bool ProbeVideo(const std::string& path, plat::media::MediaInfo& info, plat::media::StreamInfo& video) {
    // Probe returns nonzero on failure, and a negative bestVideo means there is no video stream to
    // index.
    if (path.empty() || plat::media::Probe(path, info) || info.bestVideo < 0) return false;
    video = info.streams[static_cast<size_t>(info.bestVideo)];
    return true;
}

// A time span in the variant: hours, minutes and seconds, then the rest
// (frames or milliseconds) where the variant still asks for a number.
std::string FormatSpan(const std::string& variant, int64_t seconds, int64_t rest) {
    std::string text = FillTimeSpan(variant, seconds);
    // The span takes its numbers in two passes: the doubled percent sign in the templates is for
    // this second one. A variant without a remaining percent sign, such as "n.a.", is left as it
    // is.
    if (text.find('%') != std::string::npos) text = FillNumbers(text, {rest});
    return text;
}

// Frames of a length at a frame rate, and the span they make.
std::string FormatFrames(const std::string& variant, double frames, double rate) {
    // A started frame counts as whole, so 250.2 gives 251, while the small allowance keeps a
    // rounding error just above 250 from doing the same. The rate has to be positive.
    const int64_t whole = static_cast<int64_t>(std::ceil(frames - 1e-9));
    const int64_t seconds = static_cast<int64_t>(static_cast<double>(whole) / rate);
    // With 251 frames at 25 this leaves 10 seconds and 1 frame. At fractional rates the frames of
    // the full seconds are rounded: 300 frames at 29.97 are 10 seconds, taken as 300 frames, rest
    // 0.
    const int64_t rest = whole - static_cast<int64_t>(std::llround(rate * static_cast<double>(seconds)));
    return FormatSpan(variant, seconds, rest < 0 ? 0 : rest);
}

std::string FormatMilliseconds(const std::string& variant, double ms) {
    // Fractions of a millisecond are dropped: 83456.7 becomes 83 seconds and 456 milliseconds.
    const int64_t whole = static_cast<int64_t>(ms);
    return FormatSpan(variant, whole / 1000, whole % 1000);
}

}  // namespace

// Each text holds variants in angle brackets, and the first character of each is the key
// VariantText selects by. The resolution is also requested with 'b' and 'v', which have no variant
// of their own there and rely on 'a'. The placeholders have to match in number and type what Show
// passes, for instance two integers for a picture size and one floating-point value for a frame
// rate.
PageTexts DefaultInformationTemplates() {
    return {{ids::kObjectPlayTime, "<v%Hh %Mmin %Ss %%ld Frames><a%Hh %Mmin %Ss %%03ldms><-n.a.>"},
            {ids::kFileSize, "<1%ld byte><2%.1f kByte><3%.1f MByte><-n.a.>"},
            {ids::kDate, "<a%d.%m.%Y %H:%M:%S><-n.a>"},
            {ids::kFilePlayTime, "<v%Hh %Mmin %Ss %%ld Frames><a%Hh %Mmin %Ss %%03ldms><-n.a.>"},
            {ids::kResolution, "<s%ld bit (mono)><S%ld bit (%ld channels)><a%ld x %ld pixel><-n.a.>"},
            {ids::kRateLabel, "<vFrame rate:><sSampling rate:><-Rate:>"},
            {ids::kRate, "<s%ld samples/s><bn.a.><v%.2f frames/s><-n.a.>"}};
}

// These switches govern data as well as display: Values fills aspect and sample rate by them, and
// Save writes scene and take just when they are shown.
InformationLayout InformationLayoutOf(const PlayListEntry* ple) {
    InformationLayout layout;
    const uint32_t kind = ObjectMediaKind(ple);
    if (kind & (SI_FLAG_MIDI | SI_FLAG_SYNTH)) {
        layout.formatShown = false;
        layout.foregroundEnabled = false;
    }
    // An object with no media kind at all still gets the aspect field.
    layout.aspectShown = kind == 0 || (kind & (SI_FLAG_PICTURE | SI_FLAG_VIDEO)) != 0;
    // The mask confines the test to the low byte of the kind, so audio flags above it do not
    // count.
    layout.sampleRateShown = (kind & 0xFF & SI_FLAGS_AUDIO) != 0;
    layout.sceneTakeShown = (kind & SI_FLAG_VIDEO) != 0;
    return layout;
}

// Both pointers are kept, so the movie and the entry have to outlive this object. A null entry is
// allowed: Show then returns the "not available" texts, Values returns empty fields and Save
// returns false.
ObjectInformation::ObjectInformation(ProjektInfo* movie, PlayListEntry* ple, PageTexts templates)
    : movie_(movie), ple_(ple), templates_(std::move(templates)) {}

std::string ObjectInformation::Template(int id) const {
    auto it = templates_.find(id);
    return it != templates_.end() ? it->second : std::string();
}

// Zero stands for no movie or no usable rate; code that divides by the result has to test for it
// first.
int32_t ObjectInformation::MovieRate() const { return movie_ != nullptr && movie_->pi_Periods > 0 ? movie_->pi_Periods : 0; }

std::string ObjectInformation::MediaPath() const {
    if (ple_ == nullptr) return {};
    // With either of these kind bits set, the entry carries its own file name; otherwise the path
    // comes from the source project.
    if (ObjectMediaKind(ple_) & 0x14000) return ple_->ple_SourceFileName;
    const ProjektInfo* w = ple_->ple_Projekt;
    if (w == nullptr) return {};
    // The project's source file name takes precedence over the path joined from its directory and
    // file name.
    if (w->pi_SourceFileName[0] != '\0') return w->pi_SourceFileName;
    return (std::filesystem::path(w->pi_DirName) / w->pi_FileName).string();
}

// The adaption factor is relative to the movie's rate: 0.91875 at 48000 gives 44100. Save stores
// the inverse calculation, so the two have to stay in step.
int32_t ObjectInformation::EffectiveSampleRate() const {
    const double factor = GetPlayListEntryTempoFactor(ple_, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, movie_);
    return static_cast<int32_t>(std::lround(factor * MovieRate()));
}

PageTexts ObjectInformation::Show() const {
    PageTexts texts;
    const int variantIds[] = {ids::kResolution, ids::kRate, ids::kFilePlayTime, ids::kObjectPlayTime, ids::kFileSize,
                              ids::kDate};
    // Every field gets its "not available" text first, so the steps below can skip a value they
    // cannot determine.
    for (int id : variantIds) texts[id] = VariantText(Template(id), '-');
    if (ple_ == nullptr) return texts;

    const uint32_t kind = ObjectMediaKind(ple_);
    const char key = MediaKeyOf(kind);
    const ProjektInfo* w = ple_->ple_Projekt;
    texts[ids::kRateLabel] = VariantText(Template(ids::kRateLabel), key);
    texts[ids::kName] = ple_->ple_Name;
    const std::string path = MediaPath();
    texts[ids::kFileName] = path.empty() ? kInfoNotAvailable : path;
    texts[ids::kSoftware] = w != nullptr && w->pi_InfoTexts[INFO_SOFTWARE][0] ? w->pi_InfoTexts[INFO_SOFTWARE] : kInfoNotAvailable;
    texts[ids::kCopyright] =
        w != nullptr && w->pi_InfoTexts[INFO_COPYRIGHT][0] ? w->pi_InfoTexts[INFO_COPYRIGHT] : kInfoNotAvailable;

    const InformationValues values = Values();
    texts[ids::kComment] = values.comment;
    texts[ids::kScene] = values.scene;
    texts[ids::kTake] = values.take;
    texts[ids::kAspect] = values.aspect;
    texts[ids::kSampleRate] = values.sampleRate;

    // Size and date of the file on disk; a missing file keeps "n.a.".
    struct stat st {};
    // Requiring a regular file matters when the project has no file name: the joined path is then
    // just the directory, which stat would find.
    if (!path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        texts[ids::kFileSize] = FormatFileSizeText(Template(ids::kFileSize), st.st_size);
        std::tm local{};
        const time_t written = st.st_mtime;
        localtime_r(&written, &local);
        char date[128] = {};
        const std::string format = VariantText(Template(ids::kDate), 'a');
        // strftime returns 0 when the text does not fit the buffer or comes out empty; the field
        // then keeps its earlier text.
        if (!format.empty() && std::strftime(date, sizeof date, format.c_str(), &local) > 0) texts[ids::kDate] = date;
    }

    plat::media::MediaInfo info;
    plat::media::StreamInfo video;
    // HasVideoStream is asked first, so the file is not probed here for objects without video. On
    // success info stays filled and serves the import module text at the end.
    const bool hasVideo = HasVideoStream(ple_) && ProbeVideo(path, info, video) && video.frameRate.Valid();
    // The conversion comes before the subtraction, so the length is worked out in double.
    const double length = static_cast<double>(ple_->ple_EndZeit) - ple_->ple_StartZeit;
    if (key == 'v' && hasVideo && MovieRate() > 0) {
        const double r = video.frameRate.Value();
        // Converts timeline samples to video frames: 96000 samples at a movie rate of 48000 and 25
        // frames per second are 50 frames, shown as 2 seconds and 0 frames.
        texts[ids::kObjectPlayTime] = FormatFrames(VariantText(Template(ids::kObjectPlayTime), 'v'), r * length / MovieRate(), r);
    } else {
        const double ms = MovieRate() > 0 ? length * 1000.0 / MovieRate() : 0.0;
        texts[ids::kObjectPlayTime] = FormatMilliseconds(VariantText(Template(ids::kObjectPlayTime), key), ms);
    }

    const SampleInfo* si = ple_->ple_SampleInfo;
    if (key == 'b') {
        const FrameSize size = GetObjectSourceSize(ple_);
        if (size.width > 0 && size.height > 0)
            texts[ids::kResolution] = FillNumbers(VariantText(Template(ids::kResolution), 'b'), {size.width, size.height});
        texts[ids::kRate] = VariantText(Template(ids::kRate), 'b');
    } else if (key == 's' && si != nullptr) {
        // A missing channel count is taken as mono, which also keeps the division below from
        // dividing by zero.
        const int32_t channels = si->si_Channels > 0 ? si->si_Channels : 1;
        if (si->si_Bits > 0)
            texts[ids::kResolution] = channels == 1
                                          ? FillNumbers(VariantText(Template(ids::kResolution), 's'), {si->si_Bits})
                                          : FillNumbers(VariantText(Template(ids::kResolution), 'S'), {si->si_Bits, channels});
        if (si->si_Rate > 0) {
            texts[ids::kRate] = FillNumbers(VariantText(Template(ids::kRate), 's'), {si->si_Rate});
            // The size counts the samples of all channels together: 88200 in stereo are 44100 per
            // channel, one second at 44100.
            const double frames = static_cast<double>(si->si_Size) / channels;
            texts[ids::kFilePlayTime] =
                FormatMilliseconds(VariantText(Template(ids::kFilePlayTime), 's'), frames * 1000.0 / si->si_Rate);
        }
    } else if (key == 'v' && hasVideo) {
        texts[ids::kResolution] = FillNumbers(VariantText(Template(ids::kResolution), 'v'), {video.width, video.height});
        const double r = video.frameRate.Value();
        texts[ids::kRate] = FillNumbers(VariantText(Template(ids::kRate), 'v'), {}, {r});
        // The file's play time for video is derived from the sample data's length: 192000 stereo
        // samples at 48000 last 2 seconds, which is 50 frames at 25.
        if (si != nullptr && si->si_Size > 0 && si->si_Rate > 0) {
            const int32_t channels = si->si_Channels > 0 ? si->si_Channels : 1;
            const double frames = static_cast<double>(si->si_Size) / channels * r / si->si_Rate;
            texts[ids::kFilePlayTime] = FormatFrames(VariantText(Template(ids::kFilePlayTime), 'v'), frames, r);
        }
    }

    // The reader that opens the file: FFmpeg's demuxer by its name.
    texts[ids::kImportModule] = kInfoNotAvailable;
    // A file already probed for video is not probed again; for others Probe runs here, and its
    // zero result means success.
    if (!path.empty() && (hasVideo || !plat::media::Probe(path, info)) && !info.formatLongName.empty())
        texts[ids::kImportModule] = "FFmpeg: " + info.formatLongName;
    return texts;
}

InformationValues ObjectInformation::Values() const {
    InformationValues values;
    if (ple_ == nullptr) return values;
    const ProjektInfo* w = ple_->ple_Projekt;
    values.name = ple_->ple_Name;
    // The first non-empty comment wins: the extra text record, then the entry's own comment, then
    // that of the source project.
    if (ple_->ple_ExtraTexts != nullptr && ple_->ple_ExtraTexts->pet_Text != nullptr && ple_->ple_ExtraTexts->pet_Text[0])
        values.comment = ple_->ple_ExtraTexts->pet_Text;
    else if (ple_->ple_Comment != nullptr && ple_->ple_Comment[0])
        values.comment = ple_->ple_Comment;
    else if (w != nullptr)
        values.comment = w->pi_InfoTexts[INFO_COMMENT];
    if (const PleExtraTextsPart2* part = SceneTake(ple_)) {
        values.scene = Or(part->pet_Text1);
        values.take = Or(part->pet_Text2);
    }
    // A field the layout hides stays empty, and Save and Accepts pass over an empty aspect or
    // sample rate.
    if (InformationLayoutOf(ple_).aspectShown) values.aspect = video_export::FormatExportAspectRatio(GetObjectAspectRatio(ple_));
    if (InformationLayoutOf(ple_).sampleRateShown) values.sampleRate = std::to_string(EffectiveSampleRate());
    return values;
}

// Refuses a sample rate that cannot be applied. Text without a number, zero and the current rate
// are accepted because Save ignores them; a negative rate is refused.
bool ObjectInformation::Accepts(const InformationValues& values) const {
    if (ple_ == nullptr || MediaKeyOf(ObjectMediaKind(ple_)) != 's' || MovieRate() <= 0) return true;
    long rate = 0;
    if (!TypedSampleRate(values.sampleRate, &rate) || rate == 0 || rate == EffectiveSampleRate()) return true;
    if (rate < 0) return false;
    // The rate resamples the object: its stretched length must still fit the timeline.
    const double user = GetPlayListEntryTempoFactor(ple_, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    // At a movie rate of 48000, a typed 24000 with a user factor of 1 gives 0.5, which doubles the
    // object's length.
    return StretchedObjectFits(ple_, user * static_cast<double>(rate) / MovieRate());
}

bool ObjectInformation::Save(const InformationValues& values, bool undoStep) {
    if (ple_ == nullptr || !Accepts(values)) return false;
    bool changed = false;
    const uint32_t kind = ObjectMediaKind(ple_);
    const char key = MediaKeyOf(kind);
    ProjektInfo* w = ple_->ple_Projekt;

    if (values.name != ple_->ple_Name) {
        // The whole buffer is cleared first because the copy brings no terminating zero;
        // CutObjectName has to return a name shorter than the buffer.
        std::memset(ple_->ple_Name, 0, sizeof ple_->ple_Name);
        const std::string name = CutObjectName(values.name);
        std::memcpy(ple_->ple_Name, name.data(), name.size());
        ple_->ple_Flags |= kInfoChangedFlag;
        changed = true;
    }
    if (w != nullptr && (key == 'b' || key == 'v') && !values.aspect.empty()) {
        const double ratio = ParseRatio(values.aspect.c_str());
        // The ratio is not compared with the current one here: a return value of 0 is what counts
        // as a change.
        if (ratio > 0 && SetObjectAspectRatio(ple_, ratio) == 0) {
            changeFlags_ |= kChangedAspect;
            changed = true;
        }
    }

    // Taken before the comment, scene and take are written, since the setters below overwrite what
    // Values reads.
    const InformationValues before = Values();
    const std::string comment = values.comment.substr(0, kInfoCommentChars);
    if (comment != before.comment) {
        // A sound's comment goes into the source project, not the entry, so that project is the
        // one marked as changed.
        if (key == 's' && w != nullptr) {
            std::snprintf(w->pi_InfoTexts[INFO_COMMENT], sizeof w->pi_InfoTexts[INFO_COMMENT], "%s", comment.c_str());
            MarkProjektChanged(w);
        } else {
            // The extra text record holds scene and take too: keep them.
            SetObjectComment(ple_, comment.c_str());
            SetObjectExtraText(ple_, comment.c_str());
            SetObjectExtraText2(ple_, before.scene.c_str());
            SetObjectExtraText3(ple_, before.take.c_str());
            MarkProjektChanged(movie_);
        }
        changed = true;
    }
    const std::string scene = values.scene.substr(0, kInfoSceneChars);
    const std::string take = values.take.substr(0, kInfoSceneChars);
    // Comparing with the earlier values still holds after a new comment, because that branch wrote
    // the old scene and take back.
    if (InformationLayoutOf(ple_).sceneTakeShown && (scene != before.scene || take != before.take)) {
        SetObjectExtraText2(ple_, scene.c_str());
        SetObjectExtraText3(ple_, take.c_str());
        MarkProjektChanged(movie_);
        changed = true;
    }

    if (key == 's' && MovieRate() > 0) {
        long rounded = 0;
        // Repeats the conditions under which Accepts passes a rate without checking it, so such
        // input changes nothing here.
        if (TypedSampleRate(values.sampleRate, &rounded) && rounded > 0 && rounded != EffectiveSampleRate()) {
            // Stores the rate as a factor of the movie's rate: 44100 at 48000 becomes 0.91875. The
            // stretch follows afterwards so that it works with the new factor.
            SetPlayListEntryTSPSResParams(ple_, static_cast<double>(rounded) / MovieRate(), 0,
                                          TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION | 5, movie_);
            ApplyObjectStretch(movie_, ple_, 0);
            ple_->ple_Flags |= kInfoChangedFlag;
            changed = true;
        }
    }

    // Redraw, preview and undo snapshot wait until all fields are written, so one undo step covers
    // the whole page.
    if (changed) {
        ObjectDialogArranger().DrawInvalidatedTracks(movie_);
        RefreshVideoPreview(movie_);
        if (undoStep) CreateUndoSnapshot(movie_);
    }
    return changed;
}
