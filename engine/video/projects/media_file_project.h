#pragma once
// Media projects of media files: a wave project of type 1 with one video
// track that owns an open reader (in its media info record, `pi_MediaInfo`).
// These functions make such projects, open, release and re-open their
// readers through the import controller, work out a file's length, explain
// a failed open with the codec that is missing, offer to convert HD files
// that are hard to play, and switch the open readers between GPU and CPU
// decoding. GPU decoding does not exist on this system: the decoder mode 3
// is never granted, so a switch to the GPU re-opens nothing.
//
// Everything runs on the user-interface thread; re-opening and switching
// hold the program-wide reader lock so that no frame is read meanwhile.

#include <cstdint>
#include <string>

#include "engine/video/readers/import_module_interfaces.h"
#include "platform/base/guid.h"

struct ProjektInfo;
struct MediaInfoRecord;

// The MPEG reader class (decodable on the GPU).
inline constexpr GUID kMpegReaderClass = {0x56D398DF, 0xF37D, 0x4D6D, {0x94, 0xCC, 0x8B, 0x3E, 0xA3, 0x6C, 0x3A, 0x39}};
// The visualisation reader class: its length is the default still length and
// it writes no side file.
inline constexpr GUID kVisualisationReaderClass = {
    0xD42AB085, 0x7E24, 0x460F, {0x9B, 0xFB, 0x9A, 0xDE, 0x54, 0x2A, 0x81, 0xB9}};

// pi_Flags while a media project's reader is being opened.
inline constexpr uint32_t PI_FLAG_READER_OPENING = 0x8000000;
// Material flag of visualisation media (project tracks).
inline constexpr uint32_t kVisualisationMaterial = 0x20000;
// pi_VideoFlags bit for media whose reader reports a capture file still being written.
inline constexpr uint32_t PI_VIDEO_CAPTURE_FILE = 0x10;

// Read flags that ask for the decoder bits to be rebuilt from the media info.
inline constexpr int32_t kReadFlagsRebuildDecoder = 0x10;

// Decoder modes of the import controller: 1 processor, 2 hardware, 3 GPU.
inline constexpr int32_t kDecoderModeCpu = 1;
inline constexpr int32_t kDecoderModeHardware = 2;
inline constexpr int32_t kDecoderModeGpu = 3;
// The controller's decoder mode (1 until set). Setting mode 3 is refused:
// false, the mode unchanged.
int32_t GetImportDecoderMode();
bool SetImportDecoderMode(int32_t mode);

// What a file's video description says of a capture from a DV tape.
struct DvCaptureDescription {
    bool capturedFromDv = false;
    std::string tapeName;  // empty when the description holds none
};

// What the media projects ask of the program around them. The defaults are
// this build's answers: no visualisation kind, no hardware mixer video
// mode, no title template folder, the program's default read flags 0 and a
// default still length of 5 seconds, the HD question through the requester,
// the status-bar progress.
class IMediaProjectServices {
public:
    virtual ~IMediaProjectServices() = default;
    virtual int32_t DefaultReadFlags() { return 0; }
    // The default length of stills and visualisations, in samples at `rate`.
    virtual int32_t DefaultStillLength(int32_t rate) { return rate * 5; }
    // The file is visualisation media (its length is the default length).
    virtual bool IsVisualisationMedia(const std::string& /*path*/) { return false; }
    // The program's title template folder ("" without one).
    virtual std::string TitleTemplateFolder() { return std::string(); }
    virtual bool HasHardwareMixerVideoMode() { return false; }
    // The program option that lets still-kind readers decode on the GPU.
    virtual bool StillReadersOnGpu() { return false; }
    // The arrangement is in a special export state (its re-opens read with 0x3000).
    virtual bool IsSpecialExportState(ProjektInfo* /*arrangement*/) { return false; }
    // "The file can only be played smoothly on fast systems" with its path:
    // 1 "Convert...", anything else "Ignore". The default asks through the
    // requester, the answer remembered under "AutoConvertToMPEG".
    virtual int AskHdConversion(const std::string& text);
    // The DV capture facts of the file's video description file; false when
    // it cannot be read (the default: no description files are read yet).
    virtual bool LoadDvDescription(const std::string& /*path*/, DvCaptureDescription* /*out*/) { return false; }
    // "Recapture" (1) or "Cancel".
    virtual int AskDvRecapture(const std::string& text);
    // The capture entry started for a recapture; its result. The default
    // answers 0: the capture entry is not available in this build.
    virtual int StartDvRecapture(ProjektInfo* /*current*/, const DvCaptureDescription& /*description*/,
                                 int32_t /*command*/, int32_t /*value*/, int32_t /*argument*/) {
        return 0;
    }
    virtual void OpenProgress(int32_t range, long captionId);
    virtual void StepProgress(int32_t position);
    virtual void CloseProgress();
};
IMediaProjectServices& MediaProjectServices();
// Installs services (null restores the defaults); the caller keeps ownership.
void SetMediaProjectServices(IMediaProjectServices* services);

