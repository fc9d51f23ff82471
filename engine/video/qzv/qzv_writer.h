#pragma once
// The writer of QZV files: every frame compressed to JPEG (whole, or as two
// fields), PCM audio in chunks between them, the frame table kept in memory
// and appended at the close, when the headers are rewritten with the final
// counts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/export/sub_file_writer.h"
#include "engine/video/qzv/qzv_format.h"
#include "engine/video/qzv/qzv_frame_table.h"
#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"
#include "platform/image/mem_jpeg.h"
#include "platform/riff/riff64.h"

namespace qzv {

inline constexpr HRESULT QZV_E_NOT_WRITING = static_cast<HRESULT>(0x80040001);  // no file open
inline constexpr HRESULT QZV_E_WRITE_FAILED = static_cast<HRESULT>(0x80040007);  // the disk refused a chunk

class CJpegVideoExport {
public:
    CJpegVideoExport() = default;
    CJpegVideoExport(const CJpegVideoExport&) = delete;
    CJpegVideoExport& operator=(const CJpegVideoExport&) = delete;
    // An open file is closed (and finished) first.
    ~CJpegVideoExport();

    // Creates the file (replacing one of that name) with its header chunks
    // and an empty frames list. `pictureCompression` is the layout of the
    // frames to come: 0 for 24-bit RGB bitmaps, "YV12" for planar YUV.
    // E_INVALIDARG for settings that do not pass IsValidExportSettings.
    HRESULT InitWriter(const std::string& path, const QzvExportSettings& settings, uint32_t pictureCompression = 0);
    // One frame of the settings' size: a 24-bit bitmap (bottom-up for a
    // positive height, top-down for a negative one) or YV12 planes. The
    // caller's header is never changed. A chunk the disk refused is taken
    // back out of the file: QZV_E_WRITE_FAILED, and the file stays whole.
    HRESULT WriteVideoFrame(const vidcraft::image::MemJpegDibHeader* header, const uint8_t* pixels);
    // A captured frame with its number on the capture clock. Frames lost
    // since the previous one become repeated entries of the previous
    // picture; frames lost just before the first picture of a file that
    // continues a split become copies of that picture at the start of its
    // table. The first frame of a write gets no copies, whatever its number.
    HRESULT WriteVideoFrameAt(int64_t frameNumber, const vidcraft::image::MemJpegDibHeader* header,
                              const uint8_t* pixels);
    // Whole sample blocks in the settings' audio format, as one chunk.
    HRESULT WriteAudioBuffer(const uint8_t* data, uint32_t bytes);
    // Ends the frames list, appends both tables, rewrites the headers and
    // syncs the data. A table the disk cannot take costs the last frames
    // (with the audio written after them) until it fits. The first failure
    // of these steps is the result.
    HRESULT CloseWriter();

    // Files begun from now on have every frame's data scrambled with the
    // writer's fixed value, recorded in the file (header flag 2).
    void SetScrambled(bool scrambled) { scrambled_ = scrambled; }
    // Files with audio begun from now on get a level file beside them
    // ("clip.qzv" gets "clip_qzv.H0"), fed with every audio buffer written
    // and cut to the file's audio length at its close. Only 16-bit audio is
    // measured; for other sample sizes no level file is made.
    void SetWriteLevelFile(bool on) { wantLevels_ = on; }
    // Files past this size (0: no limit) continue in the next numbered file
    // ("name_001.qzv", …) at the next frame: each a complete QZV file.
    void SetSplitSize(uint64_t bytes) { splitSize_ = bytes; }
    // Finishes the current file after its last frame and continues in the
    // next numbered one. Audio written beyond the video's end moves there
    // exactly, as its first chunk. Without a next name or file the current
    // file is still finished (the tail audio dropped), the writer is left
    // without a file and the error is the result.
    HRESULT SplitNow();
    // The files written since InitWriter, the first one first.
    const std::vector<std::string>& Files() const { return files_; }

    bool IsWriting() const { return file_.IsOpen(); }
    const QzvHeader& Header() const { return header_; }
    const CQZVFrameTable& Table() const { return table_; }

private:
    HRESULT WriteChunk(const uint8_t* bytes, size_t size);
    HRESULT EncodeFields(const vidcraft::image::MemJpegDibHeader* header, const uint8_t* pixels);
    bool RewriteHeaders();
    bool AppendTables();
    void DropLastFrame();
    HRESULT SplitIfDue();
    void InsertStartFrames();
    bool CutAudioAtVideoEnd(std::vector<uint8_t>* moved, uint64_t* movedStart);
    void Reset();

    plat::File file_;
    plat::R64ListChunk* form_ = nullptr;
    plat::R64ListChunk* frames_ = nullptr;
    QzvExportSettings settings_{};
    QzvHeader header_{};
    CQZVFrameTable table_;
    vidcraft::image::MemJpegContext* jpeg_ = nullptr;
    std::vector<uint8_t> chunk_;        // a field frame or an audio chunk being built
    std::vector<uint8_t> fieldPixels_;  // one field picture, top row first
    uint64_t writePos_ = 0;
    uint64_t audioSamples_ = 0;
    bool writeError_ = false;
    uint64_t splitSize_ = 0;
    bool scrambled_ = false;
    int64_t lastFrameNumber_ = -1;  // of the capture clock; -1 before the first frame
    int64_t startFramesLost_ = 0;
    std::vector<std::string> files_;
    bool wantLevels_ = false;
    std::unique_ptr<video_export::CSubFileWriter> levels_;  // the current file's level file, when one is made
};

}  // namespace qzv
