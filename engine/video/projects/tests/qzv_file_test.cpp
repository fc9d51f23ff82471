// QZV files made by the writer, checked by a chunk parser of the test's own,
// read back by the reader frame by frame and sample by sample, opened
// through the import table as media projects, and damaged on purpose.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/text/round_to_int.h"
#include "engine/video/export/tests/fake_ui_callback.h"
#include "engine/video/projects/media_file_project.h"
#include "engine/video/qzv/qzv_stream.h"
#include "engine/video/qzv/qzv_video_export.h"
#include "engine/video/qzv/qzv_writer.h"
#include "engine/video/readers/audio_reader.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_frames.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/project_close.h"
#include "platform/base/clock.h"
#include "platform/base/media_subtypes.h"
#include "platform/base/tests/file_bytes.h"

namespace qzv_file_test {

namespace fs = std::filesystem;
namespace img = vidcraft::image;
using namespace qzv;

// The process id keeps test programs that run at the same time apart. A forked child has another
// id and would get another folder, so a path shared with a child has to be made before the fork.
fs::path TempDir() { return fs::temp_directory_path() / ("qzv_file_test_" + std::to_string(getpid())); }
// Creates the folder on each call, so whichever test runs first finds it. The file itself is not
// created or cleared, and two tests using the same name share one file.
std::string TempName(const std::string& name) {
    fs::create_directories(TempDir());
    return (TempDir() / name).string();
}
// The folder goes when the test program ends (forked children never get here).
class TempDirRemoval : public ::testing::Environment {
public:
    void TearDown() override { fs::remove_all(TempDir()); }
};
// The variable exists for its initialiser: the registration runs during static initialisation,
// before the tests start. GoogleTest takes ownership of the object and deletes it, so nothing here
// does.
[[maybe_unused]] ::testing::Environment* const g_tempDirRemoval =
    ::testing::AddGlobalTestEnvironment(new TempDirRemoval);

// Opens the file anew on each call, so a test can look at a file whose writer is still open and
// compare it with a later state.
std::string ReadAll(const std::string& path) {
    return test_files::ReadFileBytes(path);
}
// Replaces what the file held. The stream is a temporary that is destroyed at the end of the
// statement, so the bytes are flushed and the file closed before a reader opens it.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A bottom-up 24-bit picture: smooth gradients that move with the frame
// number, so JPEG keeps them closely and frames differ.
struct Picture {
    // Filled by position, in the field order of the 40-byte Windows bitmap header: size, width,
    // height, planes, bit count, compression, image size. The contract test copies it byte for
    // byte into a BITMAPINFOHEADER.
    img::MemJpegDibHeader header{};
    std::vector<uint8_t> pixels;
};
// The same w, h and n give the same bytes on each call, so tests rebuild the expected picture
// instead of keeping it. Neighbouring n differ by 11, 7 and 1 in the three bytes of a pixel, about
// 6.3 on average where nothing wraps. The tolerances of 2 to 4 rely on that distance.
Picture MakePicture(int w, int h, int n) {
    Picture p;
    // Bitmap rows are padded to a multiple of 4 bytes: w = 3 needs 9 bytes and gets 12, while w =
    // 32 needs 96 and gets no padding.
    const int row = (w * 3 + 3) & ~3;
    p.header = {40, w, h, 1, 24, 0, static_cast<uint32_t>(row * h), 0, 0, 0, 0};
    p.pixels.assign(static_cast<size_t>(row * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Here y counts rows in memory, so y = 0 is the bottom line of the picture. The three
            // bytes of a pixel are blue, green, red.
            uint8_t* px = &p.pixels[static_cast<size_t>(y * row + x * 3)];
            // The cast wraps modulo 256. At x = 63 blue is 229 for n = 0 and 251 for n = 2, but
            // 262 becomes 6 for n = 3. Such an edge costs JPEG more accuracy, so wide pictures
            // with a higher n need a looser tolerance.
            px[0] = static_cast<uint8_t>(40 + 3 * x + 11 * n);
            px[1] = static_cast<uint8_t>(30 + 4 * y + 7 * n);
            px[2] = static_cast<uint8_t>(200 - 2 * x - n);
        }
    return p;
}
// Mean absolute difference of two pictures of the same layout.
double MeanDifference(const uint8_t* a, const uint8_t* b, size_t size) {
    // The size is in bytes and must be above zero because it divides the sum. Row padding would
    // count too; the widths compared here are multiples of 4 and have none.
    double sum = 0;
    for (size_t i = 0; i < size; ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / static_cast<double>(size);
}

// Makes 4 bytes per sample, 16-bit stereo. A byte depends only on its absolute place in the
// stream, so Samples(3000, 1000) equals that slice of one long run, however it was cut into
// chunks. With start = 1 the first byte is 4 * 7 + 3 = 31. The pattern repeats after 256 bytes,
// which is 64 samples.
std::vector<uint8_t> Samples(uint32_t count, uint32_t start) {
    std::vector<uint8_t> s(count * 4);
    for (uint32_t i = 0; i < count * 4; ++i) s[i] = static_cast<uint8_t>((start * 4 + i) * 7 + 3);
    return s;
}

// What is not passed stays at the defaults, which the tests rely on: 25 frames a second and 44100
// Hz 16-bit stereo. Field mode 0 stores whole frames and 2 puts the even lines first; audio mode 1
// gives a video-only file.
QzvExportSettings Settings(uint32_t w, uint32_t h, uint32_t quality, uint32_t fieldMode = 0, uint32_t audioMode = 0) {
    QzvExportSettings s = DefaultExportSettings();
    s.width = w;
    s.height = h;
    s.quality = quality;
    s.fieldMode = fieldMode;
    s.audioMode = audioMode;
    return s;
}

// Writes `frames` frames with 1764 audio samples after each (44100 / 25).
std::string WriteFile(const std::string& name, const QzvExportSettings& s, int frames, bool audio = true) {
    // Uses EXPECT and not ASSERT because a fatal assertion needs a function returning void. A
    // failed step is reported and the path still comes back.
    const std::string path = TempName(name);
    CJpegVideoExport writer;
    EXPECT_EQ(writer.InitWriter(path, s), S_OK);
    for (int n = 0; n < frames; ++n) {
        // The picture takes its size from the settings, since the writer refuses a frame of
        // another size. Frame n holds picture n, which lets a test name the picture it expects
        // from the position alone.
        const Picture p = MakePicture(static_cast<int>(s.width), static_cast<int>(s.height), n);
        EXPECT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), S_OK);
        if (audio) {
            // Chunk n starts at sample n * 1764, so the chunks join into one run equal to
            // Samples(frames * 1764, 0).
            const auto samples = Samples(1764, static_cast<uint32_t>(n) * 1764);
            EXPECT_EQ(writer.WriteAudioBuffer(samples.data(), static_cast<uint32_t>(samples.size())), S_OK);
        }
    }
    EXPECT_EQ(writer.CloseWriter(), S_OK);
    return path;
}

// The test's own reading of the layout: every chunk of the form and of its
// lists by id, position and size.
struct ParsedChunk {
    std::string id;
    std::string type;  // lists only
    // Offset of the chunk's id in the file. The data follow 16 bytes later, in a list the children
    // start 24 bytes later, and in a QZLIST32 an entry's data start 8 bytes after its id.
    uint64_t position;
    // The size as stored. It leaves out the chunk's own header, and for the form and the lists
    // also the 8-byte type.
    uint64_t size;
    std::vector<ParsedChunk> children;
};
// Copies the bytes out because chunk fields need not be aligned for T. The caller makes sure that
// pos + sizeof(T) lies inside the string.
template <typename T>
T At(const std::string& b, uint64_t pos) {
    T v{};
    std::memcpy(&v, b.data() + pos, sizeof v);
    return v;
}
// Expects a closed file whose sizes are all filled in, since it walks by the stored sizes alone. A
// form size of 0 gives a form without children, which is why Interrupted parses the whole file and
// not its cut copy.
ParsedChunk ParseForm(const std::string& b) {
    // The form's header takes 24 bytes: id at 0, 64-bit size at 8, type at 16. The size counts
    // only what follows the type, so the last chunk ends at 24 + size.
    ParsedChunk form{b.substr(0, 8), b.substr(16, 8), 0, At<uint64_t>(b, 8), {}};
    for (uint64_t pos = 24; pos < 24 + form.size;) {
        ParsedChunk c{b.substr(pos, 8), "", pos, At<uint64_t>(b, pos + 8), {}};
        const bool list = c.id == "QZLIST64" || c.id == "QZLIST32";
        if (list) {
            c.type = b.substr(pos + 16, 8);
            // A QZLIST32 has the same 24-byte header as the other list. Only its entries are
            // small, with a 4-byte id and a 32-bit size.
            const bool small = c.id == "QZLIST32";
            for (uint64_t p = pos + 24; p < pos + 24 + c.size;) {
                ParsedChunk child{b.substr(p, small ? 4 : 8), "", p, small ? At<uint32_t>(b, p + 4) : At<uint64_t>(b, p + 8),
                                  {}};
                c.children.push_back(child);
                // Entries follow each other without padding. A VFTE entry with 12 bytes of data
                // takes 20 bytes, an AFTE entry with 24 takes 32.
                p += (small ? 8 : 16) + child.size;
            }
        }
        // A list's size does not count its type, so the step is 24 bytes plus the size, where a
        // plain chunk needs 16 plus the size.
        pos += (list ? 24 : 16) + c.size;
        form.children.push_back(c);
    }
    return form;
}

TEST(QzvFile, LayoutOfAWrittenFileIsExact) {
    const std::string path = WriteFile("layout.qzv", Settings(64, 48, 90), 3);
    const std::string b = ReadAll(path);
    const ParsedChunk form = ParseForm(b);
    EXPECT_EQ(form.id, "QZRIFF64");
    EXPECT_EQ(form.type, "QZJVID64");
    EXPECT_EQ(form.size + 24, b.size());  // chunks 2 to 10, nothing after the table
    std::vector<std::string> ids;
    for (const ParsedChunk& c : form.children) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"QZJVH264", "QZJVHD64", "QZWFMT64", "QZJVCO64", "QZJVPD64", "QZLIST64",
                                             "QZJVFT64", "QZLIST32"}));
    // Fatal, because everything below reaches the chunks by index 0 to 7.
    ASSERT_EQ(ids.size(), 8u);
    // The first header's data start at 24 + 16 = 40, the offset at which other tests read a
    // QzvHeader directly. The second header's data then start at 40 + 112 + 16 = 168, which is 128
    // bytes after the first.
    EXPECT_EQ(form.children[0].size, 112u);
    EXPECT_EQ(form.children[1].size, 72u);
    // The second header repeats the first 72 bytes of the first one. A test that patches one of
    // these fields therefore has to patch both copies.
    EXPECT_EQ(b.substr(form.children[0].position + 16, 72), b.substr(form.children[1].position + 16, 72));
    EXPECT_EQ(form.children[2].size, 18u);
    EXPECT_EQ(At<uint16_t>(b, form.children[2].position + 16), 1);  // PCM
    EXPECT_EQ(b.substr(form.children[3].position + 16, 24),
              std::string("\x7F\x74\x96\xB5\xE3\x71\x87\x4D\x9A\x8F\x1C\x69\xEA\xA3\xE4\x16", 16) + std::string(8, '\0'));
    EXPECT_EQ(At<uint32_t>(b, form.children[4].position + 16), 16u);
    EXPECT_EQ(At<uint32_t>(b, form.children[4].position + 20), 2u);

    const ParsedChunk& frames = form.children[5];
    EXPECT_EQ(frames.type, "QZJVFL64");
    ASSERT_EQ(frames.children.size(), 6u);
    // Video and audio chunks alternate in the order they were written, so child 2 * k is picture k
    // and child 2 * k + 1 its audio.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(frames.children[i].id, i % 2 == 0 ? "QZJVVF64" : "QZJVAF64");

    QzvHeader h{};
    std::memcpy(&h, b.data() + form.children[0].position + 16, sizeof h);
    EXPECT_EQ(h.size, 112u);
    EXPECT_EQ(h.version, 3u);
    EXPECT_EQ(h.tablePosition, form.children[6].position);
    EXPECT_EQ(h.videoFrames, 3u);
    EXPECT_EQ(h.audioFrames, 3u);
    EXPECT_EQ(h.audioLength, 3 * 1764);
    EXPECT_EQ(h.flags, QZV_FLAG_AVI);
    EXPECT_EQ(h.qzv_width, 64u);
    EXPECT_EQ(h.height2, 48u);
    EXPECT_EQ(h.quality, 90u);
    // The audio maximum covers the whole chunk: 16 bytes of id and size, 16 bytes of fields in
    // front of the samples, then 7056 bytes of samples, 7088 together.
    EXPECT_EQ(h.maxAudioChunk, 32u + 1764 * 4);
    uint64_t maxVideo = 0;
    for (size_t i = 0; i < 6; i += 2) maxVideo = std::max(maxVideo, frames.children[i].size);
    // Unlike the audio maximum, this one counts the chunk's data without the 16 header bytes.
    EXPECT_EQ(h.jpgvh_ulMaxVideoFrameSize, maxVideo);
    // Measured from the start of one video chunk to the start of the next, so the audio chunk
    // between them is included.
    EXPECT_EQ(h.maxFrameDistance, frames.children[2].position - frames.children[0].position);

    // Version-0 table: N + 1 offsets, the last one the end of the last frame.
    const ParsedChunk& v0 = form.children[6];
    ASSERT_EQ(v0.size, 4u * 8);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(At<uint64_t>(b, v0.position + 16 + 8 * k), frames.children[2 * k].position);
    // The extra offset at 8 * 3 = 24 closes the table: with it, the extent of the last frame
    // follows from two neighbouring offsets just as for the others.
    EXPECT_EQ(At<uint64_t>(b, v0.position + 16 + 24), frames.children[4].position + 16 + frames.children[4].size);

    const ParsedChunk& table = form.children[7];
    EXPECT_EQ(table.type, "QZJVTL32");
    ASSERT_EQ(table.children.size(), 6u);
    // The table holds all video entries first and then all audio entries, although the chunks
    // alternate in the file. Picture k is entry k, its audio entry 3 + k.
    for (size_t k = 0; k < 3; ++k) {
        const ParsedChunk& vf = table.children[k];
        EXPECT_EQ(vf.id, "VFTE");
        EXPECT_EQ(vf.size, 12u);
        // A VFTE holds a 64-bit position and a 32-bit size, 12 bytes. The size here includes the
        // chunk's 16 header bytes, so it is 16 more than the size stored in the chunk.
        EXPECT_EQ(At<uint64_t>(b, vf.position + 8), frames.children[2 * k].position);
        EXPECT_EQ(At<uint32_t>(b, vf.position + 16), frames.children[2 * k].size + 16);
        const ParsedChunk& af = table.children[3 + k];
        EXPECT_EQ(af.id, "AFTE");
        EXPECT_EQ(af.size, 24u);
        // An AFTE holds the position (8 bytes), the size (4), the first sample (8) and the sample
        // count (4), 24 bytes together. Behind the 8-byte entry header the first sample is at 20
        // and the count at 28.
        EXPECT_EQ(At<uint64_t>(b, af.position + 8), frames.children[2 * k + 1].position);
        EXPECT_EQ(At<uint64_t>(b, af.position + 20), 1764u * k);
        EXPECT_EQ(At<uint32_t>(b, af.position + 28), 1764u);
    }
}

