/*
 * Makes media projects for video files, opens, shares, reopens and closes their readers, and
 * answers questions about length, recapture and HD conversion. Creation attaches a reader to the
 * project's media info record first, then opens it, then copies the stream's size, rates and
 * length into the project. The record owns one reference to its reader, and several projects may
 * hold the same reader, which is found by walking the loaded project list. The decoder mode, the
 * services pointer and the switch mark are shared by the whole process; reopening and the GPU/CPU
 * switch work under the reader lock.
 */
#include "engine/video/projects/media_file_project.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/text/round_to_int.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "engine/video/readers/media_frame_rates.h"
#include "engine/video/projects/media_description.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/video_stream.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/media/file_kinds.h"
#include "model/projects/project_close.h"
#include "model/records/project_services.h"
#include "model/records/status_progress.h"
#include "platform/base/media_subtypes.h"
#include "platform/text/nocase.h"

namespace {

// Ids passed to LoadMessageText, except kStringReinitialisingReaders, which goes to OpenProgress
// as the caption id. They must match the entries of the string table.
constexpr long kStringInstallCodec = 9018;
constexpr long kStringInstallCodecForFormat = 9019;
constexpr long kStringReinitialisingReaders = 7590;
constexpr long kStringHdSlowPlayback = 7618;
constexpr long kStringRecaptureFromDv = 151;
constexpr long kStringRecaptureFromTape = 178;

// Open flag of readers opened for a length question.
constexpr uint32_t kOpenForDuration = 0x4000;
// Open flag added for arrangements with PI_VIDEO_DISC_MAKER.
constexpr uint32_t kOpenDiscMaker = 0x40000;
// Read flags added for arrangements in a special export state.
constexpr int32_t kReadFlagsExport = 0x3000;
// Still-picture media kinds of readers.
constexpr uint32_t kMediaKindStill = 4;
constexpr uint32_t kMediaKindStillPicture = 0x2000;
constexpr uint32_t kMediaKindMpegStill = 0x0A000000;
// Creation flags of readers: a pooled wrapper, with the wish for hardware.
constexpr uint32_t kCreateWrapper = 2;
constexpr uint32_t kCreateHardwareWish = 4;

// The installed services are only pointed to, never deleted here, so they must outlive their use;
// null selects DefaultServices.
std::atomic<IMediaProjectServices*> g_services{nullptr};
std::atomic<int32_t> g_decoderMode{kDecoderModeCpu};
// True from the start of SwitchVideoReadersGpuCpu until its loop is done; its early return clears
// it too.
std::atomic<bool> g_switchRunning{false};

IMediaProjectServices& DefaultServices() {
    static IMediaProjectServices services;
    return services;
}

MediaInfoRecord* RecordOf(ProjektInfo* media) { return static_cast<MediaInfoRecord*>(media->pi_MediaInfo); }

// The reader's stream face (one reference) or null.
IQZVideoStream* StreamOf(IUnknown* reader) { return QueryFace<IQZVideoStream>(reader, IID_IQZVideoStream); }

// Fills the structure afresh, with its size set before the call. If the reader has no stream face,
// the structure is not touched at all, which is why callers pass one that is already zeroed and
// may read it after a false result.
bool ReadStreamInfo(IUnknown* reader, StreamInfo* info) {
    IQZVideoStream* stream = StreamOf(reader);
    if (stream == nullptr) return false;
    std::memset(info, 0, sizeof *info);
    info->cbSize = sizeof *info;
    const bool ok = SUCCEEDED(stream->GetStreamInfo(info));
    stream->Release();
    return ok;
}

// Ends the reading before the stream is closed. The reader object itself lives on, as only the
// reference obtained here is released.
void CloseStreamOf(IUnknown* reader) {
    if (IQZVideoStream* stream = StreamOf(reader)) {
        stream->EndReading();
        stream->CloseStream();
        stream->Release();
    }
}

// Samples of a millisecond length at the rate, rounded up; for clips of the
// title templates and of effect plug-in folders snapped up to whole frames.
int32_t MillisecondsToLength(const std::string& path, int64_t ms, int32_t rate, double frameRate) {
    double samples = static_cast<double>(ms) * rate / 1000.0;
    const std::string templates = MediaProjectServices().TitleTemplateFolder();
    // The test for an empty folder is needed because an empty prefix would match every path and
    // snap every clip to frames.
    const bool inTemplates = !templates.empty() && path.compare(0, templates.size(), templates) == 0;
    if ((inTemplates || HasVfxFilesInPluginsFolder(path.c_str()) != 0) && frameRate > 0) {
        // At 48000 samples and 25 frames a second a frame is 1920 samples: 1001 ms are 48048
        // samples or 25.025 frames, which become 26 frames, 49920 samples. The small 1e-9 keeps a
        // length that is already whole, such as 1000 ms with 25 frames, from gaining a frame
        // through floating-point error.
        const double frame = rate / frameRate;
        samples = std::ceil(samples / frame - 1e-9) * frame;
    }
    return RoundToInt(samples, 1);
}

// A loaded media project of exactly that file (names compared as they are) with a reader.
IUnknown* FindOpenReaderOf(const std::string& path, const ProjektInfo* except) {
    // The pointer returned is borrowed; a caller that keeps it must add its own reference, as
    // OpenMediaProjectReader does.
    SampleBase* base = GetSampleBase();
    if (base == nullptr) return nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        if (pi == except || pi->pi_MediaInfo == nullptr) continue;
        if (path == pi->pi_SourceFileName || path == JoinPathStr(pi->pi_DirName, pi->pi_FileName))
            if (IUnknown* reader = GetProjektReader(pi)) return reader;
    }
    return nullptr;
}

