// The program's movie and AVI readers over one file under the names of the
// formats they take (MPEG-2 transport and program streams checked by their
// head first): open, stream facts, pictures at the start, the middle,
// a step back, a key frame and far past the end (plain and export reads),
// and what they report of a file they refuse.

#include <unistd.h>

#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/avi/avi_stream.h"
#include "engine/video/readers/movie/dshow_stream.h"
#include "fuzz/fuzz_target.h"
#include "platform/base/media_subtypes.h"
#include "platform/media/video_writer.h"

namespace fuzz_movie_stream {

static int FuzzOne(const uint8_t* data, size_t size) {
    struct Case {
        const char* name;
        IUnknown* (*make)();
    } cases[] = {{"in.mp4", CreateAviDsStreamReader}, {"in.m2ts", CreateAviDsStreamReader},
                 {"in.ts", CreateAviDsStreamReader},  {"in.mpg", CreateAviDsStreamReader},
                 {"in.avi", CreateAviDsStreamReader}, {"in.avi", CreateAviStreamReader}};
    for (const Case& c : cases) {
        const std::string path = fuzz::WriteTempFile(c.name, data, size);
        IUnknown* object = c.make();
        auto* stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
        int32_t reserved = 0, kind = 0;
        (void)stream->ProbeFile(path.c_str(), &reserved, &kind);  // the streams' head checks
        if (SUCCEEDED(stream->OpenStream(path.c_str(), MEDIASUBTYPE_RGB24, 0))) {
            StreamInfo info{};
            info.cbSize = sizeof info;
            (void)stream->GetStreamInfo(&info);
            stream->PrepareReading(2, 0, 0);
            for (uint32_t flags : {0u, 4u}) {
                for (int64_t ms : {int64_t(0), info.durationMs / 2, int64_t(0), int64_t(1) << 40}) {
                    BitmapInfoHeader* picture = nullptr;
                    int64_t at = ms, duration = 0;
                    (void)stream->ReadFrame(2, &at, &duration, &picture, 0, flags);
                }
            }
            stream->EndReading();
            stream->CloseStream();
        } else if (auto* status = QueryFace<IQZStatus>(object, IID_IQZStatus)) {
            uint32_t fourCC = 0;
            for (int32_t item = 1; item <= 7; ++item) (void)status->GetDiagnostic(item, &fourCC, 4);
            status->Release();
        }
        stream->Release();
        object->Release();
        unlink(path.c_str());
    }
    return 0;
}

// Three tiny pictures in a container, by the project's own writer.
static std::string SeedClip(const char* container) {
    plat::media::VideoWriteOptions o;
    o.container = container;
    o.codec = "mpeg4";
    o.width = o.height = 16;
    o.threads = 1;
    const std::string path = fuzz::TempFolder() + "/seed-movie";
    plat::media::VideoWriter writer;
    if (!plat::media::HasEncoder(o.codec) || writer.Open(path, o)) return {};
    std::vector<uint8_t> bgra(16 * 16 * 4);
    for (int n = 0; n < 3; ++n) {
        for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>(i * (n + 5));
        if (writer.WriteFrame(bgra.data(), 16 * 4)) return {};
    }
    if (writer.Finish()) return {};
    std::string bytes = fuzz::ReadWholeFile(path);
    unlink(path.c_str());
    return bytes;
}

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    for (const char* container : {"mp4", "avi", "mpegts", "vob"}) {
        const std::string clip = SeedClip(container);
        if (clip.empty()) continue;
        seeds.push_back(clip);
        seeds.push_back(clip.substr(0, clip.size() / 2));  // cut short
    }
    return seeds;
}

}  // namespace fuzz_movie_stream

VIDCRAFT_FUZZ_TARGET(movie_stream)