TEST(QzvFile, VideoOnlyFileHasNoAudioParts) {
    // The last 1 is audio mode: no format chunk, no audio chunks and no audio entries in the
    // table, and the header's flag says so.
    const std::string b = ReadAll(WriteFile("silent.qzv", Settings(32, 32, 75, 0, 1), 2, false));
    const ParsedChunk form = ParseForm(b);
    QzvHeader h{};
    std::memcpy(&h, b.data() + 40, sizeof h);
    EXPECT_EQ(h.flags, kFlagVideoOnly);
    EXPECT_EQ(h.audioFrames, 0u);
    EXPECT_EQ(h.audioLength, 0);
    for (const ParsedChunk& c : form.children) {
        EXPECT_NE(c.id, "QZWFMT64");
        for (const ParsedChunk& child : c.children) EXPECT_TRUE(child.id == "QZJVVF64" || child.id == "VFTE");
    }
}

// A reader opened on a file, released at the end of the scope.
struct Reader {
    // Holds two references to one object, one from the creation and one from QueryInterface. The
    // result of the open is kept and not asserted, so tests can also expect a refusal.
    explicit Reader(const std::string& path, uint32_t flags = 0) : unknown(CreateQzvStreamReader()) {
        unknown->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream));
        opened = stream->OpenStream(path.c_str(), MEDIASUBTYPE_RGB24, flags);
    }
    // The stream is closed while its face is still held, and then both references go. This runs
    // also after a failed open or when the test has already closed the stream.
    ~Reader() {
        stream->CloseStream();
        stream->Release();
        unknown->Release();
    }
    // Any failure becomes nullptr. The bitmap is not freed here, and the tests finish with it
    // before they ask the same reader for another frame. The position goes in through a pointer to
    // the local copy, so the caller's value cannot change.
    const BitmapInfoHeader* Frame(int64_t ms) {
        BitmapInfoHeader* bitmap = nullptr;
        return stream->ReadFrame(kTimeUnitMilliseconds, &ms, nullptr, &bitmap, 0, 0) == S_OK ? bitmap : nullptr;
    }
    StreamInfo Info() {
        StreamInfo info{};
        info.cbSize = sizeof info;
        EXPECT_EQ(stream->GetStreamInfo(&info), S_OK);
        return info;
    }
    IUnknown* unknown;
    IQZVideoStream* stream = nullptr;
    HRESULT opened;
};
// The pixels start right behind the header, as there is no colour table in between.
const uint8_t* Bits(const BitmapInfoHeader* h) { return reinterpret_cast<const uint8_t*>(h) + sizeof *h; }

TEST(QzvFile, FramesAndAudioComeBackAtAnyPosition) {
    constexpr int kFrames = 6;
    const std::string path = WriteFile("round.qzv", Settings(64, 48, 100), kFrames);
    Reader r(path);
    ASSERT_EQ(r.opened, S_OK);
    const StreamInfo info = r.Info();
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);
    EXPECT_DOUBLE_EQ(info.frameRate, 25.0);
    // Six frames of 40 ms each.
    EXPECT_EQ(info.durationMs, 240);
    EXPECT_FALSE(fs::exists(TempName("round_qzv.H0")));  // none unless asked for
    EXPECT_EQ(info.mediaType, 0x400u);
    EXPECT_NEAR(info.aspectRatio, 4.0 / 3.0, 1e-12);
    // Out of order, with the frame boundaries: 39 ms is frame 0, 40 ms frame 1, the end the last.
    for (const auto& [ms, frame] : std::vector<std::pair<int64_t, int>>{
             {200, 5}, {39, 0}, {40, 1}, {120, 3}, {0, 0}, {240, 5}, {99999, 5}, {79, 1}}) {
        SCOPED_TRACE(ms);
        const BitmapInfoHeader* got = r.Frame(ms);
        ASSERT_NE(got, nullptr);
        const Picture want = MakePicture(64, 48, frame);
        EXPECT_LT(MeanDifference(Bits(got), want.pixels.data(), want.pixels.size()), 2.0);
        // Frame 0 has no picture before it, so it is held against picture 1. The wrong neighbour
        // is about 6.3 away on average, which separates it clearly from the 2.0 allowed for the
        // right one.
        const Picture other = MakePicture(64, 48, frame == 0 ? 1 : frame - 1);
        EXPECT_GT(MeanDifference(Bits(got), other.pixels.data(), other.pixels.size()), 4.0);
    }

    // Audio exactly, across chunk edges; past the end padded and answered S_FALSE.
    EXPECT_EQ(QzvAudioTotalLengthSamples(r.unknown), kFrames * 1764);
    std::vector<uint8_t> got(3000 * 4);
    // Samples 1000 to 3999 touch three chunks, with edges at 1764 and 3528.
    EXPECT_EQ(GetQzvAudioBuffer(r.unknown, 1000, got.data(), static_cast<int32_t>(got.size())), S_OK);
    EXPECT_EQ(got, Samples(3000, 1000));
    const int64_t tail = kFrames * 1764 - 100;
    // Starts 100 samples before the end at 10,584. The first 400 bytes are real audio and the
    // other 11,600 must be zeros, not what the buffer held from the read before.
    EXPECT_EQ(GetQzvAudioBuffer(r.unknown, tail, got.data(), static_cast<int32_t>(got.size())), S_FALSE);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 400), Samples(100, static_cast<uint32_t>(tail)));
    EXPECT_EQ(std::vector<uint8_t>(got.begin() + 400, got.end()), std::vector<uint8_t>(got.size() - 400, 0));
    // Padding needs at least one real sample: a start exactly at the end is refused.
    EXPECT_EQ(GetQzvAudioBuffer(r.unknown, kFrames * 1764, got.data(), 4), E_INVALIDARG);
    EXPECT_EQ(GetQzvAudioBuffer(r.unknown, 0, nullptr, 4), E_POINTER);
}

// The same reader object read as an audio source, the way the audio mixer
// reads it.
TEST(QzvFile, AudioFaceReadsTheSamplesExactly) {
    const std::string path = WriteFile("audioface.qzv", Settings(32, 32, 80), 4);
    IUnknown* object = CreateQzvStreamReader();
    IQZBasicAudioReader* audio = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IQZBasicAudioReader, reinterpret_cast<void**>(&audio)), S_OK);
    IUnknown* identity = nullptr;
    // COM requires that asking any face of an object for IUnknown gives the same pointer. Callers
    // compare objects by it.
    ASSERT_EQ(audio->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, object);
    // Gives back the reference QueryInterface added. Without this the last Release of the test
    // could not return 0.
    identity->Release();
    AudioInfoRecord info{};
    info.cbSize = sizeof info;
    EXPECT_EQ(audio->GetInfo(&info, 0), OLE_E_ADVF);  // nothing open
    EXPECT_EQ(audio->Probe(TempName("missing.qzv").c_str()), E_FAIL);
    ASSERT_EQ(audio->Probe(path.c_str()), S_OK);
    ASSERT_EQ(audio->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
    ASSERT_EQ(audio->GetInfo(&info, 0), S_OK);
    EXPECT_EQ(info.validMask, 63u);
    EXPECT_EQ(info.readerKind, 6u);
    EXPECT_EQ(info.readerFlags, 0u);
    EXPECT_EQ(info.lengthFrames, 4 * 1764);
    EXPECT_EQ(info.format.samplesPerSecond, 44100u);
    EXPECT_EQ(info.format.blockAlign, 4);
    ASSERT_EQ(audio->PrepareReading(0, 0), S_OK);
    std::vector<uint8_t> got(2000 * 4);
    // Samples 1500 to 3499 cross the chunk edge at 1764.
    ASSERT_EQ(audio->Read(1500, 0, got.data(), static_cast<uint32_t>(got.size()), 0), S_OK);
    EXPECT_EQ(got, Samples(2000, 1500));
    // The second argument is the upper half of a 64-bit position, so 0 and 1 together mean sample
    // 2^32.
    EXPECT_EQ(audio->Read(0, 1, got.data(), 4, 0), E_INVALIDARG);  // 2^32: beyond the audio
    // One more than the largest signed 32-bit value, so this length would turn negative as an
    // int32_t.
    EXPECT_EQ(audio->Read(0, 0, got.data(), 0x80000000u, 0), E_INVALIDARG);
    uint32_t zero = 0;
    EXPECT_EQ(audio->GetFileInfo(&zero), E_INVALIDARG);
    EXPECT_EQ(audio->Close(), S_OK);
    EXPECT_EQ(audio->GetInfo(&info, 0), OLE_E_ADVF);
    // A video-only file has no audio to give.
    ASSERT_EQ(audio->Open(WriteFile("audioface-mute.qzv", Settings(32, 32, 80, 0, 1), 2, false).c_str(), nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(audio->GetInfo(&info, 0), OLE_E_ADVF);
    audio->Release();
    // Both references are gone now. A count above 0 would mean that one of the calls before kept
    // the object alive.
    EXPECT_EQ(object->Release(), 0u);
}

// The layout of the frames can change after the open, as the reader wrapper
// asks for it frame by frame.
TEST(QzvFile, ColourFormatIsChosenAfterTheOpen) {
    const std::string path = WriteFile("colourface.qzv", Settings(32, 32, 90), 2, false);
    Reader r(path);
    // A third face of the same object as the reader's stream, with its own reference. It stays
    // usable after the stream is closed and is released at the end of the test.
    IQZColorFormatSupport* colour = nullptr;
    ASSERT_EQ(r.unknown->QueryInterface(IID_IQZColorFormatSupport, reinterpret_cast<void**>(&colour)), S_OK);
    ASSERT_EQ(r.opened, S_OK);
    EXPECT_EQ(colour->IsColorFormatSupported(MEDIASUBTYPE_RGB32, 0, 1), S_FALSE);
    // The ask flag only tests the layout. The frame read next proves that nothing was switched.
    EXPECT_EQ(colour->IsColorFormatSupported(MEDIASUBTYPE_YV12, 0, kColorFormatAsk), S_OK);
    const BitmapInfoHeader* frame = r.Frame(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->biCompression, 0u);  // only asked: still RGB
    // With 1 instead of the ask flag the layout is switched as well, and frames read from here on
    // use it until the next switch.
    ASSERT_EQ(colour->IsColorFormatSupported(MEDIASUBTYPE_YV12, 0, 1), S_OK);
    frame = r.Frame(40);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->biCompression, kCompressionYV12);
    ASSERT_EQ(colour->IsColorFormatSupported(MEDIASUBTYPE_RGB24, 0, 1), S_OK);
    frame = r.Frame(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->biCompression, 0u);
    // Closed by hand so that the layout question meets an object without an open stream. The
    // Reader closes it once more at the end of the scope.
    r.stream->CloseStream();
    EXPECT_EQ(colour->IsColorFormatSupported(MEDIASUBTYPE_RGB24, 0, 1), OLE_E_ADVF);
    colour->Release();
}

TEST(QzvFile, FieldsAreWovenOrDoubled) {
    // Even lines first: "FLDA" holds lines 0, 2 … 42 of the picture.
    const QzvExportSettings s = Settings(32, 44, 100, 2);
    const std::string even = WriteFile("fields.qzv", s, 2);
    {
        Reader r(even);
        ASSERT_EQ(r.opened, S_OK);
        const StreamInfo info = r.Info();
        // The rate reported is the field rate, twice 25. A whole picture still lasts 40 ms, so 40
        // ms below is picture 1.
        EXPECT_DOUBLE_EQ(info.frameRate, 50.0);
        EXPECT_EQ(info.fieldOrder, 1);
        const BitmapInfoHeader* woven = r.Frame(40);
        ASSERT_NE(woven, nullptr);
        const Picture want = MakePicture(32, 44, 1);
        EXPECT_LT(MeanDifference(Bits(woven), want.pixels.data(), want.pixels.size()), 3.0);
    }
    {
        // One field a picture, doubled: 0-19 ms the first field, 20-39 the second.
        Reader r(even, VS_OPEN_FIELD);
        ASSERT_EQ(r.opened, S_OK);
        // Without padding, as 96 is already a multiple of 4.
        const int row = 32 * 3;
        const BitmapInfoHeader* first = r.Frame(19);
        ASSERT_NE(first, nullptr);
        // Lines 0 and 1 (top) both hold the picture's line 0; bottom-up rows 43 and 42.
        EXPECT_EQ(std::memcmp(Bits(first) + 43 * row, Bits(first) + 42 * row, row), 0);
        const Picture want = MakePicture(32, 44, 0);
        EXPECT_LT(MeanDifference(Bits(first) + 43 * row, want.pixels.data() + 43 * row, row), 3.0);
        const BitmapInfoHeader* second = r.Frame(20);
        ASSERT_NE(second, nullptr);
        EXPECT_LT(MeanDifference(Bits(second) + 42 * row, want.pixels.data() + 42 * row, row), 3.0);
    }
}

// Fields that differ: the lines 1, 3, 5 … (from the top) of a picture carry
// 60 more green, so each field alone is smooth but the woven frame is not.
Picture FieldsPicture(int n, int oddGreen, int evenGreen) {
    Picture p = MakePicture(32, 32, n);
    const int row = 32 * 3;
    // Lines count from the top while the rows are stored bottom-up, hence 31 - line. The + 1 picks
    // the green byte. For the frames used here green stays at or below 30 + 124 + 7 + 60 = 221, so
    // nothing wraps.
    for (int line = 0; line < 32; ++line)
        for (int x = 0; x < 32; ++x) p.pixels[static_cast<size_t>((31 - line) * row + x * 3 + 1)] += static_cast<uint8_t>(line % 2 == 1 ? oddGreen : evenGreen);
    return p;
}

TEST(QzvFile, OneFieldIsKeptAndTheOtherInterpolated) {
    const std::string path = TempName("deinterlace.qzv");
    {
        CJpegVideoExport writer;
        ASSERT_EQ(writer.InitWriter(path, Settings(32, 32, 100, 2, 1)), S_OK);  // "FLDA" on the even lines
        for (int n = 0; n < 2; ++n) {
            const Picture p = FieldsPicture(n, 60, 0);
            ASSERT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), S_OK);
        }
        ASSERT_EQ(writer.CloseWriter(), S_OK);
    }
    struct Case {
        uint32_t flags;
        int64_t ms;
        int frame;
        int green;  // what every line shows: the kept field's offset
    };
    // At 25 frames a second each picture covers two fields of 20 ms. The interpolated mode picks
    // the field by time: 5 ms is the first field of frame 0, 25 ms its second, 45 ms the first
    // field of frame 1. The two deinterlace modes keep a fixed field whatever the time.
    const Case cases[] = {
        {VS_OPEN_DEINTERLACE_FIRST, 45, 1, 0},   {VS_OPEN_DEINTERLACE_SECOND, 45, 1, 60},
        {VS_OPEN_INTERPOLATED_FIELD, 5, 0, 0},   {VS_OPEN_INTERPOLATED_FIELD, 25, 0, 60},
        {VS_OPEN_INTERPOLATED_FIELD, 45, 1, 0},  // The open flags' order puts "FLDA" (the even lines' content) on lines 1, 3, 5 ….
        {VS_OPEN_DEINTERLACE_SECOND | VS_OPEN_OTHER_FIELD_FIRST, 45, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " at " << c.ms);
        // The same field alone at half the height: its lines are every second line of the picture.
        {
            // The extra flag gives the kept field without filling in the missing lines, so this
            // part checks which field is chosen and the part below checks the interpolation.
            Reader half(path, c.flags | VS_OPEN_HALF_HEIGHT_FIELD);
            ASSERT_EQ(half.opened, S_OK);
            const BitmapInfoHeader* got = half.Frame(c.ms);
            ASSERT_NE(got, nullptr);
            ASSERT_EQ(got->biHeight, 16);
            ASSERT_EQ(got->biWidth, 32);
            const Picture full = FieldsPicture(c.frame, 60, 0);
            const int row = 32 * 3;
            const int parity = c.green == 60 ? 1 : 0;
            std::vector<uint8_t> lines;
            for (int i = 15; i >= 0; --i) {
                const uint8_t* from = full.pixels.data() + (31 - (2 * i + parity)) * row;
                lines.insert(lines.end(), from, from + row);
            }
            EXPECT_LT(MeanDifference(Bits(got), lines.data(), lines.size()), 2.0);
        }
        Reader r(path, c.flags);
        ASSERT_EQ(r.opened, S_OK);
        const BitmapInfoHeader* got = r.Frame(c.ms);
        ASSERT_NE(got, nullptr);
        // Both kinds of line get the same offset, since the interpolated lines must take over the
        // colour of the kept field.
        const Picture want = FieldsPicture(c.frame, c.green, c.green);
        const Picture woven = FieldsPicture(c.frame, 60, 0);
        const double off = MeanDifference(Bits(got), want.pixels.data(), want.pixels.size());
        EXPECT_LT(off, 2.0);
        // The woven picture differs from the wanted one by 60 in one byte of three on half of the
        // lines, 10 on average. A frame that was only woven would pass neither limit.
        EXPECT_LT(off * 4, MeanDifference(Bits(got), woven.pixels.data(), woven.pixels.size()));
    }
}