// Another loaded project holds the reader too.
bool IsReaderShared(IUnknown* reader, const ProjektInfo* except) {
    // Reader pointers are compared, not file names, so two projects of one file with separate
    // readers do not count as sharing.
    SampleBase* base = GetSampleBase();
    if (base == nullptr) return false;
    for (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
        if (pi != except && GetProjektReader(pi) == reader) return true;
    return false;
}

// The reader of a class from the import controller (one reference), made
// with the decoder mode chosen for MPEG readers in place while it is made.
IUnknown* MakeReader(const GUID& readerClass, const std::string& path) {
    FileImportController* controller = GetFileImportController();
    if (controller == nullptr) return nullptr;
    bool hardwarePossible = false;
    const bool mpeg = readerClass == kMpegReaderClass;
    const bool hardwareTest = mpeg && IsHdMpegFile(path.c_str(), &hardwarePossible) && hardwarePossible;
    // The decoder mode belongs to the whole process, so the value found here is put back after the
    // creation, whether or not that succeeded.
    const int32_t saved = GetImportDecoderMode();
    if (mpeg) {
        // Hardware needs all of these: the lowest bit of the current mode clear, a file that
        // IsHdMpegFile accepts and reports as possible for hardware, and a mixer mode offered by
        // the services. Otherwise the reader is made in CPU mode.
        const bool hardware = (saved & 0x1) == 0 && hardwareTest && MediaProjectServices().HasHardwareMixerVideoMode();
        SetImportDecoderMode(hardware ? kDecoderModeHardware : kDecoderModeCpu);
    }
    IUnknown* reader = nullptr;
    // The wish for hardware depends on the file alone, so it can be set even when the mode chosen
    // above is the CPU one.
    const uint32_t flags = kCreateWrapper | (hardwareTest ? kCreateHardwareWish : 0);
    if (FAILED(controller->CreateReader(readerClass, &reader, flags))) reader = nullptr;
    if (mpeg) SetImportDecoderMode(saved);
    return reader;
}

// Gives the reader to the project: its media info record holds it.
void AttachReader(ProjektInfo* media, IUnknown* reader) {
    auto* record = RecordOf(media);
    if (record == nullptr) {
        // Zeroed memory gives a record without a reader and with a null module id, the state in
        // which TakeKeptVideoDescription may fill it.
        record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        if (record == nullptr) return;
        media->pi_MediaInfo = record;
    }
    // The record takes over the caller's reference to the new reader, so no AddRef is made here;
    // the reader held before is released.
    if (record->reader != nullptr) record->reader->Release();
    record->reader = reader;
}

// The order matters: ReleaseMediaReader finds the reader through the record, so the record can be
// deleted only afterwards. The project's pointer is then cleared so that it does not refer to
// freed memory.
void ReleaseMediaOf(ProjektInfo* pi) {
    ReleaseMediaReader(pi);
    auto* record = RecordOf(pi);
    DeleteMediaInfoRecord(&record);
    pi->pi_MediaInfo = nullptr;
}

// The constant exists for the side effect of its initialiser, which registers ReleaseMediaOf
// during static initialisation; the comma expression merely supplies the value.
const bool g_releaserSet = (SetProjectReleaser(ProjectPart::kMediaReader, ReleaseMediaOf), true);

// Whole values are compared, not bits, so a kind that carries further bits is not a still here.
// The kind mask of ReopenReadersOfProject, in contrast, is tested bit by bit.
bool IsStillKind(uint32_t kind) {
    return kind == kMediaKindStill || kind == kMediaKindStillPicture || kind == kMediaKindMpegStill;
}

// The lowest byte becomes the first character: 0x58564944 gives "DIVX".
std::string FourCCText(uint32_t fourCC) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = static_cast<char>((fourCC >> (8 * i)) & 0xFF);
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Services and decoder mode

int IMediaProjectServices::AskHdConversion(const std::string& text) {
    // OfferHdPresetConversion goes ahead only on an answer of 1. Unlike the recapture question
    // below, this one goes through the remembered form, under the key "AutoConvertToMPEG".
    constexpr long kConvert = 1674;
    constexpr long kIgnore = 1089;
    constexpr int32_t kIconWarning = 0x30;
    return AskTwoButtonsRemembered(text.c_str(), kConvert, kIgnore, "AutoConvertToMPEG", nullptr, kIconWarning);
}
int IMediaProjectServices::AskDvRecapture(const std::string& text) {
    constexpr long kRecapture = 152;
    constexpr long kCancel = 1583;
    constexpr int32_t kIconQuestion = 0x20;
    return AskTwoButtons(text.c_str(), kRecapture, kCancel, kIconQuestion);
}
void IMediaProjectServices::OpenProgress(int32_t range, long captionId) {
    OpenStatusProgress(0, range, captionId, 0, 0, kProgressPlainCaption);
}
void IMediaProjectServices::StepProgress(int32_t position) { SetStatusProgress(position, false); }
void IMediaProjectServices::CloseProgress() { CloseStatusProgress(); }

IMediaProjectServices& MediaProjectServices() {
    // The acquire pairs with the release in SetMediaProjectServices: a thread that sees the new
    // pointer also sees the object as it was set up before being installed.
    IMediaProjectServices* installed = g_services.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}
void SetMediaProjectServices(IMediaProjectServices* services) { g_services.store(services, std::memory_order_release); }

int32_t GetImportDecoderMode() { return g_decoderMode.load(); }
bool SetImportDecoderMode(int32_t mode) {
    // No reader here decodes on the graphics processor.
    if (mode == kDecoderModeGpu) return false;
    // A refused mode has left the old one in place, so a caller that gets false has nothing to
    // restore.
    g_decoderMode.store(mode);
    return true;
}
bool IsReaderSwitchRunning() { return g_switchRunning.load(); }

// ---------------------------------------------------------------------------
// Making media projects and opening their readers

ProjektInfo* NewMediaProject(const std::string& path, ProjektInfo* reference, uint32_t material, int32_t length) {
    // A path as long as the field is refused too, since the terminating zero needs a place.
    if (path.size() >= static_cast<size_t>(kProjektPathSize)) return nullptr;
    if (reference == nullptr) reference = ProjectServices().GetCurrentPI();
    const std::string folder = GetFolderOfPath(path.c_str());
    const std::string name = GetFileNameOfPath(path.c_str());
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_FileName = name.c_str();
    p.pp_DirName = folder.c_str();
    p.pp_TrackCount = 1;
    // The reference supplies the sample rate and nothing else. If it has no positive rate, or
    // there is no current project to stand in for it, the default rate is used.
    p.pp_Rate = reference != nullptr && reference->pi_Periods > 0 ? reference->pi_Periods : GetDefaultSampleRate();
    p.sp_Flags = SI_FLAG_RAM | material;
    p.sp_Size = length;
    ProjektInfo* media = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    // Reopening takes its path from this field, and FindOpenReaderOf compares it before trying
    // folder and name.
    if (media != nullptr) std::snprintf(media->pi_SourceFileName, sizeof media->pi_SourceFileName, "%s", path.c_str());
    return media;
}

// The project is made with length 0 and grows when the reader is opened. Null means failure, with
// the reason in errorText if one was passed; a project whose reader did not open is closed again
// before returning.
ProjektInfo* CreateMediaFileProject(const std::string& path, ProjektInfo* reference, const GUID& readerClass,
                                    int32_t readFlags, bool reuse, ProjektInfo* arrangement, std::string* errorText) {
    if (path.empty() || path.size() >= static_cast<size_t>(kProjektPathSize)) {
        if (errorText != nullptr) *errorText = "The path is too long: " + path;
        return nullptr;
    }
    ProjektInfo* media = NewMediaProject(path, reference, SI_FLAG_VIDEO, 0);
    if (media == nullptr) {
        if (errorText != nullptr) *errorText = "No project could be made for " + path;
        return nullptr;
    }
    // The flag covers only the time of the opening. On failure the project is closed, so only the
    // success path clears it.
    media->pi_Flags |= PI_FLAG_READER_OPENING;
    if (OpenMediaProjectReader(arrangement, media, path, readerClass, readFlags, reuse, errorText) == 0) {
        CloseProjekt(media);
        return nullptr;
    }
    media->pi_Positions[0] = -1;  // no picture position cached yet
    media->pi_Flags &= ~PI_FLAG_READER_OPENING;
    return media;
}

// Gives the project a reader, shared or new, and takes length, frame rate and aspect ratio from
// it. Returns 1 on success. The old reader is released at the start, so a failure returns 0 with
// the project holding no reader, not with the former one back.
int OpenMediaProjectReader(ProjektInfo* arrangement, ProjektInfo* media, const std::string& path,
                           const GUID& readerClass, int32_t readFlags, bool reuse, std::string* errorText) {
    if (media == nullptr) return 0;
    ReleaseMediaReader(media);
    IUnknown* reader = nullptr;
    if (reuse) {
        reader = FindOpenReaderOf(path, media);
        if (reader != nullptr) reader->AddRef();
    }
    // A reader made here already carries the one reference the record will own, so only the shared
    // reader above needs an AddRef.
    if (reader == nullptr) reader = MakeReader(readerClass, path);
    if (reader == nullptr) {
        if (errorText != nullptr) *errorText = "No reader takes the file " + path;
        return 0;
    }
    // Attaching comes before the next two steps because both work through the project: the kept
    // description is written into the record made here, and OpenReader looks up the reader there.
    AttachReader(media, reader);
    // A matching description gives the reader what it learnt before.
    TakeKeptVideoDescription(media);
    if (readFlags == -1) readFlags = MediaProjectServices().DefaultReadFlags();
    if (OpenReader(arrangement, media, path, readFlags, MEDIASUBTYPE_RGB24, errorText) == 0) {
        ReleaseMediaReader(media);
        return 0;
    }
    SampleInfo* track = ListFirstAs<SampleInfo>(&media->pi_SampleInfoList);
    int32_t length = 0;
    if (MediaProjectServices().IsVisualisationMedia(path)) {
        if (track != nullptr) track->si_Flags |= kVisualisationMaterial;
        // Visualisation media take the default still length at the project's sample rate; the
        // stream is not asked for a time.
        length = MediaProjectServices().DefaultStillLength(media->pi_Periods);
    } else {
        IQZVideoStream* stream = StreamOf(reader);
        int64_t ms = 0;
        StreamInfo info{};
        const bool known = stream != nullptr && SUCCEEDED(stream->GetStreamTime(2, kTimeUnitMilliseconds, &ms));
        if (stream != nullptr) stream->Release();
        const double frameRate = ReadStreamInfo(reader, &info) ? info.frameRate : 0.0;
        // An unknown or zero time leaves the length at 0, and the size is then not changed below.
        // Frame rate and aspect ratio are likewise taken only when positive.
        if (known && ms > 0) length = MillisecondsToLength(path, ms, media->pi_Periods, frameRate);
        if (frameRate > 0) media->pi_FrameRate = frameRate;
        if (info.aspectRatio > 0) media->pi_AspectRatio = info.aspectRatio;
    }
    // The project is only ever lengthened here. The track's size counts the samples of all
    // channels, so 48000 samples in 2 channels give 96000; widening before the multiplication
    // keeps long clips from overflowing 32 bits.
    if (length > media->pi_Size) {
        media->pi_Size = length;
        if (track != nullptr) track->si_Size = static_cast<int64_t>(length) * track->si_Channels;
    }
    if (readerClass != kVisualisationReaderClass) UpdateVideoDescriptionFile(media);
    return 1;
}

// Opens the reader already attached to the project, prepares its stream and copies the picture
// size. On failure it returns 0 and the reader stays attached: OpenMediaProjectReader then
// releases it, while ReopenMediaReader leaves it in place.
int OpenReader(ProjektInfo* arrangement, ProjektInfo* media, const std::string& path, int32_t readFlags,
               const GUID& subtype, std::string* errorText) {
    if (media == nullptr) return 0;
    IUnknown* reader = GetProjektReader(media);
    if (reader == nullptr) return 0;
    if (FAILED(OpenReaderWithDiagnostics(reader, RecordOf(media), path, subtype, static_cast<uint32_t>(readFlags),
                                         arrangement, errorText)))
        return 0;
    IQZVideoStream* stream = StreamOf(reader);
    StreamInfo info{};
    // The order of the conditions counts: the stream is prepared before its facts are read, and a
    // missing stream face stops the chain before it is used.
    const bool ok = stream != nullptr && SUCCEEDED(stream->PrepareReading(2, 0, 0)) && ReadStreamInfo(reader, &info);
    if (!ok) {
        if (stream != nullptr) {
            stream->CloseStream();
            stream->Release();
        }
        // A text that is already there is kept, so this general one only fills an empty string.
        if (errorText != nullptr && errorText->empty()) *errorText = "The video stream of " + path + " cannot be read.";
        return 0;
    }
    stream->Release();
    // The size is the extent of the valid rectangle: edges at 8 and 1928 give a width of 1920.
    // Without a valid rectangle it is set to 0 by 0, so no size from an earlier opening remains.
    if ((info.flags & kStreamInfoValidRect) != 0) {
        media->pi_Res[0] = info.validRect.right - info.validRect.left;
        media->pi_Res[1] = info.validRect.bottom - info.validRect.top;
    } else {
        media->pi_Res[0] = media->pi_Res[1] = 0;
    }
    if ((info.formatFlags & kFormatCaptureFile) != 0) media->pi_VideoFlags |= PI_VIDEO_CAPTURE_FILE;
    return 1;
}

// The code is compared exactly, including case, so "divx" does not match the "DIVX" row and gets
// the general text that quotes the code itself.
std::string CodecHintText(uint32_t fourCC) {
    struct Codec {
        const char* fourCC;
        const char* name;
    };
    static const Codec kCodecs[] = {
        {"DIVX", "DivX"}, {"DX50", "DivX"}, {"DIV3", "DivX"}, {"DIV4", "DivX"},
        {"XVID", "XVID"}, {"IV30", "Ligos Indeo"}, {"IV40", "Ligos Indeo"}, {"IV50", "Ligos Indeo"},
        {"MPG4", "Microsoft MPEG-4"}, {"MP42", "Microsoft MPEG-4"}, {"MP43", "Microsoft MPEG-4"},
        {"HFYU", "HuffYUV"}, {"CVID", "Cinepak"},
    };
    const std::string code = FourCCText(fourCC);
    for (const Codec& c : kCodecs)
        if (code == c.fourCC) return FormatRuntimeArgs(LoadMessageText(kStringInstallCodec).c_str(), c.name);
    return FormatRuntimeArgs(LoadMessageText(kStringInstallCodecForFormat).c_str(), code);
}

// Applies the arrangement's settings to the reader before opening the stream, so they are in place
// when OpenStream runs. The result is always that of OpenStream once it was called; the questions
// asked after a failure only improve the error text and the trace, and are skipped when no text is
// wanted.
HRESULT OpenReaderWithDiagnostics(IUnknown* reader, MediaInfoRecord* record, const std::string& path,
                                  const GUID& subtype, uint32_t openFlags, ProjektInfo* arrangement,
                                  std::string* errorText) {
    if (reader == nullptr || record == nullptr) return E_POINTER;
    ApplyProjectToReader(reader, arrangement, record);
    if (arrangement != nullptr && (arrangement->pi_VideoFlags & PI_VIDEO_DISC_MAKER) != 0) openFlags |= kOpenDiscMaker;
    IQZVideoStream* stream = StreamOf(reader);
    if (stream == nullptr) return E_NOINTERFACE;
    const HRESULT hr = stream->OpenStream(path.c_str(), subtype, openFlags);
    stream->Release();
    if (SUCCEEDED(hr) || errorText == nullptr) return hr;
    if (errorText->empty()) *errorText = "The file is damaged or cut short, or of a format no reader here knows.";
    auto* diagnostics = QueryFace<IQZStatus>(reader, IID_IQZStatus);
    if (diagnostics == nullptr) return hr;
    uint32_t fourCC = 0;
    // When the reader can name the codec, the hint replaces whatever text was there, including the
    // general one set above.
    if (diagnostics->GetDiagnostic(1, &fourCC, 4) == S_OK) *errorText = CodecHintText(fourCC);
    static const char* const kMissing[] = {"AVI Reader: no Avi File",           "AVI Reader: no video stream header",
                                           "AVI Reader: no video format header", "AVI Reader: no audio stream header",
                                           "AVI Reader: no audio format header", "AVI Reader: no Index"};
    // Items 2 to 7 map to the texts by item - 2, so 7 reports the missing index. They are asked
    // without a buffer because only the status counts, and S_OK is tested exactly since S_FALSE
    // would also pass as success.
    for (int32_t item = 2; item <= 7; ++item)
        if (diagnostics->GetDiagnostic(item, nullptr, 0) == S_OK) TraceLevel(5, "%s\n", kMissing[item - 2]);
    diagnostics->Release();
    return hr;
}

// Loads the record from the reader and has the description saved only if that succeeded. A project
// without a reader is passed over.
void UpdateVideoDescriptionFile(ProjektInfo* media) {
    IUnknown* reader = media != nullptr ? GetProjektReader(media) : nullptr;
    if (reader == nullptr) return;
    auto* record = RecordOf(media);
    if (LoadMediaInfoRecord(&record, reader) != 0) ProjectLookupServices().SaveVideoDescriptionFile(media);
}

// Drops the project's reader but keeps the record and the facts in it. A second call does nothing,
// because the reader pointer is cleared at the end.
void ReleaseMediaReader(ProjektInfo* media) {
    if (media == nullptr || media->pi_MediaInfo == nullptr) return;
    MediaInfoRecord* record = RecordOf(media);
    if (record->reader == nullptr) return;
    // A reader shared with another project of the same file stays open for it.
    if (!IsReaderShared(record->reader, media)) CloseStreamOf(record->reader);
    record->reader->Release();
    record->reader = nullptr;
}

// Closes the stream of the project's present reader and opens the same reader again with other
// flags or another picture format; no new reader is made. Both projects are required, and 0 is
// returned if the media has no reader or the opening fails.
int ReopenMediaReader(ProjektInfo* arrangement, ProjektInfo* media, const std::string& path, int32_t readFlags,
                      const GUID& subtype) {
    if (arrangement == nullptr || media == nullptr) return 0;
    // The mutex is recursive because SwitchVideoReadersGpuCpu already holds it when it calls this
    // function.
    std::lock_guard<std::recursive_mutex> hold(GetReaderLock());
    IUnknown* reader = GetProjektReader(media);
    if (reader == nullptr) return 0;
    bool still = false;
    if (IsStillMediaReader(reader, &still) && still) RemoveWrapperFromPool(reader);
    if (IQZVideoStream* stream = StreamOf(reader)) {
        stream->EndReading();
        stream->CloseStream();
        stream->Release();
    }
    // Cleared before the opening, so that a failure does not leave the size of the closed stream
    // behind.
    media->pi_Res[0] = media->pi_Res[1] = 0;
    if (MediaProjectServices().IsSpecialExportState(arrangement)) readFlags |= kReadFlagsExport;
    return OpenReader(arrangement, media, path, readFlags, subtype, nullptr);
}

namespace {

// The decoder bits of the read flags, rebuilt from the media info record.
int32_t DecoderFlagsFrom(const MediaInfoRecord* record, int32_t flags) {
    // The mask covers 0x10, 0x80, 0x100, 0x200 and 0x400. All five are cleared, but only the first
    // three can be set again: frame structure 0x8 with field order 0x2 gives 0x90. Without a
    // record they all stay clear.
    flags &= ~0x790;
    if (record == nullptr) return flags;
    if ((record->frameStructure & 0x8) != 0) flags |= 0x10;
    if ((record->fieldOrder & 0x2) != 0) flags |= 0x80;
    if ((record->fieldOrder & 0x4) != 0) flags |= 0x100;
    return flags;
}

// A null arrangement uses nothing, so ReopenReadersOfProject without an arrangement reaches media
// only when all is set.
bool UsedBy(ProjektInfo* arrangement, ProjektInfo* media) {
    return arrangement != nullptr && FindVirtualProjektUsing(media) == arrangement;
}

}  // namespace

// Reopens the readers of the media an arrangement uses, or of all loaded media. The result tells
// whether a reader matched by use and kind, not whether it was reopened: media skipped after the
// match, and failed openings, still count.
bool ReopenReadersOfProject(ProjektInfo* arrangement, int32_t readFlags, int32_t kindMask, const GUID& subtype,
                            bool all) {
    SampleBase* base = GetSampleBase();
    if (base == nullptr) return false;
    bool matched = false;
    for (auto* media = ListFirstAs<ProjektInfo>(&base->sb_ProjektList); media != nullptr; media = ListNextAs(media)) {
        IUnknown* reader = GetProjektReader(media);
        if (reader == nullptr || (!all && !UsedBy(arrangement, media))) continue;
        StreamInfo info{};
        if (!ReadStreamInfo(reader, &info)) continue;
        // A mask of -1 admits every kind, even 0; any other mask needs at least one bit in common
        // with the kind.
        if (kindMask != -1 && (info.mediaType & static_cast<uint32_t>(kindMask)) == 0) continue;
        matched = true;
        int32_t flags = readFlags;
        if ((flags & kReadFlagsRebuildDecoder) != 0) flags = DecoderFlagsFrom(RecordOf(media), flags);
        const std::string path = media->pi_SourceFileName;
        const std::string templates = MediaProjectServices().TitleTemplateFolder();
        if ((!templates.empty() && path.compare(0, templates.size(), templates) == 0) ||
            HasVfxFilesInPluginsFolder(path.c_str()) != 0)
            continue;
        // A still reader already open with the wanted flags is left alone; other kinds are
        // reopened even when their flags are the same.
        if (IsStillKind(info.mediaType) && GetWrapperOpenFlags(reader) == static_cast<uint32_t>(flags)) continue;
        // Reopening insists on an arrangement, so the media project stands in for itself when
        // nobody uses it.
        ProjektInfo* user = arrangement != nullptr ? arrangement : FindVirtualProjektUsing(media);
        ReopenMediaReader(user != nullptr ? user : media, media, path, flags, subtype);
    }
    return matched;
}

bool ReopenReadersOfAllArrangements(int32_t readFlags, int32_t kindMask, const GUID& subtype, bool all) {
    SampleBase* base = GetSampleBase();
    if (base == nullptr) return false;
    bool matched = false;
    // The call stands to the left of the ||, so every arrangement is processed even after one has
    // matched.
    for (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        matched = ReopenReadersOfProject(pi, readFlags, kindMask, subtype, all) || matched;
    return matched;
}

// ---------------------------------------------------------------------------
// Lengths

int64_t GetMediaDuration(const std::string& path, const GUID& readerClass, uint32_t* firstWords) {
    // The length is asked of a reader made only for this question and belonging to no project, so
    // its stream must be closed and its reference released here. The result is -1 when the reader
    // cannot be made or opened or gives no time.
    IUnknown* reader = MakeReader(readerClass, path);
    if (reader == nullptr) return -1;
    int64_t ms = -1;
    IQZVideoStream* stream = StreamOf(reader);
    if (stream != nullptr && SUCCEEDED(stream->OpenStream(path.c_str(), MEDIASUBTYPE_RGB24, kOpenForDuration))) {
        StreamInfo info{};
        // If given, firstWords must have room for two values. They stay unchanged when the stream
        // facts cannot be read.
        if (firstWords != nullptr && ReadStreamInfo(reader, &info)) {
            firstWords[0] = info.cbSize;
            firstWords[1] = info.flags;
        }
        // The value is set back to -1 because a failed call may have written to it.
        if (FAILED(stream->GetStreamTime(2, kTimeUnitMilliseconds, &ms))) ms = -1;
        stream->CloseStream();
    }
    if (stream != nullptr) stream->Release();
    reader->Release();
    return ms;
}

// Answers in samples, and turns an unknown duration into 0. The visualisation reader is answered
// before any file is opened.
int32_t GetMediaLength(const std::string& path, ProjektInfo* media, const GUID& readerClass) {
    const int32_t rate = media != nullptr && media->pi_Periods > 0 ? media->pi_Periods : GetDefaultSampleRate();
    if (readerClass == kVisualisationReaderClass) return MediaProjectServices().DefaultStillLength(rate);
    const int64_t ms = GetMediaDuration(path, readerClass, nullptr);
    if (ms < 0) return 0;
    // Without a project the frame rate is 0, and MillisecondsToLength then does not snap to whole
    // frames.
    const double frameRate = media != nullptr ? media->pi_FrameRate : 0.0;
    return MillisecondsToLength(path, ms, rate, frameRate);
}

int32_t GetMediaLengthForFile(const std::string& path, ProjektInfo* media) {
    FileImportController* controller = GetFileImportController();
    if (controller == nullptr) return 0;
    GUID readerClass = GUID_NULL;
    // Any positive answer is accepted here, whereas MediaFileOpenerServices asks for
    // kFileKindImportModule exactly.
    if (controller->FindImportModule(path, &readerClass, 0) <= 0) return 0;
    return GetMediaLength(path, media, readerClass);
}

// ---------------------------------------------------------------------------
// The DV recapture offer

int OfferDvRecapture(const std::string& path, int32_t value, int32_t argument) {
    // The extension is compared without regard to case, so ".AVI" passes. A return of 0 covers
    // every way out before the recapture starts: another kind of file, no description, not
    // captured from DV, or a refusal.
    if (!plat::EqualsNoCase(GetExtensionOfPath(path.c_str()), ".avi")) return 0;
    IMediaProjectServices& services = MediaProjectServices();
    ProjektInfo* current = ProjectServices().GetCurrentPI();
    DvCaptureDescription description;
    if (!services.LoadDvDescription(path, &description)) {
        // The file may have moved with the project: its name in the project's folder.
        if (current == nullptr ||
            !services.LoadDvDescription(JoinPathStr(current->pi_DirName, GetFileNameOfPath(path.c_str()).c_str()),
                                        &description))
            return 0;
    }
    if (!description.capturedFromDv) return 0;
    const std::string text =
        description.tapeName.empty()
            ? LoadMessageText(kStringRecaptureFromDv)
            : FormatRuntimeArgs(LoadMessageText(kStringRecaptureFromTape).c_str(), description.tapeName);
    // Only an answer of 1 starts the recapture, whose own result is then returned; value and
    // argument are passed on untouched.
    if (services.AskDvRecapture(text) != 1) return 0;
    return services.StartDvRecapture(current, description, kCommandDvRecapture, value, argument);
}

// ---------------------------------------------------------------------------
// The HD conversion offer

const HdPresetFile HdPresetFiles[kHdPresetFileCount] = {
    {1440, 1080, 16.0 / 9, 25, "1440x1080i,25fps.prs"},
    {1440, 1080, 30.0 / 17, 25, "1440x1080i,25fps.prs"},
    {1440, 1080, 16.0 / 9, 29.97, "1440x1080i,29.97fps.prs"},
    {1440, 1080, 30.0 / 17, 29.97, "1440x1080i,29.97fps.prs"},
    {1440, 1080, 4.0 / 3, 25, "1440x1080i,25fps.4to3.prs"},
    {1440, 1080, 4.0 / 3, 29.97, "1440x1080i,29.97fps.4to3.prs"},
    {1280, 720, 16.0 / 9, 25, "1280x720i,25fps.prs"},
    {1280, 720, 16.0 / 9, 50, "1280x720i,50fps.prs"},
    {1280, 720, 16.0 / 9, 59.94, "1280x720i,59.94fps.prs"},
    {1920, 1080, 16.0 / 9, 25, "1920x1080i,25fps.prs"},
    {1920, 1080, 30.0 / 17, 25, "1920x1080i,25fps.prs"},
    {1920, 1080, 16.0 / 9, 29.97, "1920x1080i,29.97fps.prs"},
    {1920, 1080, 30.0 / 17, 29.97, "1920x1080i,29.97fps.prs"},
    {720, 480, 16.0 / 9, 29.97, "720x480,29.97fps.prs"},
    {720, 576, 16.0 / 9, 25, "720x576,25fps.prs"},
    {768, 480, 16.0 / 9, 29.97, "768x480,29.97fps.prs"},
    {768, 576, 16.0 / 9, 25, "768x576,25fps.prs"},
    {1280, 720, 16.0 / 9, 30, "1280x720p,30fps.prs"},
    {1280, 720, 30.0 / 17, 30, "1280x720p,30fps.prs"},
};

// Returns 1 with the preset's name when the stream fits a row of the table and the user agrees to
// convert; otherwise 0, and presetFile is not written.
int OfferHdPresetConversion(std::string* presetFile, ProjektInfo* media) {
    IUnknown* reader = media != nullptr ? GetProjektReader(media) : nullptr;
    StreamInfo info{};
    if (presetFile == nullptr || reader == nullptr || !ReadStreamInfo(reader, &info)) return 0;
    // The format flags count only when the stream marks them as present, so that mark is tested
    // first.
    if ((info.flags & kStreamInfoFormatFlags) == 0 ||
        (info.formatFlags & (kFormatCodecKitDecoded | kFormatTransportFile)) == 0)
        return 0;
    const int32_t width = info.displayRect.right - info.displayRect.left;
    const int32_t height = info.displayRect.bottom - info.displayRect.top;
    const std::string path = media->pi_SourceFileName[0] != '\0' ? std::string(media->pi_SourceFileName)
                                                                  : JoinPathStr(media->pi_DirName, media->pi_FileName);
    for (int row = kHdPresetFileCount - 1; row >= 0; --row) {
        const HdPresetFile& preset = HdPresetFiles[row];
        // The tolerance lets 30000/1001, about 29.97003, match the 29.97 rows, while an exact 30
        // is 0.03 away and does not. An exact 16:9 likewise misses the 30:17 rows, which lie about
        // 0.013 away.
        if ((info.formatFlags & kFormatDisplaySize) == 0 || width != preset.width || height != preset.height ||
            std::fabs(info.aspectRatio - preset.aspect) > 0.01 || std::fabs(info.frameRate - preset.frameRate) > 0.01)
            continue;
        const std::string text = FormatRuntimeArgs(LoadMessageText(kStringHdSlowPlayback).c_str(), path);
        if (MediaProjectServices().AskHdConversion(text) == 1) {
            // The preset name goes into a field of 260 characters.
            *presetFile = std::string(preset.presetFile).substr(0, kProjektPathSize - 1);
            return 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// GPU and CPU decoding

bool SwitchVideoReadersGpuCpu(bool toGpu, bool alsoStills) {
    // Walks all loaded media and gives the qualifying pooled readers a fresh reader under the
    // other decoder mode. The mark is raised before waiting for the lock, so IsReaderSwitchRunning
    // already answers true during the wait. The result turns false only when a fresh reader could
    // not be opened.
    g_switchRunning.store(true);
    const char* direction = toGpu ? "From CPU TO GPU" : "From GPU TO CPU";
    TraceLevel(4, "---> GPU/CPU Switch %s before\n", direction);
    DumpReaderPool();
    // A unique_lock is used because the lock has to be given up before the function ends, ahead of
    // SwitchReaders.
    std::unique_lock<std::recursive_mutex> hold(GetReaderLock());
    SampleBase* base = GetSampleBase();
    if (GetFileImportController() == nullptr || base == nullptr) {
        hold.unlock();
        g_switchRunning.store(false);
        return false;
    }
    IMediaProjectServices& services = MediaProjectServices();
    services.OpenProgress(base->sb_ProjektCount, kStringReinitialisingReaders);
    bool result = true;
    int reopened = 0;
    int32_t step = 0;
    for (auto* media = ListFirstAs<ProjektInfo>(&base->sb_ProjektList); media != nullptr; media = ListNextAs(media)) {
        // Each loaded project counts as a step, including those skipped below, so the position can
        // reach the range given to OpenProgress.
        services.StepProgress(++step);
        SampleInfo* track = ListFirstAs<SampleInfo>(&media->pi_SampleInfoList);
        IUnknown* reader = GetProjektReader(media);
        // Apart from the RAM flag, the track must carry the video flag and no other, so a track
        // with any further mark is skipped.
        if (track == nullptr || (track->si_Flags & ~SI_FLAG_RAM) != SI_FLAG_VIDEO || reader == nullptr) continue;
        GUID moduleId = GUID_NULL;
        if (!GetReaderWrapperInfo(reader, &moduleId, nullptr) || !IsPooledModule(moduleId, nullptr)) continue;
        StreamInfo info{};
        if (!ReadStreamInfo(reader, &info)) continue;
        // The directions differ: towards the GPU every still kind qualifies if the services allow
        // it, towards the CPU only the MPEG still kind does.
        const bool qualifies = toGpu ? IsStillKind(info.mediaType) && services.StillReadersOnGpu()
                                     : info.mediaType == kMediaKindMpegStill;
        const std::string path = media->pi_SourceFileName;
        if (qualifies) {
            // To the GPU only a reader that can use it qualifies; none can here.
            const int32_t mode = toGpu ? kDecoderModeGpu : kDecoderModeCpu;
            const int32_t saved = GetImportDecoderMode();
            // The mode is tried before the reader leaves the pool, so a refusal leaves the reader
            // working as it was.
            if (!SetImportDecoderMode(mode)) continue;
            RemoveWrapperFromPool(reader);
            ProjektInfo* user = FindVirtualProjektUsing(media);
            if (user == nullptr) user = ProjectServices().GetCurrentPI();
            // Reuse is off, because a shared open reader would still be one made under the old
            // mode.
            if (OpenMediaProjectReader(user, media, path, kMpegReaderClass, -1, false, nullptr) == 0) result = false;
            else ++reopened;
            SetImportDecoderMode(saved);
        } else if (info.mediaType == kMediaKindMpegStill && alsoStills) {
            // Reached only on the way to the GPU, when the services keep still readers off it; in
            // the other direction this kind already qualified above. The reader is kept and
            // reopened, and a failure does not change the result.
            ProjektInfo* user = FindVirtualProjektUsing(media);
            if (ReopenMediaReader(user != nullptr ? user : media, media, path, services.DefaultReadFlags(),
                                  MEDIASUBTYPE_RGB24) != 0)
                ++reopened;
        }
    }
    services.CloseProgress();
    g_switchRunning.store(false);
    hold.unlock();
    // Towards the CPU this step runs even if nothing was reopened; towards the GPU it needs at
    // least one reopened reader.
    if (reopened > 0 || !toGpu) {
        SwitchReaders(toGpu, false);
        TraceLevel(4, "---> GPU/CPU Switch %s after\n", direction);
        DumpReaderPool();
    }
    return result;
}
