#pragma once
// CSmartCopier: the DV smart copy of one export. In copy mode it reads the
// coded DV frame of an unchanged scene straight from the object's source
// file, so that the engine hands it to the DV exporter instead of rendering
// and encoding it again. In reference mode it copies nothing: it lists the
// movie as pieces of source files and pieces of the output file (plus the
// separately rendered sound file) for the play-out to a device.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/export/compressed_video_export.h"
#include "engine/video/export/video_export.h"

struct PlayListEntry;
struct ProjektInfo;

namespace plat::media {
class CodedFrameReader;
}

inline constexpr uint32_t kSmartCopyMode = 1;
inline constexpr uint32_t kSmartReferenceMode = 2;
// ProcessFrame's requests: a frame to be copied, a frame that was rendered.
inline constexpr uint32_t kSmartFrameCopied = 6;
inline constexpr uint32_t kSmartFrameRendered = 10;
// The engine's flag of an export with references.
inline constexpr uint32_t kExportEngineReferences = 0x80000;
inline constexpr const char* kSplitDvAndReferencesKey = "SPLIT_DV_AND_REFERENCES";

// Where an object's frame at an arrangement position lies in its media: the
// media file and the time in it, in milliseconds. False when the object has
// no media file.
using SmartCopyMediaLocator = bool (*)(const ProjektInfo* project, const PlayListEntry* object, int32_t position,
                                       std::string* path, double* millis);
// The program's own: the object's media project's file, and the object's
// local position (its loop applied) at the project's rate.
bool LocateObjectMedia(const ProjektInfo* project, const PlayListEntry* object, int32_t position, std::string* path,
                       double* millis);

class CSmartCopier final : public VideoExportList {
public:
    // For `exporter` (its standard is read from its format; null: PAL). Without
    // a reader every frame is rendered.
    explicit CSmartCopier(IQZVideoExport* exporter, bool withReader = true,
                          SmartCopyMediaLocator locate = &LocateObjectMedia);
    ~CSmartCopier();
    CSmartCopier(const CSmartCopier&) = delete;
    CSmartCopier& operator=(const CSmartCopier&) = delete;

    // 1 when taken; 0 for no output path or no frame duration.
    int Configure(uint32_t mode, double frameMs, const char* outputPath, const char* audioPath);
    // 1 with the frames' description for the exporter's EnableCompressedInput; 0 without a reader.
    int GetStreamInfo(const CodedStreamInfo** info);
    // One call per output frame. Copy mode: S_OK with `*frame` the coded
    // frame (valid until the next call), S_FALSE when the frame is to be
    // rendered. Reference mode: records the pieces.
    HRESULT ProcessFrame(const ProjektInfo* project, const PlayListEntry* object, int32_t position,
                         int32_t endPosition, CodedFrame** frame, uint32_t request);
    // Reference mode: closes the last piece.
    void FinishSegments(const ProjektInfo* project);
    int SetOutputFile(const char* path);
    // 0 go on, 1 switch references off, 0x80040006 cancel, E_FAIL without a
    // path or references. Asked only when the movie needs more than one file.
    HRESULT AskSplitWithReferences(uint32_t engineFlags, double seconds, const char* outputPath);

    // Kind 0: the sound file (one); kind 1: the pieces in order.
    HRESULT GetCount(uint32_t kind, uint32_t* count) override;
    HRESULT GetItem(uint32_t kind, uint32_t index, SourceVideoStream* record) override;

    bool HasReader() const { return reader_ != nullptr; }
    // Whether the frame `object` shows at `position` is DV of the exporter's
    // standard that can be copied (or, in reference mode, played from its file).
    bool CanCopyFrom(const ProjektInfo* project, const PlayListEntry* object, int32_t position);
    uint32_t Mode() const { return mode_; }

private:
    bool ReadSourceFrame(const ProjektInfo* project, int32_t position, CodedFrame** frame);
    // The coded frame `object` shows at `position` into sample_; `reopen` opens its file anew.
    bool ReadFrameOf(const ProjektInfo* project, const PlayListEntry* object, int32_t position, bool reopen);
    void AppendSegment(const ProjektInfo* project);
    void AppendRecord(const std::string& path, double startMs, double endMs);

    std::unique_ptr<plat::media::CodedFrameReader> reader_;
    SmartCopyMediaLocator locate_;
    bool ntsc_ = false;
    CodedStreamInfo streamInfo_{};
    bool streamValid_ = false;
    CodedFrame sample_{};
    const PlayListEntry* previous_ = nullptr;
    const PlayListEntry* current_ = nullptr;
    int lastDecision_ = -1;  // 0 rendered, 1 copied
    int32_t segmentStart_ = -1;
    int32_t lastPosition_ = 0;
    double renderedStart_ = 0;
    double renderedEnd_ = 0;
    std::vector<SourceVideoStream> records_;
    uint32_t mode_ = 0;
    std::string output_;
    std::string audio_;
    double frameMs_ = 0;
};