TEST(QzvFrameTable, RepeatsResolveAndAudioIsFoundBySample) {
    CQZVFrameTable t;
    // Frame 1 repeats by size 0, frame 3 by the position and size of frame 2.
    t.video = {{100, 50}, {0, 0}, {200, 60}, {200, 60}};
    // An entry of size 0 takes the last real picture before it, here frame 0 at 100.
    EXPECT_EQ(t.VideoFrameTableEntry(1)->position, 100u);
    EXPECT_EQ(t.VideoFrameTableEntry(3)->position, 200u);
    // Indexes outside the table give nullptr, at the end as well as below zero.
    EXPECT_EQ(t.VideoFrameTableEntry(4), nullptr);
    EXPECT_EQ(t.VideoFrameTableEntry(-1), nullptr);
    CQZVFrameTable lead;  // a repeat with no picture before it
    lead.video = {{0, 0}, {100, 50}};
    // A repeat can only point back. With nothing before it there is no picture to show, even
    // though a real one follows.
    EXPECT_EQ(lead.VideoFrameTableEntry(0), nullptr);
    // The offsets are the stored positions, so the size-0 repeat keeps its 0 and is not resolved.
    // The last value is the end of the last frame, 200 + 60.
    EXPECT_EQ(t.Version0Offsets(), (std::vector<uint64_t>{100, 0, 200, 200, 260}));

    // Samples relative to the first chunk's start (here 5000); an entry's end belongs to the next.
    t.audio = {{150, 432, 5000, 100}, {300, 432, 5100, 100}};
    EXPECT_EQ(t.AudioFrameAtSample(0), 0);
    EXPECT_EQ(t.AudioFrameAtSample(99), 0);
    EXPECT_EQ(t.AudioFrameAtSample(100), 1);
    // The two entries cover samples 0 to 199, so 200 lies behind the last one and has no entry.
    EXPECT_EQ(t.AudioFrameAtSample(200), -1);
    EXPECT_EQ(t.AudioFrameAtSample(-1), -1);
    EXPECT_EQ(t.AudioLength(), 200);
}

// A file as a capture cut off before its close leaves it: counts 0, table
// position 16, the form and frames list never sized, no table.
std::string Interrupted(const std::string& whole) {
    QzvHeader h{};
    std::memcpy(&h, whole.data() + 40, sizeof h);
    const uint64_t zero = 0, sixteen = 16;
    // Everything from the first table on goes, which removes both tables, since they are the last
    // two chunks.
    std::string cut = whole.substr(0, h.tablePosition);
    cut.replace(8, 8, reinterpret_cast<const char*>(&zero), 8);
    // The data of the two header copies start at 40 and 168. In each, the table position is at
    // offset 8 and the number of video frames at 16.
    for (uint64_t header : {40u, 168u}) {
        cut.replace(header + 8, 8, reinterpret_cast<const char*>(&sixteen), 8);
        cut.replace(header + 16, 8, reinterpret_cast<const char*>(&zero), 8);
    }
    // Child 5 is the frames list, in a file that has an audio format chunk. The replacements
    // before kept the length, so its position in the whole file holds for the cut one too.
    cut.replace(ParseForm(whole).children[5].position + 8, 8, reinterpret_cast<const char*>(&zero), 8);
    return cut;
}

// The host's answers to the repair question, scripted; every question
// asked is recorded.
struct UserInterfaceScope {
    // The callback is shared by the whole program. Taking it back in the destructor keeps it from
    // pointing at a dead object when a fatal assertion leaves the test early.
    UserInterfaceScope() { SetQzvUserInterfaceCallback(&ui); }
    ~UserInterfaceScope() { SetQzvUserInterfaceCallback(nullptr); }
    video_export_test::FakeUserInterface ui;
};

TEST(QzvFile, ACutFileIsRepairedOnlyWithConsent) {
    const std::string whole = ReadAll(WriteFile("repair.qzv", Settings(32, 32, 80), 3));
    const std::string path = TempName("repair-cut.qzv");
    WriteAll(path, Interrupted(whole));
    {
        // Headless: read with the rebuilt table, the file untouched.
        Reader headless(path);
        // No callback is set yet, so nobody can be asked. The open still succeeds.
        EXPECT_EQ(headless.opened, S_OK);
    }
    EXPECT_EQ(ReadAll(path), Interrupted(whole));
    UserInterfaceScope scope;
    video_export_test::FakeUserInterface& ui = scope.ui;
    // The answers are used up in this order by the opens that ask a question. An open that cannot
    // ask leaves the next answer for the one after it.
    ui.answers = {S_FALSE, E_FAIL, S_OK};  // no, refuse, yes
    { Reader declined(path); EXPECT_EQ(declined.opened, S_OK); EXPECT_NE(declined.Frame(80), nullptr); }
    EXPECT_EQ(ReadAll(path), Interrupted(whole));
    { Reader refused(path); EXPECT_EQ(refused.opened, E_FAIL); }
    // A refusal makes the open itself fail, where a no only skips the repair. In both cases the
    // bytes stay the same.
    EXPECT_EQ(ReadAll(path), Interrupted(whole));
    // A host without questions counts as no.
    ui.offersQuestions = false;
    { Reader noQuestions(path); EXPECT_EQ(noQuestions.opened, S_OK); }
    EXPECT_EQ(ReadAll(path), Interrupted(whole));
    ui.offersQuestions = true;
    { Reader agreed(path); EXPECT_EQ(agreed.opened, S_OK); EXPECT_NE(agreed.Frame(80), nullptr); }
    // Three questions for the three scripted answers. The headless open and the one with a host
    // that offers no questions added none.
    EXPECT_EQ(ui.questions, std::vector<uint32_t>(3, video_export::kQuestionRepairQzvFile));
    // Each rebuild showed its progress, up to the end of the scanned frames.
    EXPECT_EQ(ui.progressTexts, std::vector<std::string>(4, kBuildingTableText));
    EXPECT_EQ(ui.progressOpen, 0);
    ASSERT_FALSE(ui.progressValues.empty());
    // The values of all four rebuilds stand one after the other, so only the first three, from the
    // first rebuild, are checked for rising order.
    EXPECT_TRUE(std::is_sorted(ui.progressValues.begin(), ui.progressValues.begin() + 3));
    EXPECT_LE(*std::max_element(ui.progressValues.begin(), ui.progressValues.end()), 1000);
    // Repaired: the same bytes the writer's close gives, and no further question.
    EXPECT_EQ(ReadAll(path), whole);
    { Reader again(path); EXPECT_EQ(again.opened, S_OK); }
    // The repaired file opens like one closed normally, so the count does not grow.
    EXPECT_EQ(ui.questions.size(), 3u);
}

// A capture still being written is read with the frames found so far,
// reported as a capture file and never repaired, whatever the answer.
TEST(QzvFile, AGrowingCaptureIsReadButNeverRepaired) {
    const std::string path = TempName("growing.qzv");
    CJpegVideoExport writer;
    ASSERT_EQ(writer.InitWriter(path, Settings(32, 32, 90)), S_OK);
    for (int n = 0; n < 3; ++n) {
        const Picture p = MakePicture(32, 32, n);
        ASSERT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), S_OK);
    }
    // Taken while the writer is still open, so this is what a second program would see of the
    // capture at this moment.
    const std::string before = ReadAll(path);
    {
        // The host could be asked, which gives the empty list of questions below its meaning: the
        // reader chose not to ask.
        UserInterfaceScope scope;
        Reader r(path);
        ASSERT_EQ(r.opened, S_OK);
        const StreamInfo info = r.Info();
        EXPECT_EQ(info.formatFlags & kFormatCaptureFile, kFormatCaptureFile);
        // Three frames of 40 ms were found, although the file has no table yet.
        EXPECT_EQ(info.durationMs, 120);
        EXPECT_NE(r.Frame(80), nullptr);
        EXPECT_TRUE(scope.ui.questions.empty());
    }
    EXPECT_EQ(ReadAll(path), before);
    // The close must still work after another reader has had the file open.
    ASSERT_EQ(writer.CloseWriter(), S_OK);
    Reader finished(path);
    ASSERT_EQ(finished.opened, S_OK);
    EXPECT_EQ(finished.Info().formatFlags & kFormatCaptureFile, 0u);
}

