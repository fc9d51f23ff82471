// The program's QZV files: the header chunks, the stored frame table or the
// one rebuilt by scanning the frames, every picture (whole, woven, one
// field), and the audio across chunk edges and past the end.

#include <unistd.h>

#include <cstring>
#include <vector>

#include "engine/video/qzv/qzv_stream.h"
#include "engine/video/qzv/qzv_writer.h"
#include "engine/video/readers/reader_wrapper.h"
#include "fuzz/fuzz_target.h"
#include "platform/base/media_subtypes.h"

namespace fuzz_qzv {

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteTempFile("in.qzv", data, size);
    const struct {
        GUID subtype;
        uint32_t flags;
    } opens[] = {{MEDIASUBTYPE_RGB24, 0},
                 {MEDIASUBTYPE_RGB24, VS_OPEN_FIELD},
                 {MEDIASUBTYPE_RGB24, VS_OPEN_INTERPOLATED_FIELD},
                 {MEDIASUBTYPE_RGB24, VS_OPEN_HALF_HEIGHT_FIELD},
                 {MEDIASUBTYPE_RGB24, VS_OPEN_DEINTERLACE_SECOND | VS_OPEN_OTHER_FIELD_FIRST},
                 {MEDIASUBTYPE_YUY2, 0}};
    for (const auto& open : opens) {
        IUnknown* object = CreateQzvStreamReader();
        auto* stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
        if (SUCCEEDED(stream->OpenStream(path.c_str(), open.subtype, open.flags))) {
            StreamInfo info{};
            info.cbSize = sizeof info;
            (void)stream->GetStreamInfo(&info);
            // Every frame of a short file, a few of a long one, and far past the end.
            for (int64_t ms = 0; ms <= info.durationMs && ms < 400; ms += 20) {
                BitmapInfoHeader* picture = nullptr;
                int64_t at = ms;
                (void)stream->ReadFrame(2, &at, nullptr, &picture, 0, 0);
            }
            BitmapInfoHeader* picture = nullptr;
            int64_t far = int64_t(1) << 40;
            (void)stream->ReadFrame(2, &far, nullptr, &picture, 0, 0);
            std::vector<uint8_t> audio(4096);
            for (int64_t sample : {int64_t(0), int64_t(500), qzv::QzvAudioTotalLengthSamples(object) - 10})
                (void)qzv::GetQzvAudioBuffer(object, sample, audio.data(), static_cast<int32_t>(audio.size()));
            stream->CloseStream();
        }
        stream->Release();
        object->Release();
    }
    unlink(path.c_str());
    return 0;
}

// Small files by the program's own writer: whole frames with audio, fields,
// video only, scrambled, fields from packed YUV, and one cut where its table
// began (rebuilt by the scan).
static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    const std::string path = fuzz::TempFolder() + "/seed.qzv";
    for (uint32_t mode = 0; mode < 5; ++mode) {
        qzv::QzvExportSettings s = qzv::DefaultExportSettings();
        s.width = 16;
        s.height = 16;
        s.quality = 50;
        s.fieldMode = mode == 1 ? 2 : mode == 4 ? 1 : 0;
        const bool packed = mode == 4;
        s.audioMode = mode == 2 ? 1 : 0;
        s.audioFormat = {1, 1, 8000, 8000, 1, 8, 0};
        qzv::CJpegVideoExport writer;
        writer.SetScrambled(mode == 3);
        if (writer.InitWriter(path, s, packed ? qzv::kCompressionYUY2 : 0) != S_OK) continue;
        const int row = packed ? 16 * 2 : (16 * 3 + 3) & ~3;
        std::vector<uint8_t> pixels(static_cast<size_t>(row * 16));
        const vidcraft::image::MemJpegDibHeader header{
            40, 16, 16, 1, static_cast<uint16_t>(packed ? 16 : 24), packed ? qzv::kCompressionYUY2 : 0,
            static_cast<uint32_t>(pixels.size()), 0, 0, 0, 0};
        const std::vector<uint8_t> samples(320, 0x80);
        for (int n = 0; n < 3; ++n) {
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * (n + 3));
            (void)writer.WriteVideoFrame(&header, pixels.data());
            (void)writer.WriteAudioBuffer(samples.data(), static_cast<uint32_t>(samples.size()));
        }
        if (writer.CloseWriter() != S_OK) continue;
        std::string bytes = fuzz::ReadWholeFile(path);
        seeds.push_back(bytes);
        if (mode == 0) {
            qzv::QzvHeader h{};
            std::memcpy(&h, bytes.data() + 40, sizeof h);
            if (h.tablePosition < bytes.size()) seeds.push_back(bytes.substr(0, h.tablePosition));
        }
    }
    unlink(path.c_str());
    return seeds;
}

}  // namespace fuzz_qzv

VIDCRAFT_FUZZ_TARGET(qzv)
