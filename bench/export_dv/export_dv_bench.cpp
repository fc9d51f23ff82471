// The DV exporter against the ffmpeg program on the same PAL clip (10 s,
// DV_BENCH_SECONDS overrides), in the same run:
// - encode: the clip's frames decoded to 24-bit BGR and written as DV AVI
//   with its sound by the built-in DV exporter (ours_s), against
//   `ffmpeg -i clip -c:v dvvideo -c:a pcm_s16le` (ffmpeg_s): both decode and
//   encode every frame.
// - smart copy: every coded frame read from the clip and written unchanged
//   by the exporter (copy_s), against `ffmpeg -i clip -c copy` (ffmpeg_copy_s)
//   and a plain copy of the file's bytes (file_copy_s); allocs_per_frame
//   counts the program's operator new calls of our copy per frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/copy_versus_ffmpeg.h"
#include "export/dv_export.h"
#include "platform/media/coded_frames.h"
#include "platform/media/output_formats.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_writer.h"

namespace {

namespace fs = std::filesystem;

int Seconds() {
    const char* v = std::getenv("DV_BENCH_SECONDS");
    return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 10;
}

constexpr int kRow = 720 * 3;
constexpr AudioWaveFormat kPcm{1, 2, 48000, 192000, 4, 16, 0};

// A moving, textured picture per frame, so that the coder has work to do.
void Draw(std::vector<uint8_t>& rows, int n) {
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x) {
            uint8_t* p = &rows[size_t(y) * kRow + size_t(x) * 3];
            const uint32_t h = uint32_t((x + n * 3) * 73856093u ^ y * 19349663u) >> 9;
            p[0] = uint8_t(x + n);
            p[1] = uint8_t(y + (h & 31));
            p[2] = uint8_t((x ^ y) + n * 2);
        }
}

bool MakeClip(const std::string& path, int frames) {
    plat::media::VideoWriter w;
    if (w.Open(path, plat::media::MakeDvWriteOptions(plat::media::DvStandard::Pal, false, true))) return false;
    std::vector<uint8_t> rows(size_t(kRow) * 576);
    std::vector<int16_t> sound(1920 * 2);
    for (int n = 0; n < frames; ++n) {
        Draw(rows, n);
        for (size_t i = 0; i < sound.size(); ++i) sound[i] = int16_t((i * 37 + size_t(n) * 11) % 20000 - 10000);
        if (w.WriteFrame(rows.data(), kRow) || w.WriteAudio(sound.data(), 1920)) return false;
    }
    return !w.Finish();
}

C1394Export* Exporter() {
    C1394Export* e = C1394Export::Create();
    e->SetSource(nullptr, 0, 1, 0x01, nullptr);
    return e;
}

BITMAPINFOHEADER Header() {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 720;
    h.biHeight = 576;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biSizeImage = kRow * 576;
    return h;
}

// Ours: decode each frame into the packed bitmap and hand it with its sound to the exporter.
bool EncodeOurs(const std::string& clip, const std::string& out, int frames) {
    plat::media::VideoOptions o;
    o.layout = plat::media::PixelLayout::Bgr24;
    plat::media::VideoDecoder d;
    if (d.Open(clip, o)) return false;
    C1394Export* e = Exporter();
    const BITMAPINFOHEADER h = Header();
    std::vector<uint8_t> bitmap(sizeof h + size_t(kRow) * 576);
    std::memcpy(bitmap.data(), &h, sizeof h);
    std::vector<int16_t> sound(1920 * 2, 100);
    bool ok = e->InitWriter(out.c_str(), &h, frames, &kPcm, 0) == S_OK;
    int64_t number = 0, pts = 0;
    uint8_t* bottom = bitmap.data() + sizeof h;
    for (int n = 0; ok && n < frames; ++n) {
        // The bitmap is bottom-up: the top row is the last in memory.
        ok = !d.NextFrameInto(bottom + size_t(kRow) * 575, -kRow, number, pts) &&
             e->WriteVideoFrame(kExportUnitFrames, n, bitmap.data(), nullptr, 0) == S_OK &&
             e->WriteAudioBuffer(kExportUnitSamples, 0, sound.data(), 1920, nullptr, 0) == S_OK;
    }
    ok = e->CloseWriter() == S_OK && ok;
    e->Release();
    return ok;
}

// Ours: every coded frame of the clip into the exporter unchanged.
bool CopyOurs(const std::string& clip, const std::string& out, int frames, size_t* allocs) {
    plat::media::CodedFrameReader r;
    if (r.Open(clip)) return false;
    C1394Export* e = Exporter();
    const CodedStreamInfo info{1, 144000, 1, 0};
    const BITMAPINFOHEADER h = Header();
    bool ok = e->EnableCompressedInput(kCompressedTypeDv, &info, 4) == S_OK &&
              e->InitWriter(out.c_str(), &h, frames, nullptr, 0) == S_OK;
    const size_t before = bench_alloc::Count();
    for (int n = 0; ok && n < frames; ++n) {
        const uint8_t* data = nullptr;
        size_t size = 0;
        ok = !r.ReadFrame(n, &data, &size);
        CodedFrame frame{data, uint32_t(size)};
        const CompressedFrameRequest request = MakeDvFrameRequest(n, &frame);
        ok = ok && e->WriteCompressedFrame(&request, nullptr) == S_OK;
    }
    *allocs = bench_alloc::Count() - before;
    ok = e->CloseWriter() == S_OK && ok;
    e->Release();
    return ok;
}

void DvExportVersusFfmpeg(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("dv-bench-" + std::to_string(::getpid()));
    fs::create_directories(root);
    const int frames = Seconds() * 25;
    const std::string clip = (root / "clip.avi").string();
    if (!MakeClip(clip, frames) || std::system("ffmpeg -version >/dev/null 2>&1") != 0) {
        state.SkipWithError("the clip cannot be made, or ffmpeg is not installed");
        return;
    }
    double ours = 0, theirs = 0, copy = 0, theirCopy = 0, fileCopy = 0;
    size_t allocs = 0;
    for (auto _ : state) {
        bool ok = true;
        const std::string out = (root / "ours.avi").string();
        const std::string ffOut = (root / "ffmpeg.avi").string();
        ours = bench_copy::Timed([&] { return EncodeOurs(clip, out, frames); }, &ok);
        theirs = bench_copy::Timed([&] {
            return std::system(("ffmpeg -v error -nostdin -y -i '" + clip +
                                "' -c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le '" + ffOut + "'").c_str()) == 0;
        }, &ok);
        fs::remove(out);
        fs::remove(ffOut);
        bench_copy::CopyTimes copies;
        ok = bench_copy::TimeCopyAgainstFfmpeg(
                 root, clip, "-an", ".avi", [&](const std::string& file) { return CopyOurs(clip, file, frames, &allocs); },
                 &copies) &&
             ok;
        copy = copies.ours;
        theirCopy = copies.ffmpeg;
        fileCopy = copies.fileCopy;
        if (!ok) {
            state.SkipWithError("a run failed");
            break;
        }
        state.SetIterationTime(ours);
    }
    state.counters["ours_s"] = ours;
    state.counters["ffmpeg_s"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["copy_s"] = copy;
    state.counters["ffmpeg_copy_s"] = theirCopy;
    state.counters["copy_ratio"] = theirCopy > 0 ? copy / theirCopy : 0;
    state.counters["file_copy_s"] = fileCopy;
    state.counters["allocs_per_frame"] = frames > 0 ? double(allocs) / frames : 0;
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(DvExportVersusFfmpeg)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