// Damaged copies of one written file: each opens with a usable table (the
// stored one, or one rebuilt from the frames) or is refused, and no read
// goes outside the file (ASan watches the buffers).
TEST(QzvFile, DamagedFilesGiveACleanErrorOrARebuiltTable) {
    constexpr int kFrames = 5;
    const std::string whole = ReadAll(WriteFile("whole.qzv", Settings(32, 32, 80), kFrames));
    QzvHeader h{};
    std::memcpy(&h, whole.data() + 40, sizeof h);
    // The first table has a 16-byte header and kFrames + 1 = 6 offsets of 8 bytes, so the QZLIST32
    // starts 64 bytes after the table position.
    const uint64_t list32 = h.tablePosition + 16 + 8 * (kFrames + 1);
    const ParsedChunk form = ParseForm(whole);
    // Video and audio alternate in the list, so child 4 is the third picture.
    const uint64_t frame2 = form.children[5].children[4].position;
    // Overwrites bytes in place, so all positions stay valid. The second header copy lies 128
    // bytes after the first; for header fields both are changed, so that the copies agree and
    // neither contradicts the other.
    const auto patched = [&](uint64_t at, const void* bytes, size_t size, bool bothHeaders = false) {
        std::string b = whole;
        b.replace(at, size, static_cast<const char*>(bytes), size);
        if (bothHeaders) b.replace(at + 128, size, static_cast<const char*>(bytes), size);
        return b;
    };
    // The second value is all ones. Added to a position it wraps past zero, so a check of the form
    // position + size <= length would pass by mistake.
    const uint64_t huge = uint64_t{1} << 40, wrap = ~uint64_t{0};
    const double noRate = std::nan("");
    // Replaces only the lower half of the first entry's 64-bit position. It sits behind 24 bytes
    // of list header and 8 of entry header and points almost 2 GB into a file of a few kilobytes.
    const uint32_t beyond = 0x7FFFFFF0;
    const std::string interrupted = Interrupted(whole);

    struct Case {
        const char* name;
        std::string bytes;
        HRESULT opened;
        int64_t frames;      // readable frames (duration / 40 ms)
        int unreadable;      // a frame that must fail, -1 for none
    };
    // The first case keeps 40 bytes of the third video chunk, its 16-byte header and 24 bytes of
    // data, so two whole frames with their audio remain. Damage to the header's count or to the
    // table leaves all five frames readable, because the frames themselves are intact and the
    // table can be rebuilt from them.
    const std::vector<Case> cases = {
        {"cut in the third frame", whole.substr(0, frame2 + 40), S_OK, 2, -1},
        {"cut inside the header", whole.substr(0, 100), E_FAIL, 0, -1},
        {"noise", std::string(4096, '\x5a'), E_FAIL, 0, -1},
        {"header claims 2^40 frames", patched(40 + 16, &huge, 8, true), S_OK, kFrames, -1},
        {"table list of wrapping size", patched(list32 + 8, &wrap, 8), S_OK, kFrames, -1},
        {"entry far beyond the file", patched(list32 + 24 + 8, &beyond, 4), S_OK, kFrames, -1},
        {"interrupted capture", interrupted, S_OK, kFrames, -1},
        {"frame rate NaN: length 0, no division", patched(40 + 40, &noRate, 8, true), S_OK, 0, -1},
        // With the stored table a damaged frame costs that frame alone.
        {"damaged frame id", patched(frame2, "QZJVXX64", 8), S_OK, kFrames, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempName("damaged.qzv");
        WriteAll(path, c.bytes);
        // Reading never repairs: the file's bytes stay as they were.
        struct Unchanged {
            const std::string& path;
            const std::string& bytes;
            // Runs at the end of each round, also after continue or a failed assertion. It is
            // declared before the reader and so is destroyed after it, which means the bytes are
            // compared once the reader has closed the file.
            ~Unchanged() { EXPECT_TRUE(ReadAll(path) == bytes); }
        } unchanged{path, c.bytes};
        Reader r(path);
        ASSERT_EQ(r.opened, c.opened);
        // A refused file has no length, frames or audio to check.
        if (c.opened != S_OK) continue;
        int64_t length = 0;
        EXPECT_EQ(r.stream->GetStreamTime(2, kTimeUnitMilliseconds, &length), S_OK);
        // The NaN case has a length of 0, so the loop below reads no frame, but its audio is still
        // checked.
        EXPECT_EQ(length, c.frames * 40);
        for (int n = 0; n < c.frames; ++n) {
            const BitmapInfoHeader* got = r.Frame(n * 40);
            // The stored table still gives the positions of the other frames, so one bad chunk
            // must not stop the reads after it.
            if (n == c.unreadable) {
                EXPECT_EQ(got, nullptr);
                continue;
            }
            ASSERT_NE(got, nullptr) << n;
            const Picture want = MakePicture(32, 32, n);
            EXPECT_LT(MeanDifference(Bits(got), want.pixels.data(), want.pixels.size()), 4.0) << n;
        }
        // Audio of the frames kept comes back exactly.
        std::vector<uint8_t> audio(1764 * 4);
        // The second audio chunk, samples 1764 to 3527. It is whole in all the files that open,
        // including the one cut in the third frame.
        EXPECT_EQ(GetQzvAudioBuffer(r.unknown, 1764, audio.data(), static_cast<int32_t>(audio.size())), S_OK);
        EXPECT_EQ(audio, Samples(1764, 1764));
    }
}

// A disk that fills for real: a forked writer under a file size limit
// fails an audio chunk half-way, and its close trims the last frame so the
// table fits, reporting the failure. The file keeps every frame before.
TEST(QzvFile, FullDiskTrimsTheFileSoItsTableFits) {
    // Made before the fork, because the folder name contains the process id and the child would
    // look in another place.
    const std::string path = TempName("full.qzv");
    // The size limit set below applies to the process that sets it, so it is set in a child and
    // the other tests keep writing freely.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends a process that writes beyond its file size limit. Ignored,
        // it lets the write fail with an error, which the writer can handle as it would a full
        // disk.
        std::signal(SIGXFSZ, SIG_IGN);
        // GoogleTest failures inside the child would not reach the parent, so each broken
        // expectation sets its own bit and the exit status carries them. Status 1 means that the
        // file could not be opened for writing.
        int bad = 0;
        CJpegVideoExport writer;
        if (writer.InitWriter(path, Settings(32, 32, 80)) != S_OK) _exit(1);
        for (int n = 0; n < 4; ++n) {
            const Picture p = MakePicture(32, 32, n);
            if (writer.WriteVideoFrame(&p.header, p.pixels.data()) != S_OK) bad |= 2;
            const auto samples = Samples(1764, static_cast<uint32_t>(n) * 1764);
            if (n == 3) {
                // Room for a few bytes of the chunk only, not for the table.
                const rlimit limit{static_cast<rlim_t>(fs::file_size(path) + 40), RLIM_INFINITY};
                // The audio chunk needs 32 + 7056 = 7088 bytes and only 40 are left, so the write
                // stops inside the chunk.
                setrlimit(RLIMIT_FSIZE, &limit);
                if (writer.WriteAudioBuffer(samples.data(), static_cast<uint32_t>(samples.size())) != QZV_E_WRITE_FAILED)
                    bad |= 4;
            } else if (writer.WriteAudioBuffer(samples.data(), static_cast<uint32_t>(samples.size())) != S_OK) {
                bad |= 8;
            }
        }
        // The close repairs the file but must still report the failure, so that the caller knows
        // something was lost.
        if (writer.CloseWriter() != E_FAIL) bad |= 16;
        // Leaves at once, without the exit handlers and static destructors the child inherited
        // from the test program.
        _exit(bad);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // A value other than 0 is the sum of the bits above. For example 20 means that both the audio
    // write (4) and the close (16) gave the wrong result.
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const std::string b = ReadAll(path);
    QzvHeader h{};
    std::memcpy(&h, b.data() + 40, sizeof h);
    EXPECT_EQ(h.videoFrames, 3u);  // the fourth frame gave its room to the table
    EXPECT_EQ(h.audioFrames, 3u);
    // The form ends exactly at the end of the file, so nothing of the half-written chunk is left
    // behind the table.
    EXPECT_EQ(ParseForm(b).size + 24, b.size());
    Reader r(path);
    ASSERT_EQ(r.opened, S_OK);
    for (int n = 0; n < 3; ++n) {
        const BitmapInfoHeader* got = r.Frame(n * 40);
        ASSERT_NE(got, nullptr);
        const Picture want = MakePicture(32, 32, n);
        EXPECT_LT(MeanDifference(Bits(got), want.pixels.data(), want.pixels.size()), 4.0);
    }
    std::vector<uint8_t> audio(3 * 1764 * 4);
    EXPECT_EQ(GetQzvAudioBuffer(r.unknown, 0, audio.data(), static_cast<int32_t>(audio.size())), S_OK);
    EXPECT_EQ(audio, Samples(3 * 1764, 0));
}

TEST(QzvFile, YuvFramesAreMarkedAndReadBackAsRgb) {
    // Grey planes (chroma at the middle): the pictures come back with R = G = B = Y.
    constexpr int w = 32, h = 16;
    const std::string path = TempName("yuv.qzv");
    CJpegVideoExport writer;
    ASSERT_EQ(writer.InitWriter(path, Settings(w, h, 100), kCompressionYV12), S_OK);
    // 768 bytes: 512 of luma, then two chroma planes of 128 bytes each. The value 128 means no
    // colour, and the loop below fills only the luma.
    std::vector<uint8_t> planes(w * h * 3 / 2, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) planes[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(40 + 4 * x + 2 * y);
    const img::MemJpegDibHeader header{40, w, h, 1, 12, kCompressionYV12, static_cast<uint32_t>(planes.size()), 0, 0, 0, 0};
    ASSERT_EQ(writer.WriteVideoFrame(&header, planes.data()), S_OK);
    ASSERT_EQ(writer.CloseWriter(), S_OK);
    // The format is noted in the header, so a reader can tell that the file was fed planar YUV.
    EXPECT_EQ(writer.Header().qzv_compression, kCompressionYV12);

    Reader r(path);
    ASSERT_EQ(r.opened, S_OK);
    const BitmapInfoHeader* got = r.Frame(0);
    ASSERT_NE(got, nullptr);
    double difference = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* px = Bits(got) + (h - 1 - y) * w * 3 + x * 3;  // bottom-up rows
            // Adds the distance of blue from the luma and of green from red. Both are near zero
            // only if the picture is grey with the right brightness.
            difference += std::abs(px[0] - planes[static_cast<size_t>(y * w + x)]) + std::abs(px[1] - px[2]);
        }
    EXPECT_LT(difference / (w * h), 2.0);
}

TEST(QzvFile, ScrambledFramesReadBack) {
    const std::string path = TempName("scrambled.qzv");
    CJpegVideoExport writer;
    // Set before the file is opened, because the header flags and the chunks in front of the
    // frames depend on it.
    writer.SetScrambled(true);
    ASSERT_EQ(writer.InitWriter(path, Settings(32, 32, 100, 0, 1)), S_OK);
    const Picture p = MakePicture(32, 32, 3);
    ASSERT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), S_OK);
    ASSERT_EQ(writer.CloseWriter(), S_OK);
    const std::string b = ReadAll(path);
    const ParsedChunk form = ParseForm(b);
    std::vector<std::string> ids;
    for (const ParsedChunk& c : form.children) ids.push_back(c.id);
    // Without audio the format chunk is missing, but scrambling adds QZRVPI64 in front of the
    // list, so the frames list is child 5 again. The first table also carries another id,
    // QZRVFT64.
    EXPECT_EQ(ids, (std::vector<std::string>{"QZJVH264", "QZJVHD64", "QZJVCO64", "QZJVPD64", "QZRVPI64", "QZLIST64",
                                             "QZRVFT64", "QZLIST32"}));
    // The flags are at offset 64 of the header, whose data start at 40.
    EXPECT_EQ(At<uint32_t>(b, 40 + 64), kFlagVideoOnly | kFlagScrambled);
    // The picture is not readable as stored: its JPEG start marker is scrambled.
    const uint64_t data = form.children[5].children[0].position + 16;
    // A JPEG picture starts with the bytes FF D8.
    EXPECT_NE(b.substr(data, 2), std::string("\xFF\xD8"));
    // The reader gets no extra parameter: what it needs to undo the scrambling comes from the file
    // and its own code.
    Reader r(path);
    ASSERT_EQ(r.opened, S_OK);
    const BitmapInfoHeader* got = r.Frame(0);
    ASSERT_NE(got, nullptr);
    EXPECT_LT(MeanDifference(Bits(got), p.pixels.data(), p.pixels.size()), 3.0);
}

TEST(QzvFile, FramesComeAsYv12OrYuy2WhenAskedFor) {
    const std::string path = WriteFile("layouts.qzv", Settings(32, 16, 100), 2, false);
    std::vector<uint8_t> rgb;
    {
        Reader r(path);
        const BitmapInfoHeader* got = r.Frame(40);
        ASSERT_NE(got, nullptr);
        // Copied because the bitmap must not be used after the reader is gone, and the reader ends
        // with this block.
        rgb.assign(Bits(got), Bits(got) + 32 * 16 * 3);
    }
    // Luma as the JPEG's own full-range equation gives it from the RGB picture.
    const auto luma = [&](int x, int y) {
        // Turns a row counted from the top into the bottom-up row of the RGB copy: y = 0 is memory
        // row 15.
        const uint8_t* px = &rgb[static_cast<size_t>((15 - y) * 32 * 3 + x * 3)];
        return 0.114 * px[0] + 0.587 * px[1] + 0.299 * px[2];
    };
    // Frame 1 opened for a layout: its header and bytes.
    const auto frameIn = [&path](const GUID& subtype, BitmapInfoHeader* header, size_t bytes) {
        IUnknown* object = CreateQzvStreamReader();
        // A cast instead of QueryInterface adds no reference, so the single Release below is
        // enough. It needs the returned pointer to be the IUnknown base of the stream face.
        auto* stream = static_cast<IQZVideoStream*>(object);
        // Stays empty if the open or the read fails. The callers test for that before they look at
        // the bytes.
        std::vector<uint8_t> copy;
        int64_t at = 40;
        BitmapInfoHeader* got = nullptr;
        if (stream->OpenStream(path.c_str(), subtype, 0) == S_OK &&
            stream->ReadFrame(kTimeUnitMilliseconds, &at, nullptr, &got, 0, 0) == S_OK) {
            *header = *got;
            copy.assign(Bits(got), Bits(got) + bytes);
        }
        stream->CloseStream();
        object->Release();
        return copy;
    };
    BitmapInfoHeader header{};
    const std::vector<uint8_t> planes = frameIn(MEDIASUBTYPE_YV12, &header, 32 * 16 * 3 / 2);
    ASSERT_FALSE(planes.empty());
    EXPECT_EQ(header.biCompression, kCompressionYV12);
    EXPECT_EQ(header.biBitCount, 12);
    double difference = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) difference += std::abs(planes[static_cast<size_t>(y * 32 + x)] - luma(x, y));
    // The luma is held against the picture the reader gives as RGB, not against the source, so the
    // loss of the JPEG step largely drops out of the comparison.
    EXPECT_LT(difference / (32 * 16), 2.0);

    const std::vector<uint8_t> packed = frameIn(MEDIASUBTYPE_YUY2, &header, 32 * 16 * 2);
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(header.biCompression, kCompressionYUY2);
    EXPECT_EQ(header.biBitCount, 16);
    // Row 5, pixels 6 and 7: the same luma, and the chroma of plane row 2.
    const uint8_t* pair = packed.data() + 5 * 64 + 6 * 2;
    // In YV12 the V plane comes before the U plane, each 16 x 8 = 128 bytes behind 512 bytes of
    // luma.
    const uint8_t* v = planes.data() + 32 * 16;
    const uint8_t* u = v + 16 * 8;
    EXPECT_EQ(pair[0], planes[5 * 32 + 6]);
    EXPECT_EQ(pair[2], planes[5 * 32 + 7]);
    // YUY2 stores a pair as Y, U, Y, V. Pixels 6 and 7 share chroma column 3, and row 5 uses
    // chroma row 5 / 2 = 2, as the planes have half the height.
    EXPECT_EQ(pair[1], u[2 * 16 + 3]);
    EXPECT_EQ(pair[3], v[2 * 16 + 3]);
}

// The samples of one file's audio from its first chunk on.
std::vector<uint8_t> AllAudio(const std::string& path) {
    Reader r(path);
    const int64_t length = QzvAudioTotalLengthSamples(r.unknown);
    std::vector<uint8_t> audio(static_cast<size_t>(std::max<int64_t>(length, 0)) * 4);
    if (length > 0) {
        EXPECT_EQ(GetQzvAudioBuffer(r.unknown, 0, audio.data(), static_cast<int32_t>(audio.size())), S_OK);
    }
    return audio;
}

// The level values of 16-bit stereo samples: per block of 128 frames and
// channel the maximum, or the minimum one step towards zero when larger.
std::vector<int16_t> ExpectedLevels(const std::vector<uint8_t>& pcm, size_t frames) {
    std::vector<int16_t> out;
    // Only whole blocks count. 7056 samples give 55 blocks, and the 16 samples left over give no
    // value.
    for (size_t block = 0; block + 128 <= frames; block += 128)
        for (int c = 0; c < 2; ++c) {
            int max = 0, min = 0;
            for (size_t f = block; f < block + 128; ++f) {
                int16_t v;
                // The 16-bit value of channel c within a 4-byte sample. Each block adds two
                // values, channel 0 and then channel 1.
                std::memcpy(&v, &pcm[f * 4 + static_cast<size_t>(c) * 2], 2);
                max = std::max(max, int(v));
                min = std::min(min, int(v));
            }
            // The step towards zero turns -32768 into -32767, so the negated value still fits 16
            // bits. For a maximum of 100 and a minimum of -101 both sides are 100, and the maximum
            // is taken.
            const int low = min < 0 ? min + 1 : 0;
            out.push_back(static_cast<int16_t>(std::abs(low) > std::abs(max) ? -low : max));
        }
    return out;
}
// The level file is read as a plain row of 16-bit values, without a header.
std::vector<int16_t> LevelFile(const std::string& path) {
    const std::string b = ReadAll(path);
    std::vector<int16_t> v(b.size() / 2);
    std::memcpy(v.data(), b.data(), v.size() * 2);
    return v;
}