// An empty media project of the file: one track of the material (with
// SI_FLAG_RAM), `length` samples at the rate of `reference` (else the current
// project, else the default rate), the path as its source; null when the
// path does not fit or no project can be made.
ProjektInfo* NewMediaProject(const std::string& path, ProjektInfo* reference, uint32_t material, int32_t length);
// A new media project of the file, at the sample rate of `reference` (else
// the current project, else the default rate), with its reader open; null
// with the reason in *errorText (when given) on failure.
ProjektInfo* CreateMediaFileProject(const std::string& path, ProjektInfo* reference, const GUID& readerClass,
                                    int32_t readFlags, bool reuse, ProjektInfo* arrangement, std::string* errorText);
// (Re-)opens the project's reader for the file: 1 opened, 0 failed (the
// project then has no reader). readFlags -1: the program's default.
int OpenMediaProjectReader(ProjektInfo* arrangement, ProjektInfo* media, const std::string& path,
                           const GUID& readerClass, int32_t readFlags, bool reuse, std::string* errorText);
// Opens the project's reader (already made) on the file in the pixel format
// and takes its picture size: 1 or 0 (the reader is then closed).
int OpenReader(ProjektInfo* arrangement, ProjektInfo* media, const std::string& path, int32_t readFlags,
               const GUID& subtype, std::string* errorText);
// Opens a reader; on failure and with an error text wanted the text names
// the codec to install, from the FourCC the reader reports.
HRESULT OpenReaderWithDiagnostics(IUnknown* reader, MediaInfoRecord* record, const std::string& path,
                                  const GUID& subtype, uint32_t openFlags, ProjektInfo* arrangement,
                                  std::string* errorText);
// The codec hint text for a video FourCC (lowest byte first).
std::string CodecHintText(uint32_t fourCC);
// Stops, closes and releases the project's reader; the field is cleared.
void ReleaseMediaReader(ProjektInfo* media);
// Closes and opens the project's reader again in the pixel format: 1 or 0.
int ReopenMediaReader(ProjektInfo* arrangement, ProjektInfo* media, const std::string& path, int32_t readFlags,
                      const GUID& subtype);
// Re-opens the readers of the media the arrangement uses (every loaded one
// with `all`) whose media kind matches `kindMask` (-1: any); true when a
// reader matched.
bool ReopenReadersOfProject(ProjektInfo* arrangement, int32_t readFlags, int32_t kindMask, const GUID& subtype,
                            bool all);
bool ReopenReadersOfAllArrangements(int32_t readFlags, int32_t kindMask, const GUID& subtype, bool all);

// Refreshes the media info record from the project's reader and saves the
// video description file when it changed.
void UpdateVideoDescriptionFile(ProjektInfo* media);
// The video length of the file in milliseconds (-1 on any failure), through
// a reader of the class made for the question; `firstWords` (when given)
// receives the first two words of the stream information.
int64_t GetMediaDuration(const std::string& path, const GUID& readerClass, uint32_t* firstWords);
// The file's length in samples at the project's rate (rounded up).
int32_t GetMediaLength(const std::string& path, ProjektInfo* media, const GUID& readerClass);
// The same with the class of the import row that takes the file.
int32_t GetMediaLengthForFile(const std::string& path, ProjektInfo* media);

// Offers to capture a missing or unplayable AVI file again from its DV tape:
// the capture entry's result, or 0 (not an AVI file, no description, not
// from DV, or "Cancel").
inline constexpr int32_t kCommandDvRecapture = 35098;
int OfferDvRecapture(const std::string& path, int32_t value, int32_t argument);

// The HD export presets by picture size, aspect and frame rate.
struct HdPresetFile {
    int32_t width;
    int32_t height;
    double aspect;
    double frameRate;
    const char* presetFile;
};
inline constexpr int kHdPresetFileCount = 19;
extern const HdPresetFile HdPresetFiles[kHdPresetFileCount];
// Offers to convert a hard-to-play HD file: 1 when the user chose
// "Convert...", with the preset file name in *presetFile.
int OfferHdPresetConversion(std::string* presetFile, ProjektInfo* media);

// Switches the open readers between GPU and CPU decoding; true when the
// MPEG readers could all be re-opened. A switch is running while
// IsReaderSwitchRunning() answers true.
bool SwitchVideoReadersGpuCpu(bool toGpu, bool alsoStills);
bool IsReaderSwitchRunning();