TEST(QzvFile, SplitMovesTheAudioBeyondTheVideoExactly) {
    const std::string path = TempName("split.qzv");
    ::unlink(TempName("split_001.qzv").c_str());
    CJpegVideoExport writer;
    // Set before InitWriter, like the level sink, so that the measuring covers the audio from the
    // first sample on.
    writer.SetWriteLevelFile(true);
    video_export_test::FakeUserInterface meter;
    writer.SetLevelStatusSink(&meter);
    ASSERT_EQ(writer.InitWriter(path, Settings(32, 32, 80)), S_OK);
    // Runs on across the split, so the expected audio of both files together is one continuous
    // run.
    uint32_t sample = 0;
    const auto frame = [&](int n, uint32_t samples) {
        const Picture p = MakePicture(32, 32, n);
        ASSERT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), S_OK);
        const auto pcm = Samples(samples, sample);
        ASSERT_EQ(writer.WriteAudioBuffer(pcm.data(), static_cast<uint32_t>(pcm.size())), S_OK);
        sample += samples;
    };
    // The audio runs 10,000 samples beyond four frames (4 × 1764), in a
    // chunk that straddles the video's end.
    for (int n = 0; n < 3; ++n) frame(n, 1764);
    // This chunk starts at sample 5292 and ends at 17,056, while the four frames end at 7056. The
    // split has to cut inside it.
    frame(3, 1764 + 10000);
    ASSERT_EQ(writer.SplitNow(), S_OK);
    frame(4, 1764);
    ASSERT_EQ(writer.CloseWriter(), S_OK);
    ASSERT_EQ(writer.Files(), (std::vector<std::string>{path, TempName("split_001.qzv")}));

    QzvHeader first{}, second{};
    // The string ReadAll returns lives until the end of the full statement, so the copy is
    // finished before its bytes go away.
    std::memcpy(&first, ReadAll(path).data() + 40, sizeof first);
    const std::string nextBytes = ReadAll(TempName("split_001.qzv"));
    std::memcpy(&second, nextBytes.data() + 40, sizeof second);
    EXPECT_EQ(first.videoFrames, 4u);
    EXPECT_EQ(first.audioLength, 4 * 1764);
    EXPECT_EQ(second.videoFrames, 1u);
    // The 10,000 moved samples come first and the 1764 written after the split follow them.
    EXPECT_EQ(second.audioLength, 10000 + 1764);
    // The moved samples are the next file's first chunk, continuing the count.
    const ParsedChunk form = ParseForm(nextBytes);
    const ParsedChunk& firstChunk = form.children[5].children[0];
    EXPECT_EQ(firstChunk.id, "QZJVAF64");
    // The sample count goes on from the first file, 4 * 1764 = 7056, and does not start again at
    // 0. The start is 20 bytes into the audio chunk and the count 28.
    EXPECT_EQ(At<uint64_t>(nextBytes, firstChunk.position + 20), 4u * 1764);
    EXPECT_EQ(At<uint32_t>(nextBytes, firstChunk.position + 28), 10000u);
    // Together the files hold every sample once, in order.
    std::vector<uint8_t> joined = AllAudio(path);
    const std::vector<uint8_t> rest = AllAudio(TempName("split_001.qzv"));
    joined.insert(joined.end(), rest.begin(), rest.end());
    EXPECT_EQ(joined, Samples(sample, 0));
    // Each file's level file covers exactly its own audio.
    const auto all = Samples(sample, 0);
    EXPECT_EQ(LevelFile(TempName("split_qzv.H0")), ExpectedLevels(all, 4 * 1764));
    // 4 * 1764 * 4 is the byte at which the second file's audio starts. Its blocks of 128 are
    // counted from there, so they need not line up with those of the first file.
    EXPECT_EQ(LevelFile(TempName("split_001_qzv.H0")),
              ExpectedLevels(std::vector<uint8_t>(all.begin() + 4 * 1764 * 4, all.end()), 10000 + 1764));
    EXPECT_EQ(LevelFile(TempName("split_001_qzv.H0")).size(), (10000u + 1764u) / 128 * 2);
    // The meter saw a peak for every block measured, in both files.
    EXPECT_EQ(meter.messages.size(), (4u * 1764 + 10000) / 128 + (10000u + 1764) / 128);
}

// Captured frames by their clock numbers: lost frames repeat the picture
// before them, and frames lost at a split open the next file as copies of
// its first picture. The first frame of a write gets none.
TEST(QzvFile, LostCaptureFramesBecomeRepeatedEntries) {
    const std::string path = TempName("capture.qzv");
    ::unlink(TempName("capture_001.qzv").c_str());
    CJpegVideoExport writer;
    ASSERT_EQ(writer.InitWriter(path, Settings(32, 32, 100, 0, 1)), S_OK);
    // The picture shown is made from the clock number, so a frame read back tells which capture it
    // came from.
    const auto capture = [&](int64_t number) {
        const Picture p = MakePicture(32, 32, static_cast<int>(number));
        ASSERT_EQ(writer.WriteVideoFrameAt(number, &p.header, p.pixels.data()), S_OK);
    };
    capture(5);  // late first frame: no copies
    capture(6);
    capture(9);  // 7 and 8 lost
    // The last number, 9, must survive the split. Otherwise the gap up to 12 would not be noticed.
    ASSERT_EQ(writer.SplitNow(), S_OK);
    capture(12);  // 10 and 11 lost at the split
    capture(13);
    ASSERT_EQ(writer.CloseWriter(), S_OK);

    const std::vector<std::pair<std::string, std::vector<int>>> files = {
        {path, {5, 6, 6, 6, 9}}, {TempName("capture_001.qzv"), {12, 12, 12, 13}}};
    for (const auto& [file, shown] : files) {
        SCOPED_TRACE(file);
        Reader r(file);
        ASSERT_EQ(r.opened, S_OK);
        int64_t length = 0;
        ASSERT_EQ(r.stream->GetStreamTime(2, kTimeUnitMilliseconds, &length), S_OK);
        // Repeated entries count as full frames, so five entries last 200 ms and four last 160 ms.
        EXPECT_EQ(length, static_cast<int64_t>(shown.size()) * 40);
        for (size_t k = 0; k < shown.size(); ++k) {
            const BitmapInfoHeader* got = r.Frame(static_cast<int64_t>(k) * 40);
            ASSERT_NE(got, nullptr);
            // Nearer to its own picture than to the neighbours on the clock.
            const auto off = [&](int number) {
                const Picture p = MakePicture(32, 32, number);
                return MeanDifference(Bits(got), p.pixels.data(), p.pixels.size());
            };
            // Compared with the neighbours and not only with a limit, because neighbouring
            // pictures are alike and a repeat could show the one next to the right one.
            EXPECT_LT(off(shown[k]), off(shown[k] - 1)) << k;
            EXPECT_LT(off(shown[k]), off(shown[k] + 1)) << k;
            EXPECT_LT(off(shown[k]), 4.0) << k;
        }
    }
}

TEST(QzvFile, FilesSplitAtTheSizeLimitKeepEveryFrame) {
    const std::string path = TempName("limit.qzv");
    for (const char* old : {"limit_002.qzv", "limit_003.qzv"}) ::unlink(TempName(old).c_str());
    WriteAll(TempName("limit_001.qzv"), "a stale file of the next name is replaced");
    CJpegVideoExport writer;
    ASSERT_EQ(writer.InitWriter(path, Settings(32, 32, 80)), S_OK);
    // One audio chunk of 7088 bytes already exceeds this limit, so eight frames with audio are
    // spread over several files.
    writer.SetSplitSize(6000);
    for (int n = 0; n < 8; ++n) {
        const Picture p = MakePicture(32, 32, n);
        ASSERT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), S_OK);
        const auto pcm = Samples(1764, static_cast<uint32_t>(n) * 1764);
        ASSERT_EQ(writer.WriteAudioBuffer(pcm.data(), static_cast<uint32_t>(pcm.size())), S_OK);
    }
    ASSERT_EQ(writer.CloseWriter(), S_OK);
    ASSERT_GT(writer.Files().size(), 1u);
    // Runs on from file to file. A frame lost or doubled at a split would shift all pictures after
    // it and change the final count.
    int frame = 0;
    std::vector<uint8_t> joined;
    for (const std::string& file : writer.Files()) {
        SCOPED_TRACE(file);
        Reader r(file);
        ASSERT_EQ(r.opened, S_OK);
        int64_t length = 0;
        ASSERT_EQ(r.stream->GetStreamTime(2, kTimeUnitMilliseconds, &length), S_OK);
        for (int64_t ms = 0; ms < length; ms += 40, ++frame) {
            const BitmapInfoHeader* got = r.Frame(ms);
            ASSERT_NE(got, nullptr);
            const Picture want = MakePicture(32, 32, frame);
            EXPECT_LT(MeanDifference(Bits(got), want.pixels.data(), want.pixels.size()), 4.0) << frame;
        }
        const std::vector<uint8_t> audio = AllAudio(file);
        joined.insert(joined.end(), audio.begin(), audio.end());
    }
    EXPECT_EQ(frame, 8);
    // The files were read one by one and joined, so this also shows that no sample was lost,
    // doubled or moved out of order at a split.
    EXPECT_EQ(joined, Samples(8 * 1764, 0));
    EXPECT_EQ(writer.Files()[1], TempName("limit_001.qzv"));
    // The export reads the same list back from the splitter.
    uint32_t count = 0;
    ASSERT_EQ(writer.Splitter().GetFileCount(&count), S_OK);
    ASSERT_EQ(count, writer.Files().size());
    for (uint32_t k = 0; k < count; ++k) {
        char name[4096];
        // Carries the size of the buffer in. It is set again for each file because the call can
        // change it.
        uint32_t length = sizeof name;
        uint64_t value = 0;
        ASSERT_EQ(writer.Splitter().GetFileInfo(k, &value, name, &length), S_OK);
        EXPECT_EQ(name, writer.Files()[k]);
    }
}

// Tables of split files written at the close give the same files as tables
// written at each split; until then the files read as captures in progress.
TEST(QzvFile, SplitTablesCanWaitForTheClose) {
    const auto write = [](const std::string& name, bool defer, const std::function<void(CJpegVideoExport&)>& before) {
        // Files left by an earlier run would change the names chosen at the split, and the two
        // runs are compared file by file.
        for (const char* suffix : {"_001", "_002"}) ::unlink(TempName(name + suffix + ".qzv").c_str());
        CJpegVideoExport writer;
        writer.SetDeferSplitTables(defer);
        EXPECT_EQ(writer.InitWriter(TempName(name + ".qzv"), Settings(32, 32, 80)), S_OK);
        for (int n = 0; n < 6; ++n) {
            const Picture p = MakePicture(32, 32, n);
            EXPECT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), S_OK);
            // Each chunk holds 100 samples more than the one before, so the audio runs ahead of
            // the video and the splits have to move samples. That is the harder case for a table
            // written later.
            const auto pcm = Samples(1764 + 100 * static_cast<uint32_t>(n), 0);
            EXPECT_EQ(writer.WriteAudioBuffer(pcm.data(), static_cast<uint32_t>(pcm.size())), S_OK);
            // Splits after the second and the fourth frame, which gives three files of two frames
            // each.
            if (n == 1 || n == 3) {
                EXPECT_EQ(writer.SplitNow(), S_OK);
            }
        }
        // Called with the last file still open and the earlier ones split off, the only moment at
        // which waiting tables can be seen.
        before(writer);
        EXPECT_EQ(writer.CloseWriter(), S_OK);
        return writer.Files();
    };
    const auto direct = write("direct", false, [](CJpegVideoExport&) {});
    const auto waited = write("waited", true, [](CJpegVideoExport&) {
        Reader r(TempName("waited.qzv"));
        ASSERT_EQ(r.opened, S_OK);
        EXPECT_EQ(r.Info().formatFlags & kFormatCaptureFile, kFormatCaptureFile);
        QzvHeader header{};
        std::memcpy(&header, ReadAll(TempName("waited.qzv")).data() + 40, sizeof header);
        // The first file was left behind by the split, yet its header still has the marker of an
        // unfinished file, because its table waits for the close.
        EXPECT_EQ(header.tablePosition, kUnfinishedTablePosition);
    });
    ASSERT_EQ(direct.size(), 3u);
    ASSERT_EQ(waited.size(), 3u);
    // Compared byte for byte, so waiting may change when the tables are written but nothing in
    // them.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(ReadAll(waited[k]), ReadAll(direct[k])) << k;
    Reader finished(waited[0]);
    ASSERT_EQ(finished.opened, S_OK);
    EXPECT_EQ(finished.Info().formatFlags & kFormatCaptureFile, 0u);
}

// Without audio between them, split files stay within the limit.
TEST(QzvFile, SplitFilesStayWithinTheLimit) {
    const std::string path = TempName("cap.qzv");
    CJpegVideoExport writer;
    ASSERT_EQ(writer.InitWriter(path, Settings(32, 32, 80, 0, 1)), S_OK);
    writer.SetSplitSize(5000);
    for (int n = 0; n < 12; ++n) {
        const Picture p = MakePicture(32, 32, n);
        ASSERT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), S_OK);
    }
    ASSERT_EQ(writer.CloseWriter(), S_OK);
    ASSERT_GT(writer.Files().size(), 2u);
    uint64_t frames = 0;
    for (const std::string& file : writer.Files()) {
        SCOPED_TRACE(file);
        // The size on disk includes both tables, so the writer has to keep room for them when it
        // decides to split.
        EXPECT_LE(fs::file_size(file), 5000u);
        QzvHeader header{};
        std::memcpy(&header, ReadAll(file).data() + 40, sizeof header);
        frames += header.videoFrames;
    }
    // Each header counts only its own frames, so the sum shows that none were dropped to stay
    // below the limit.
    EXPECT_EQ(frames, 12u);
}

TEST(QzvFile, WriterRefusesWhatItCannotWrite) {
    CJpegVideoExport writer;
    const Picture p = MakePicture(64, 48, 0);
    EXPECT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), QZV_E_NOT_WRITING);
    EXPECT_EQ(writer.CloseWriter(), QZV_E_NOT_WRITING);
    QzvExportSettings bad = Settings(64, 48, 75);
    bad.frameRate = 0.0;
    EXPECT_EQ(writer.InitWriter(TempName("bad.qzv"), bad), E_INVALIDARG);
    // The same object can be opened after a refused InitWriter.
    ASSERT_EQ(writer.InitWriter(TempName("sizes.qzv"), Settings(64, 48, 75)), S_OK);
    const Picture wrong = MakePicture(32, 48, 0);
    EXPECT_EQ(writer.WriteVideoFrame(&wrong.header, wrong.pixels.data()), E_INVALIDARG);
    const auto samples = Samples(3, 0);
    // A stereo 16-bit sample takes 4 bytes, so 5 bytes would cut one in two.
    EXPECT_EQ(writer.WriteAudioBuffer(samples.data(), 5), E_INVALIDARG);  // not whole blocks
    // The caller's header stays as it was, even for a top-down frame.
    img::MemJpegDibHeader topDown = p.header;
    // A negative height marks a top-down bitmap. The writer has to turn the rows without changing
    // the header it was given.
    topDown.height = -48;
    const img::MemJpegDibHeader before = topDown;
    EXPECT_EQ(writer.WriteVideoFrame(&topDown, p.pixels.data()), S_OK);
    EXPECT_EQ(std::memcmp(&before, &topDown, sizeof before), 0);
    EXPECT_EQ(writer.CloseWriter(), S_OK);
}

TEST(QzvFile, NamesOfCompanionAndSplitFiles) {
    EXPECT_EQ(MakeChannelDataFileName("/v/clip.qzv"), "/v/clip_qzv.H0");
    // The extension is matched whatever its case and written back in lower case, while the title
    // keeps its own.
    EXPECT_EQ(MakeChannelDataFileName("/v/Clip.QZV"), "/v/Clip_qzv.H0");
    EXPECT_EQ(GetNextFileName("/v/clip.qzv"), "/v/clip_001.qzv");
    EXPECT_EQ(GetNextFileName("/v/clip_001.qzv"), "/v/clip_002.qzv");
    // The number is at least three digits wide and grows to four. The result no longer counts as
    // numbered, so the next name starts a new suffix.
    EXPECT_EQ(GetNextFileName("/v/clip_999.qzv"), "/v/clip_1000.qzv");
    EXPECT_EQ(GetNextFileName("/v/clip_1000.qzv"), "/v/clip_1000_001.qzv");
    // A dot in a folder name does not begin an extension, so the number goes to the end of the
    // whole path.
    EXPECT_EQ(GetNextFileName("/v.d/clip"), "/v.d/clip_001");
    // A name is never a format: "%" stays as it is.
    EXPECT_EQ(GetNextFileName("/v/a%s%d_%n.qzv"), "/v/a%s%d_%n_001.qzv");
    EXPECT_EQ(MakeChannelDataFileName("/v/50%.qzv"), "/v/50%_qzv.H0");
}

TEST(QzvFile, NumberedNamesSkipOrReplaceFilesOnDisk) {
    const std::string dir = TempName("numbered");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto touch = [&](const std::string& name) { std::ofstream(dir + "/" + name) << "x"; };
    std::string path;
    EXPECT_EQ(MakeNumberedFileName(nullptr, false), E_POINTER);

    path = dir + "/a%d.qzv";
    touch("a%d_001.qzv");
    // With false, existing files are kept and their numbers skipped: 001 is there, so 002 is
    // chosen.
    EXPECT_EQ(MakeNumberedFileName(&path, false), S_OK);
    EXPECT_EQ(path, dir + "/a%d_002.qzv");
    EXPECT_TRUE(fs::exists(dir + "/a%d_001.qzv"));

    path = dir + "/a%d.qzv";
    // With true, an existing file of the next name is deleted and its number used. Only the name
    // is made free; no new file is created.
    EXPECT_EQ(MakeNumberedFileName(&path, true), S_OK);
    EXPECT_EQ(path, dir + "/a%d_001.qzv");
    EXPECT_FALSE(fs::exists(path));

    // The numbering goes on from a suffix; what cannot be deleted is skipped.
    fs::create_directories(dir + "/b_006.qzv/inside");
    path = dir + "/b_005.qzv";
    // b_006.qzv is a folder with something in it, which cannot be removed like a file. The search
    // goes on to 007 and does not fail.
    EXPECT_EQ(MakeNumberedFileName(&path, true), S_OK);
    EXPECT_EQ(path, dir + "/b_007.qzv");
    path = dir + "/_005.qzv";  // a title no longer than the suffix has no number
    EXPECT_EQ(MakeNumberedFileName(&path, false), S_OK);
    EXPECT_EQ(path, dir + "/_005_001.qzv");

    // Every number taken: a failure that names the last try.
    for (int n = 1; n <= 1000; ++n) {
        char name[32];
        // Gives c_001 to c_999 and then c_1000, the same pattern the function tries.
        std::snprintf(name, sizeof name, "c_%.3d.qzv", n);
        touch(name);
    }
    path = dir + "/c.qzv";
    // Even on failure the path is changed, to the last name tried.
    EXPECT_EQ(MakeNumberedFileName(&path, false), E_FAIL);
    EXPECT_EQ(path, dir + "/c_1000.qzv");
    path = dir + "/c_1000.qzv";  // four digits are no suffix
    EXPECT_EQ(MakeNumberedFileName(&path, false), S_OK);
    EXPECT_EQ(path, dir + "/c_1000_001.qzv");
    fs::remove_all(dir);
}

// The picture as packed YUV (full-range YCbCr as JPEG keeps it), top row first.
Picture ToYuy2(const Picture& rgb) {
    const int w = rgb.header.width, h = rgb.header.height;
    const int row = (w * 3 + 3) & ~3;
    Picture p;
    p.header = {40, w, h, 1, 16, kCompressionYUY2, static_cast<uint32_t>(w * 2 * h), 0, 0, 0, 0};
    p.pixels.resize(static_cast<size_t>(w * 2 * h));
    const auto clamp = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; x += 2) {
            double cb = 0, cr = 0;
            for (int k = 0; k < 2; ++k) {
                // The source is bottom-up and the result top-down, so row y comes from memory row
                // h - 1 - y.
                const uint8_t* px = &rgb.pixels[static_cast<size_t>((h - 1 - y) * row + (x + k) * 3)];
                const double b = px[0], g = px[1], r = px[2];
                p.pixels[static_cast<size_t>(y * w * 2 + (x + k) * 2)] = clamp(0.299 * r + 0.587 * g + 0.114 * b);
                // Summed over both pixels and halved below. The three factors add up to 0, so a
                // grey pixel gives exactly 128.
                cb += 128 - 0.168736 * r - 0.331264 * g + 0.5 * b;
                cr += 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
            }
            // The four bytes of a pair are Y, Cb, Y, Cr. The two luma bytes at 0 and 2 were stored
            // in the loop above.
            p.pixels[static_cast<size_t>(y * w * 2 + x * 2 + 1)] = clamp(cb / 2);
            p.pixels[static_cast<size_t>(y * w * 2 + x * 2 + 3)] = clamp(cr / 2);
        }
    return p;
}

// Frames and fields given as packed YUV come back as the RGB pictures they
// were made from, as close as from RGB frames (JPEG at quality 100).
TEST(QzvFile, PackedYuvFramesAndFieldsMatchTheirRgbPictures) {
    for (uint32_t fieldMode : {0u, 1u, 2u}) {
        SCOPED_TRACE(fieldMode);
        const std::string yuvPath = TempName("yuy2-" + std::to_string(fieldMode) + ".qzv");
        CJpegVideoExport writer;
        ASSERT_EQ(writer.InitWriter(yuvPath, Settings(64, 48, 100, fieldMode, 1), kCompressionYUY2), S_OK);
        for (int n = 0; n < 3; ++n) {
            Picture p = ToYuy2(MakePicture(64, 48, n));
            if (n == 1) p.header.height = -48;  // the sign means nothing for YUV
            const img::MemJpegDibHeader before = p.header;
            ASSERT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), S_OK);
            // The writer must leave the caller's header alone, also for the frame with the
            // negative height.
            EXPECT_EQ(std::memcmp(&before, &p.header, sizeof before), 0);
        }
        // Packed frames are recorded as YV12, so the header names the layout that is kept and not
        // the one that was handed in.
        EXPECT_EQ(writer.Header().qzv_compression, kCompressionYV12);
        QzvHeader onDisk{};
        // Read while the writer is open, to show that the header on disk changes with the frame
        // and does not wait for the close.
        std::memcpy(&onDisk, ReadAll(yuvPath).data() + 40, sizeof onDisk);
        EXPECT_EQ(onDisk.qzv_compression, kCompressionYV12);
        // An RGB frame then switches the file's format, its headers at once.
        const Picture rgbFrame = MakePicture(64, 48, 3);
        ASSERT_EQ(writer.WriteVideoFrame(&rgbFrame.header, rgbFrame.pixels.data()), S_OK);
        std::memcpy(&onDisk, ReadAll(yuvPath).data() + 40, sizeof onDisk);
        EXPECT_EQ(onDisk.qzv_compression, 0u);
        // Only the answer matters here, so the buffer is the RGB one. It is larger than the 4608
        // bytes the planar header asks for.
        Picture planar = rgbFrame;
        planar.header.compression = kCompressionYV12;
        planar.header.bit_count = 12;
        planar.header.size_image = 64 * 48 * 3 / 2;
        // Planar frames are taken only without fields. In mode 0 this adds a fifth frame, which
        // the comparison of frames 0 to 3 below leaves out.
        EXPECT_EQ(writer.WriteVideoFrame(&planar.header, planar.pixels.data()), fieldMode == 0 ? S_OK : E_INVALIDARG);
        ASSERT_EQ(writer.CloseWriter(), S_OK);
        // The same pictures written from RGB with the same settings show how much JPEG alone
        // loses.
        const std::string rgbPath = WriteFile("rgb-" + std::to_string(fieldMode) + ".qzv", Settings(64, 48, 100, fieldMode, 1), 4, false);
        Reader yuv(yuvPath), rgb(rgbPath);
        ASSERT_EQ(yuv.opened, S_OK);
        ASSERT_EQ(rgb.opened, S_OK);
        for (int n = 0; n < 4; ++n) {
            const Picture want = MakePicture(64, 48, n);
            const BitmapInfoHeader* fromRgb = rgb.Frame(n * 40);
            ASSERT_NE(fromRgb, nullptr);
            const double rgbLoss = MeanDifference(Bits(fromRgb), want.pixels.data(), want.pixels.size());
            const BitmapInfoHeader* fromYuv = yuv.Frame(n * 40);
            ASSERT_NE(fromYuv, nullptr);
            // Neighbouring lines of the picture differ by 4 in green only, which is 4 / 3 on
            // average over the three bytes. A mix-up of fields therefore shows against the limit
            // of 1.0.
            const double yuvLoss = MeanDifference(Bits(fromYuv), want.pixels.data(), want.pixels.size());
            // Lines of the wrong field would cost 1.3 more (frame 3's colours wrap, so JPEG loses more there).
            EXPECT_LT(yuvLoss, n < 3 ? 1.0 : 2.5) << n;
            EXPECT_LT(yuvLoss, rgbLoss + 0.5) << n;
        }
    }
    CJpegVideoExport writer;
    // The same rule already holds at the open: a writer with fields refuses planar input before
    // any frame.
    EXPECT_EQ(writer.InitWriter(TempName("yv12-fields.qzv"), Settings(64, 48, 100, 1), kCompressionYV12), E_INVALIDARG);
}

TEST(QzvWriterUnits, PositionsFramesAndSamples) {
    struct Row {
        int unit;
        int64_t position;
        double rate;
        int64_t frames;
    };
    // Unit 3 counts 10,000 per second.
    for (const Row& r : std::vector<Row>{{kPosUnitSeconds, 2, 25.0, 50},
                                         {kPosUnitMillis, 1000, 25.0, 25},
                                         {kPosUnitMillis, 1019, 25.0, 25},
                                         {kPosUnitMillis, 1020, 25.0, 26},
                                         {kPosUnitTenThousandths, 10000, 25.0, 25},
                                         {kPosUnitMillis, 1000, 29.97, 30},
                                         {kPosUnitFrames, 77, 25.0, 77},
                                         {kPosUnitFrameNumber, -3, 0.0, -3},
                                         {9, 1000, 25.0, 0},
                                         {kPosUnitMillis, 1000, 0.5, 0},
                                         {kPosUnitMillis, 1000, std::nan(""), 0},
                                         {kPosUnitSeconds, INT64_MAX / 2, 100.0, INT64_MAX}}) {
        SCOPED_TRACE(testing::Message() << r.unit << " " << r.position << " " << r.rate);
        // 1019 ms at 25 frames a second is 25.475 and gives 25, while 1020 ms is 25.5 and gives
        // 26. An unknown unit or an unusable rate gives 0, too large a result stops at INT64_MAX,
        // and positions that are already frames pass unchanged whatever the rate.
        EXPECT_EQ(PosToFrames(r.unit, r.position, r.rate, kRoundNearest), r.frames);
    }
    EXPECT_EQ(FramesToPos(kPosUnitMillis, 26, 25.0), 1040);
    // One frame at 25 a second lasts 1/25 s, which is 400 of the 10,000 parts.
    EXPECT_EQ(FramesToPos(kPosUnitTenThousandths, 1, 25.0), 400);
    EXPECT_EQ(FramesToPos(kPosUnitSeconds, 50, 25.0), 2);
    EXPECT_EQ(FramesToPos(kPosUnitFrames, 7, 0.0), 7);
    EXPECT_EQ(FramesToPos(kPosUnitMillis, 7, 0.0), 0);
    EXPECT_EQ(FramesToSamples(25, 25.0, 44100, kRoundDown), 44100);
    EXPECT_EQ(FramesToSamples(1, 30.0, 44100, kRoundDown), 1470);
    // 48000 / 29.97 is about 1601.6, and rounding down gives 1601.
    EXPECT_EQ(FramesToSamples(1, 29.97, 48000, kRoundDown), 1601);
    // A rate of zero gives 0 samples and no division by it.
    EXPECT_EQ(FramesToSamples(1, 0.0, 48000, kRoundDown), 0);
    EXPECT_EQ(FramesToSamples(1, 25.0, 0, kRoundDown), 0);
}

// Settings for an export: from a source header, from the dialog (headless:
// Cancel), the module's description by request mask.
struct ScriptedDialog final : IQzvWriterSettingsDialog {
    // Changes only the width, so any other setting seen later came from the writer itself. The
    // state is copied, which lets the test look at it after the call.
    int Run(QzvExportSettings* settings, const QzvSettingsDialogState& state) override {
        shown = state;
        settings->width = static_cast<uint32_t>(width);
        return answer;
    }
    int answer = 2;
    int width = 0;
    QzvSettingsDialogState shown{};
};

TEST(QzvWriterControl, SettingsComeFromASourceOrTheDialog) {
    CJpegVideoExport writer;
    // The same missing dialog is answered differently by the two calls: SetSource reports a cancel
    // as an error code, ShowSettingsDialog as S_FALSE.
    EXPECT_EQ(writer.SetSource(nullptr), QZV_E_CANCELLED);  // no dialog: Cancel
    EXPECT_EQ(writer.ShowSettingsDialog(nullptr), S_FALSE);
    QzvHeader source{};
    source.qzv_width = 720;
    source.qzv_height = 576;
    source.frameRate = 50.0;
    source.quality = 90;
    source.flags = kFlagVideoOnly | kFlagFieldsOddFirst;
    ASSERT_EQ(writer.SetSource(&source), S_OK);
    EXPECT_EQ(writer.Settings().width, 720u);
    EXPECT_EQ(writer.Settings().frameRate, 50.0);
    EXPECT_EQ(writer.Settings().quality, 90u);
    // The source is marked as having fields, but the field mode is not taken over. The video-only
    // flag is, as audio mode 1.
    EXPECT_EQ(writer.Settings().fieldMode, 0u);
    EXPECT_EQ(writer.Settings().audioMode, 1u);
    // Not worked out from the size, since 720 / 576 would be 1.25.
    EXPECT_EQ(writer.Settings().aspectRatio, 4.0 / 3.0);
    source.qzv_width = 10;
    EXPECT_EQ(writer.SetSource(&source), E_INVALIDARG);
    // A refused source leaves the settings from before untouched.
    EXPECT_EQ(writer.Settings().width, 720u);

    ScriptedDialog dialog;
    SetQzvWriterSettingsDialog(&dialog);
    dialog.answer = 1;
    dialog.width = 320;
    QzvSettingsDialogState state;
    state.Set(kQzvStateJitterCorrection, kQzvControlEnabled);
    state.Set(kQzvStateInterlace, kQzvControlHidden);
    EXPECT_EQ(writer.ShowSettingsDialog(&state), S_OK);
    EXPECT_EQ(writer.Settings().width, 320u);
    EXPECT_EQ(dialog.shown.Get(kQzvStateJitterCorrection), kQzvControlEnabled);
    EXPECT_EQ(dialog.shown.Get(kQzvStateInterlace), kQzvControlHidden);
    // Was not set in the state, so it stays hidden.
    EXPECT_EQ(dialog.shown.Get(kQzvStateAudioEncoder), kQzvControlHidden);
    state.size = 24;  // not a state record: the default hides the optional parts
    dialog.width = 640;
    EXPECT_EQ(writer.SetSource(nullptr), S_OK);
    EXPECT_EQ(dialog.shown.Get(kQzvStateJitterCorrection), kQzvControlHidden);
    EXPECT_EQ(dialog.shown.Get(kQzvStateDriftCorrection), kQzvControlHidden);
    EXPECT_EQ(dialog.shown.Get(kQzvStateInterlace), kQzvControlEnabled);
    EXPECT_EQ(writer.Settings().width, 640u);
    // 330 / 4 is 82.5. The dialog's answer goes through the same checks as other settings, so
    // agreeing to it does not make the size valid.
    dialog.width = 330;  // not a multiple of 4
    EXPECT_EQ(writer.ShowSettingsDialog(nullptr), E_FAIL);
    dialog.answer = 7;
    EXPECT_EQ(writer.SetSource(nullptr), E_FAIL);
    // Neither the bad width nor the unknown answer 7 has changed the settings: 640 is from the
    // last dialog that was accepted.
    EXPECT_EQ(writer.Settings().width, 640u);
    // The dialog object ends with this test, so the writer's pointer to it has to go first.
    SetQzvWriterSettingsDialog(nullptr);

    const std::string path = TempName("control.qzv");
    ASSERT_EQ(writer.InitWriter(path), S_OK);
    // Settings are locked while a file is open, because its header and frame size already depend
    // on them.
    EXPECT_EQ(writer.SetSource(&source), E_FAIL);
    EXPECT_EQ(writer.SetSettings(Settings(64, 48, 75)), E_FAIL);
    // The width is from the dialog and the height of 576 still from the source header.
    const Picture p = MakePicture(640, 576, 0);
    EXPECT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), S_OK);
    EXPECT_EQ(writer.CloseWriter(), S_OK);
    EXPECT_EQ(writer.SetSettings(Settings(62, 48, 75)), E_FAIL);

    EXPECT_EQ(IsColorFormatSupported(MEDIASUBTYPE_YUY2), S_OK);
    EXPECT_EQ(IsColorFormatSupported(MEDIASUBTYPE_RGB24), S_OK);
    EXPECT_EQ(IsColorFormatSupported(MEDIASUBTYPE_RGB32), S_FALSE);
}

TEST(QzvWriterControl, StatusExchangesTheSettingsRecordAndPauses) {
    CJpegVideoExport writer;
    uint32_t descriptor[2] = {0, 7};
    // A null record asks for the size only. The descriptor is {size, reserved}, and the 7 put in
    // before must be overwritten with 0.
    ASSERT_EQ(writer.GetStatus(nullptr, descriptor, 0), S_OK);
    EXPECT_EQ(descriptor[0], 136u);
    EXPECT_EQ(descriptor[1], 0u);
    QzvExportSettings record{};
    EXPECT_EQ(writer.GetStatus(&record, descriptor, -1), E_FAIL);
    ASSERT_EQ(writer.GetStatus(&record, descriptor, 0), S_OK);
    EXPECT_EQ(record.width, 640u);
    descriptor[1] = 1;
    EXPECT_EQ(writer.GetStatus(&record, descriptor, 0), E_INVALIDARG);

    record.width = 720;
    record.height = 576;
    // The arguments after the record are its size, the reserved word and the flags. A reserved
    // word of 1 and a wrong size are both refused as invalid arguments.
    EXPECT_EQ(writer.SetStatus(&record, 136, 1, 0), E_INVALIDARG);
    EXPECT_EQ(writer.SetStatus(&record, 120, 0, 0), E_INVALIDARG);
    ASSERT_EQ(writer.SetStatus(&record, 136, 0, 0), S_OK);
    EXPECT_EQ(writer.Settings().width, 720u);
    record.frameRate = 0;
    // Here the call itself is well formed and the content is bad, so the answer is E_FAIL and not
    // E_INVALIDARG.
    EXPECT_EQ(writer.SetStatus(&record, 136, 0, 0), E_FAIL);
    ASSERT_EQ(writer.SetStatus(nullptr, 0, 0, kStatusResetSettings), S_OK);
    EXPECT_EQ(writer.Settings().width, 640u);

    // The two values differ only in the lowest bit, which tells pause from resume.
    const uint32_t pause = 0x101, resume = 0x100;
    // The value must come with its full size of 4 bytes.
    EXPECT_EQ(writer.SetStatus(&pause, 2, 0, kStatusPauseValue), E_FAIL);
    ASSERT_EQ(writer.SetStatus(&pause, 4, 0, kStatusPauseValue), S_OK);
    EXPECT_TRUE(writer.IsPaused());
    ASSERT_EQ(writer.SetStatus(&resume, 4, 0, kStatusPauseValue), S_OK);
    EXPECT_FALSE(writer.IsPaused());
}

TEST(QzvWriterControl, SingleSettingsAreCheckedReadAndStored) {
    CJpegVideoExport writer;
    QzvSettingExchange x;
    // A request joins one setting class and one action. The class comes back in the record.
    ASSERT_EQ(writer.GetSettings(&x, kSettingSize | kSettingRead), S_OK);
    EXPECT_EQ(x.settingClass, kSettingSize);
    EXPECT_EQ(x.value1, 640);
    EXPECT_EQ(x.value2, 480);
    struct Case {
        uint32_t request;
        int32_t value1, value2;
        double number;
        HRESULT result;
    };
    // The cases run in this order on one writer. Stored values stay, and the refused ones, such as
    // 722 (not a multiple of 4), 100.5 and audio mode 2, must leave no trace in the final check.
    // The last two rows use an unknown class and an unknown action.
    const Case cases[] = {
        {kSettingSize | kSettingCheck, 722, 576, 0, S_FALSE},
        {kSettingSize | kSettingStore, 720, 576, 0, S_OK},
        {kSettingFrameRate | kSettingStore, 0, 0, 100.5, S_FALSE},
        {kSettingFrameRate | kSettingStore, 0, 0, 50.0, S_OK},
        {kSettingAspectRatio | kSettingCheck, 0, 0, 0.05, S_FALSE},
        {kSettingAspectRatio | kSettingStore, 0, 0, 16.0 / 9.0, S_OK},
        {kSettingAudioMode | kSettingStore, 2, 0, 0, S_FALSE},
        {kSettingAudioMode | kSettingStore, 1, 0, 0, S_OK},
        {kSettingFieldMode | kSettingCheck, 3, 0, 0, S_FALSE},
        {kSettingFieldMode | kSettingStore, 2, 0, 0, S_OK},
        {kSettingNone | kSettingRead, 5, 6, 7.0, S_OK},
        {0x8000 | kSettingRead, 0, 0, 0, E_FAIL},
        {kSettingSize | 2, 0, 0, 0, E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        QzvSettingExchange record{0, c.value1, c.value2, c.number};
        EXPECT_EQ(writer.GetSettings(&record, c.request), c.result);
    }
    const QzvExportSettings& s = writer.Settings();
    EXPECT_EQ(s.width, 720u);
    EXPECT_EQ(s.frameRate, 50.0);
    EXPECT_EQ(s.aspectRatio, 16.0 / 9.0);
    EXPECT_EQ(s.audioMode, 1u);
    EXPECT_EQ(s.fieldMode, 2u);
    QzvSettingExchange none{0, 5, 6, 7.0};
    ASSERT_EQ(writer.GetSettings(&none, kSettingNone | kSettingCheck), S_OK);
    // The class for no setting clears the record, so the 5, 6 and 7.0 put in before are gone.
    EXPECT_EQ(none.value1, 0);
    EXPECT_EQ(none.number, 0.0);
    EXPECT_EQ(writer.GetSettings(nullptr, kSettingSize | kSettingRead), E_POINTER);
}

// Preview has no state of its own, so the paths it is given are collected here. The test clears
// the list before use.
std::vector<std::string> g_previewed;
HRESULT Preview(const std::string& path) {
    g_previewed.push_back(path);
    return S_OK;
}

TEST(QzvWriterControl, ExternalPreviewShowsTheFileBeingWritten) {
    CJpegVideoExport writer;
    // Nothing is being written, so there is no file to show. Below, with a file open but no viewer
    // set, the answer is a different one.
    EXPECT_EQ(writer.ShowExternalPreview(), E_FAIL);
    const std::string path = TempName("preview.qzv");
    ::unlink(TempName("preview_001.qzv").c_str());
    ASSERT_EQ(writer.InitWriter(path, Settings(32, 32, 80)), S_OK);
    EXPECT_EQ(writer.ShowExternalPreview(), E_NOTIMPL);  // no viewer: not available
    SetQzvExternalPreview(Preview);
    g_previewed.clear();
    const Picture p = MakePicture(32, 32, 0);
    ASSERT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), S_OK);
    EXPECT_EQ(writer.ShowExternalPreview(), S_OK);
    ASSERT_EQ(writer.SplitNow(), S_OK);
    // No frame has been written since the split, yet the preview already gets the new file's name.
    EXPECT_EQ(writer.ShowExternalPreview(), S_OK);
    SetQzvExternalPreview(nullptr);
    EXPECT_EQ(g_previewed, (std::vector<std::string>{path, TempName("preview_001.qzv")}));
    ASSERT_EQ(writer.WriteVideoFrame(&p.header, p.pixels.data()), S_OK);
    EXPECT_EQ(writer.CloseWriter(), S_OK);
}

TEST(QzvWriterControl, ModuleInfoFillsWhatTheMaskAsks) {
    CJpegVideoExport writer;
    ASSERT_EQ(writer.SetSettings(Settings(64, 48, 75, 1, 1)), S_OK);
    QzvModuleInfo info;
    info.mask = 0;  // the first seven items only
    ASSERT_EQ(writer.GetModuleInfo(&info), S_OK);
    // On return the mask names the items that were really filled.
    EXPECT_EQ(info.mask, 1u | 2u | 4u | 8u | 16u | 64u);
    EXPECT_EQ(info.exportType, 1024u);
    EXPECT_EQ(info.capabilities, 0xC0004u);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.interlace, 2u);
    EXPECT_EQ(info.aspectRatio, 0.0);
    EXPECT_STREQ(info.extension, "");
    info.mask = kModuleInfoExtension | kModuleInfoDescription | kModuleInfoAspect | 0x8000;
    ASSERT_EQ(writer.GetModuleInfo(&info), S_OK);
    // The unknown bit 0x8000 is dropped from the mask and does not make the call fail.
    EXPECT_EQ(info.mask, kModuleInfoExtension | kModuleInfoDescription | kModuleInfoAspect);
    // The width was filled by the call before and is not asked for now, so the record must have
    // been cleared first.
    EXPECT_EQ(info.width, 0);
    EXPECT_STREQ(info.extension, "qzv");
    // Without the audio part, as audio mode 1 was set.
    EXPECT_STREQ(info.description, "QZV Export: \r\nVideo: 64x48; 25.00 Frames/s");
    char text[200];
    QzvExportSettings mono = Settings(64, 48, 75);
    mono.audioFormat.channels = 1;
    DescribeQzvExport(mono, text, sizeof text);
    EXPECT_STREQ(text, "QZV Export: \r\nVideo: 64x48; 25.00 Frames/s\r\nAudio: 44100 Hz; Mono; PCM");
    // Eight bytes hold seven characters and the terminating zero, so the text is cut to fit.
    DescribeQzvExport(mono, text, 8);
    EXPECT_STREQ(text, "QZV Exp");
    EXPECT_EQ(writer.GetModuleInfo(nullptr), E_POINTER);
}

// Positions in a unit: steps above one frame leave repeated entries; a
// change of unit counts as no step; paused frames and audio are dropped.
TEST(QzvWriterControl, PositionsInUnitsAndPause) {
    const std::string path = TempName("positions.qzv");
    CJpegVideoExport writer;
    ASSERT_EQ(writer.InitWriter(path, Settings(32, 32, 80)), S_OK);
    const auto at = [&](int unit, int64_t position, int picture) {
        const Picture p = MakePicture(32, 32, picture);
        return writer.WriteVideoFrameAtPosition(unit, position, &p.header, p.pixels.data());
    };
    EXPECT_EQ(at(kPosUnitFrames, 1, 1), S_OK);
    EXPECT_EQ(at(kPosUnitFrames, 2, 2), S_OK);
    EXPECT_EQ(at(kPosUnitFrames, 5, 5), S_OK);  // 3 and 4 lost
    // Two frames, two repeats for the lost 3 and 4, and frame 5.
    EXPECT_EQ(writer.Table().video.size(), 5u);
    // A repeat has the position of the picture before it, so no picture data are stored twice.
    EXPECT_EQ(writer.Table().video[2].position, writer.Table().video[1].position);
    EXPECT_EQ(at(kPosUnitMillis, 5000, 6), S_OK);  // another unit: no step
    EXPECT_EQ(at(kPosUnitMillis, 5120, 9), S_OK);  // 3 frames on: two lost
    // The frame at 5000 ms adds one entry. The step of 120 ms is three frames and adds two repeats
    // and the picture itself: 5 + 1 + 3 = 9.
    EXPECT_EQ(writer.Table().video.size(), 9u);
    writer.SetPaused(true);
    // A pause is no error for the caller: the frame is accepted and dropped, like the audio below.
    EXPECT_EQ(at(kPosUnitMillis, 5160, 10), S_OK);
    const auto pcm = Samples(100, 0);
    EXPECT_EQ(writer.WriteAudioBuffer(pcm.data(), static_cast<uint32_t>(pcm.size())), S_OK);
    writer.SetPaused(false);
    EXPECT_EQ(writer.Table().video.size(), 9u);
    EXPECT_TRUE(writer.Table().audio.empty());
    // Only pictures really written are timed: 1, 2, 5, 6 and 9. The four repeats are table entries
    // alone.
    EXPECT_EQ(writer.DiskTimingStats().frames, 5);
    ASSERT_EQ(writer.CloseWriter(), S_OK);
    EXPECT_EQ(at(kPosUnitFrames, 6, 6), QZV_E_NOT_WRITING);
    QzvHeader header{};
    std::memcpy(&header, ReadAll(path).data() + 40, sizeof header);
    EXPECT_EQ(header.videoFrames, 9u);
}

// The jitter correction on the virtual clock: a clock running five frames
// ahead for the countdown inserts five repeats; a frame two frames ahead of
// the clock is dropped.
TEST(QzvWriterControl, JitterCorrectionInsertsAndDropsOnTheClock) {
    // Time moves only when the test advances it, so the correction does not depend on how fast the
    // machine is.
    plat::clock::UseVirtual(true);
    const std::string path = TempName("jitter.qzv");
    CJpegVideoExport writer;
    QzvExportSettings s = Settings(32, 32, 80, 0, 1);
    s.options = kOptionJitterCorrection;
    ASSERT_EQ(writer.InitWriter(path, s), S_OK);
    const auto frame = [&](int64_t number, DWORD advance) {
        // The clock moves before the frame is written, so the advance is the time since the frame
        // before. 40 ms is exactly one frame.
        plat::clock::Advance(advance);
        const Picture p = MakePicture(32, 32, static_cast<int>(number));
        ASSERT_EQ(writer.WriteVideoFrameAtPosition(kPosUnitFrames, number, &p.header, p.pixels.data()), S_OK);
    };
    frame(1, 0);
    for (int n = 2; n <= 5; ++n) frame(n, 40);
    EXPECT_EQ(writer.Table().video.size(), 5u);
    // 240 ms is the time of six frames, but only one arrives.
    frame(6, 240);  // the clock is five frames ahead: armed
    frame(7, 40);
    frame(8, 40);
    // The difference has to last for a while before anything is inserted, so a single late frame
    // does not add repeats.
    EXPECT_EQ(writer.JitterInsertedFrames(), 0);
    frame(9, 40);  // the countdown ran out: five frames inserted in front of this one
    EXPECT_EQ(writer.JitterInsertedFrames(), 5);
    // Eight frames so far, five repeats and frame 9 make 14.
    EXPECT_EQ(writer.Table().video.size(), 14u);
    frame(10, 40);
    EXPECT_EQ(writer.Table().video.size(), 15u);
    frame(11, 0);  // one frame ahead of the clock: kept
    frame(12, 0);  // two ahead: dropped
    EXPECT_EQ(writer.JitterDroppedFrames(), 1);
    // Frame 11 raised the count from 15 to 16 and the dropped frame 12 added no entry.
    EXPECT_EQ(writer.Table().video.size(), 16u);
    // Frames 11 and 12 came without any time passing. 120 ms makes up for both and for this frame,
    // so the clock is in step again.
    frame(13, 120);
    EXPECT_EQ(writer.Table().video.size(), 17u);
    plat::clock::UseVirtual(false);
    ASSERT_EQ(writer.CloseWriter(), S_OK);
    Reader r(path);
    ASSERT_EQ(r.opened, S_OK);
    // Entry 8 is frame 8's picture, repeated up to entry 13, then frame 9.
    const auto near = [&](int64_t entry, int picture) {
        const BitmapInfoHeader* got = r.Frame(entry * 40);
        if (got == nullptr) return false;
        const Picture p = MakePicture(32, 32, picture);
        return MeanDifference(Bits(got), p.pixels.data(), p.pixels.size()) < 4.0;
    };
    // The index counts from 0, so 7 is the eighth entry. Entries 8 to 12 are the five repeats and
    // 13 is the first to show picture 9.
    EXPECT_TRUE(near(7, 8));
    EXPECT_TRUE(near(12, 8));
    EXPECT_TRUE(near(13, 9));
}

TEST(QzvFile, BitmapHeaderOfAFileHeader) {
    struct Case {
        uint32_t width, height, compression;
        uint16_t bitCount;
        uint32_t sizeImage;
    };
    // The expected size is the row, rounded up to 4 bytes, times the height. For 5 pixels of 12
    // bits that is 60 bits, which need 8 bytes. A format without a known pixel size gives 0 for
    // the bit count and the image size.
    const Case cases[] = {
        {720, 576, 0, 24, 2160 * 576},
        {3, 2, 0, 24, 12 * 2},  // rows padded to 4 bytes
        {720, 576, kCompressionYV12, 12, 1080 * 576},
        {5, 4, img::MemJpegFourCC('I', '4', '2', '0'), 12, 8 * 4},
        {720, 576, kCompressionYUY2, 16, 1440 * 576},
        {720, 576, img::MemJpegFourCC('V', 'Y', 'U', 'Y'), 16, 1440 * 576},
        {64, 64, img::MemJpegFourCC('Y', 'V', 'U', '9'), 9, 72 * 64},
        {720, 576, img::MemJpegFourCC('M', 'J', 'P', 'G'), 0, 0},
        {0, 576, 0, 24, 0},
        {100000, 100000, 0, 24, 0},      // beyond 32 bits: no size rather than a wrapped one
        {0x80000000u, 16, 0, 24, 0},     // no positive width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << std::hex << c.compression);
        QzvHeader header{};
        header.qzv_width = c.width;
        header.qzv_height = c.height;
        header.qzv_compression = c.compression;
        img::MemJpegDibHeader bitmap;
        // Filled with a pattern first, so a field the function forgets to set shows up as a wrong
        // value instead of a zero that happens to fit.
        std::memset(&bitmap, 0xAB, sizeof bitmap);
        QzvHeaderToBitmapHeader(&bitmap, header);
        EXPECT_EQ(bitmap.size, 0u);
        EXPECT_EQ(bitmap.width, static_cast<int32_t>(c.width));
        EXPECT_EQ(bitmap.height, static_cast<int32_t>(c.height));
        EXPECT_EQ(bitmap.planes, 1);
        EXPECT_EQ(bitmap.compression, c.compression);
        EXPECT_EQ(bitmap.bit_count, c.bitCount);
        EXPECT_EQ(bitmap.size_image, c.sizeImage);
        EXPECT_EQ(bitmap.x_pels_per_meter, 0);
        EXPECT_EQ(bitmap.clr_important, 0u);
    }
}

// The program opens a written file through its import table as a media
// project and gets the frames back.
class QzvMediaProject : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // The thread that runs the test becomes the owner of the reader pool before any reader is
        // made.
        SetReaderPoolOwnerThread();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the body can use the
        // controller without asking again.
        ASSERT_NE(CreateFileImportController(), nullptr);
    }
    void TearDown() override {
        // Projects hold readers, so they are closed first, then the pool is emptied, then the
        // import controller goes and the base fixture last. The loop takes the first project again
        // each time and ends because closing removes it from the list.
        SampleBase* base = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList)) CloseProjekt(pi);
        ReleaseAllReaders();
        ReleaseFileImportController();
        ProjektFixture::TearDown();
    }
};

TEST_F(QzvMediaProject, WrittenFileOpensThroughTheImportTable) {
    const std::string path = WriteFile("project.qzv", Settings(64, 48, 100), 5);
    GUID readerClass = GUID_NULL;
    // Passes only for a result above zero, and the class it reports is used to open the project.
    ASSERT_GT(GetFileImportController()->FindImportModule(path, &readerClass, 0), 0);
    EXPECT_EQ(readerClass, FindVideoReaderDescription("CJpegVideoStream")->classId);
    std::string error;
    ProjektInfo* media = CreateMediaFileProject(path, nullptr, readerClass, -1, false, nullptr, &error);
    ASSERT_NE(media, nullptr) << error;
    ASSERT_NE(GetProjektReader(media), nullptr);
    EXPECT_EQ(media->pi_Res[0], 64);
    EXPECT_EQ(media->pi_Res[1], 48);
    EXPECT_DOUBLE_EQ(media->pi_FrameRate, 25.0);
    // Out of order, so the frames cannot come back right just by being read one after the other.
    for (int n : {3, 0, 4}) {
        IQZVideoFrame* frame = nullptr;
        int64_t at = n * 40;
        ASSERT_EQ(GetProjektVideoFrameRGB24(media, &at, &frame, 0, __FILE__, __LINE__), S_OK);
        ASSERT_NE(frame, nullptr);
        const Picture want = MakePicture(64, 48, n);
        EXPECT_EQ(frame->GetBitmapInfoHeader()->biWidth, 64);
        EXPECT_LT(MeanDifference(frame->GetBits(), want.pixels.data(), want.pixels.size()), 2.0) << n;
        // Each frame handed out carries a reference for the caller and has to be released.
        frame->Release();
    }
    CloseProjekt(media);
}

// The writer through the exporters' contract: the same file as the writer
// gives directly, its settings by group, its format record and its files.
TEST(QzvVideoExport, TheContractWritesTheSameFileAsTheWriter) {
    const QzvExportSettings s = Settings(32, 32, 80);
    const std::string direct = ReadAll(WriteFile("direct.qzv", s, 3));
    CQzvVideoExport* exporter = CQzvVideoExport::Create();
    // The private block is the writer's settings record: its size is learnt first.
    PrivateBlockDescriptor learn{nullptr, 0};
    ASSERT_EQ(exporter->SetSource(nullptr, 0, 0, 0, &learn), S_OK);
    // A descriptor without a block only asks for the size. The second call then passes a block of
    // that size.
    EXPECT_EQ(learn.size, sizeof(QzvExportSettings));
    QzvExportSettings block = s;
    PrivateBlockDescriptor given{&block, sizeof block};
    ASSERT_EQ(exporter->SetSource(nullptr, 0, 0, 0, &given), S_OK);
    // Without a block the settings dialog is asked; headless it is cancelled.
    const AudioWaveFormat wave{1, 2, 44100, 176400, 4, 16, 0};
    // The cancelled dialog leaves the settings given just before in place, as the sizes read back
    // below show.
    EXPECT_EQ(exporter->SetSource(&wave, sizeof wave, 1, 0, nullptr), S_FALSE);

    MediaFormatInfo info = MakeFormatRequest(kFormatGroupsAll);
    ASSERT_EQ(exporter->GetExportInfo(&info, nullptr), S_OK);
    EXPECT_EQ(info.formatCode, kExportFormatQzv);
    EXPECT_EQ(info.frame[2], 32);
    EXPECT_EQ(info.frame[3], 32);
    EXPECT_STREQ(info.extension, "qzv");
    EXPECT_EQ(info.audioSamplesPerSecond, 44100u);
    info = MakeFormatRequest(kFormatGroupCode);
    ASSERT_EQ(exporter->GetExportInfo(&info, nullptr), S_OK);
    EXPECT_EQ(info.mask, kFormatGroupCode);
    // Only the group that was asked for is filled. The request is made anew, so the 32 of the call
    // before cannot be mistaken for an answer.
    EXPECT_EQ(info.frame[2], 0);

    const std::string path = TempName("contract.qzv");
    const Picture first = MakePicture(32, 32, 0);
    BITMAPINFOHEADER format{};
    // Both headers have the same 40-byte layout, so a plain copy converts one into the other.
    std::memcpy(&format, &first.header, sizeof format);
    ASSERT_EQ(exporter->InitWriter(path.c_str(), &format, 3, &wave, 0), S_OK);
    for (int n = 0; n < 3; ++n) {
        const Picture p = MakePicture(32, 32, n);
        // The exporter takes the header and the pixels as one block, where the writer takes two
        // pointers.
        std::vector<uint8_t> packed(sizeof p.header + p.pixels.size());
        std::memcpy(packed.data(), &p.header, sizeof p.header);
        std::memcpy(packed.data() + sizeof p.header, p.pixels.data(), p.pixels.size());
        uint32_t written = 7;
        ASSERT_EQ(exporter->WriteVideoFrame(kExportUnitFrames, n, packed.data(), &written, 0), S_OK);
        const auto samples = Samples(1764, static_cast<uint32_t>(n) * 1764);
        ASSERT_EQ(exporter->WriteAudioBuffer(kExportUnitSamples, n * 1764, samples.data(), 1764, &written, 0), S_OK);
        // The length goes in as samples and comes back as bytes, 1764 * 4 = 7056.
        EXPECT_EQ(written, 1764u * 4);
    }
    // Video positions cannot be given in audio samples, and the unit alone is reason to refuse the
    // call.
    EXPECT_EQ(exporter->WriteVideoFrame(kExportUnitSamples, 3, first.pixels.data(), nullptr, 0), E_INVALIDARG);
    ASSERT_EQ(exporter->CloseWriter(), S_OK);
    // Equal byte for byte, so the exporter adds nothing of its own to the file.
    EXPECT_EQ(ReadAll(path), direct);

    // The files as the splitter face lists them.
    uint32_t count = 0;
    ASSERT_EQ(exporter->GetFileCount(&count), S_OK);
    ASSERT_EQ(count, 1u);
    uint32_t length = 0;
    // Without a buffer the call gives the length needed, which includes the terminating zero.
    ASSERT_EQ(exporter->GetFileInfo(0, nullptr, nullptr, &length), S_OK);
    EXPECT_EQ(length, path.size() + 1);
    EXPECT_EQ(exporter->GetFileInfo(1, nullptr, nullptr, &length), E_INVALIDARG);

    // Settings by group: a bad frame rate is not taken.
    ExportFormatSettings settings = MakeFormatSettings();
    settings.frameRate = 500.0;
    EXPECT_EQ(exporter->DoWithSettings(&settings, kSettingsGroupFrameRate | kSettingsSet), S_FALSE);
    ASSERT_EQ(exporter->DoWithSettings(&settings, kSettingsGroupFrameRate | kSettingsGet), S_OK);
    // The refused 500 was not stored, and the read writes the valid rate over it in the record.
    EXPECT_EQ(settings.frameRate, 25.0);
    ASSERT_EQ(exporter->DoWithSettings(&settings, kSettingsGroupCapabilities | kSettingsCheck), S_OK);
    EXPECT_EQ(settings.capabilities[0] & kCapabilityAcceptsAspect, kCapabilityAcceptsAspect);
    EXPECT_EQ(exporter->DoWithSettings(&settings, kSettingsGroupSampleRate | kSettingsGet), E_FAIL);
    EXPECT_EQ(exporter->DoWithSettings(nullptr, kSettingsGroupSize | kSettingsGet), E_POINTER);
    void* face = nullptr;
    ASSERT_EQ(exporter->QueryInterface(IID_IQZExportFileSplitter, &face), S_OK);
    static_cast<IUnknown*>(face)->Release();

    // The settings record through the shared status face: {size, reserved}
    // as one 64-bit size; a reserved word of 1 is refused; the reset flag.
    ASSERT_EQ(exporter->QueryInterface(IID_IQZStatus, &face), S_OK);
    auto* status = static_cast<IQZStatus*>(face);
    int64_t size = 0;
    ASSERT_EQ(status->GetStatus(nullptr, &size, 0), S_OK);
    EXPECT_EQ(size, 136);
    std::vector<uint8_t> record(136);
    ASSERT_EQ(status->GetStatus(record.data(), &size, 0), S_OK);
    // The lower half is the size of 136 and the upper half the reserved word, here 1.
    int64_t reservedOne = 136 + (int64_t{1} << 32);
    EXPECT_EQ(status->GetStatus(record.data(), &reservedOne, 0), E_INVALIDARG);
    EXPECT_EQ(status->SetStatus(record.data(), reservedOne, 0), E_INVALIDARG);
    EXPECT_EQ(status->SetStatus(record.data(), 136, 0), S_OK);
    EXPECT_EQ(status->SetStatus(nullptr, 0, kStatusResetToDefaults), S_OK);
    status->Release();
    // The frame layouts it takes, through the shared colour-format face.
    ASSERT_EQ(exporter->QueryInterface(IID_IQZColorFormatSupport, &face), S_OK);
    auto* colours = static_cast<IQZColorFormatSupport*>(face);
    EXPECT_EQ(colours->IsColorFormatSupported(MEDIASUBTYPE_YUY2, 0, 1), S_OK);
    EXPECT_EQ(colours->IsColorFormatSupported(MEDIASUBTYPE_RGB24, 0, 0), S_OK);
    EXPECT_EQ(colours->IsColorFormatSupported(MEDIASUBTYPE_RGB32, 0, 0), S_FALSE);
    colours->Release();
    // The splitter, status and colour faces were each released after use, so this is the last
    // reference and the count reaches 0.
    EXPECT_EQ(exporter->Release(), 0u);
}

}  // namespace qzv_file_test
