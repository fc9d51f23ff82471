/*
 * Checks the drawing of sound as video: played audio blocks go into a shared ring, a frame context
 * takes the window being heard out of it, and a visualisation reader draws that window as a trace.
 * The ring must exist before a context can be prepared, and the context must be in scope while a
 * frame is read. Further tests cover audio and render threads working at once, the refusal of
 * unsuitable files, and which media projects count as visualisation objects. The last test puts
 * stub readers behind clips to see which of them are told about an arrangement.
 */
#include "engine/video/readers/streams/visualisation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/streams/tests/stream_wav_fixture.h"
#include "engine/video/readers/video_stream.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/file_kinds.h"
#include "platform/media/audio_decoder.h"

namespace visualisation_test {

namespace fs = std::filesystem;

// A 16-bit stereo WAV at 44.1 kHz: `sineFrames` of a 441 Hz sine, then `silentFrames` of silence.
std::string SineThenSilenceWav(uint32_t sineFrames, uint32_t silentFrames) {
    std::vector<int16_t> s;
    for (uint32_t i = 0; i < sineFrames + silentFrames; ++i) {
        // At 441 Hz one period is exactly 100 frames, so frame 25 carries the peak of 20000 and
        // frame 75 the trough of -20000. A window of 1764 frames covers more than 17 periods and
        // so holds the full swing wherever it starts.
        const auto v = i < sineFrames
                           ? static_cast<int16_t>(std::lround(20000.0 * std::sin(2 * M_PI * 441.0 * i / 44100.0)))
                           : int16_t{0};
        // The same value goes to left and right, so one loop step makes one stereo frame.
        s.push_back(v);
        s.push_back(v);
    }
    return stream_test_fixture::StereoWav16(s);
}

// Gives a test its own folder, a description of the playing unit and short calls that pass this
// description to the ring functions. The ring itself is not made here, because some tests need to
// start without one.
class Visualisation : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of one another's folder.
        dir_ = fs::temp_directory_path() / ("vidcraft-vis-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The ring belongs to the process and not to the fixture. Left in place, it would still be
        // there for a later test that expects to find none.
        FreeVisAudioRing();
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before its path is handed out.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Plays `frames` sample frames of the decoder through the ring in blocks of the unit's size.
    void Play(plat::media::AudioDecoder& decoder, int64_t frames) {
        std::vector<uint8_t> block(static_cast<size_t>(unit_.bufferBytes));
        while (frames > 0) {
            // A 16-bit stereo frame takes 4 bytes, so a 4096-byte buffer holds 1024 frames.
            // Playing 22050 frames thus takes at least 22 blocks, the last one shorter.
            const int want = static_cast<int>(std::min<int64_t>(frames, unit_.bufferBytes / 4));
            int got = 0;
            ASSERT_FALSE(decoder.Read(block.data(), want, got));
            Copy(block.data(), got);
            sent_ += got;
            // The countdown uses what the decoder delivered and not what was asked for, so short
            // reads are made up by further rounds. Callers must not ask for more frames than the
            // file has left.
            frames -= got;
        }
    }
    // The rows of the picture the trace touches.
    static size_t TraceRows(const BitmapInfoHeader* bmp) {
        // A 24-bit picture has no colour table, so the pixels start right behind the header.
        const auto* bits = reinterpret_cast<const uint8_t*>(bmp + 1);
        // Rows are stepped by their stored length, which may include padding, while the inner loop
        // looks at the pixel bytes alone: 64 pixels are 192 bytes.
        const int64_t rowBytes = DibRowBytes(bmp->biWidth, 24);
        std::set<int> rows;
        for (int y = 0; y < bmp->biHeight; ++y)
            for (int x = 0; x < bmp->biWidth * 3; ++x)
                if (bits[y * rowBytes + x] != 0) rows.insert(y);
        // The background is black, so a row counts once as soon as one of its bytes is not zero. A
        // flat line gives 1, a swinging trace gives many.
        return rows.size();
    }
    fs::path dir_;
    // The playing unit: 8 buffers of 4096 bytes, 16-bit stereo.
    struct Unit {
        // Tests may change these values. The buffer count matters when the ring is made, whereas
        // the bit width is read again at each Copy and so can change while a ring exists.
        int32_t buffers = 8, bufferBytes = 4096, channels = 2, bits = 16;
    } unit_;
    bool MakeRing() { return CreateVisAudioRing(unit_.buffers, unit_.bufferBytes, unit_.channels); }
    void Copy(const uint8_t* block, int32_t frames) { CopyPlayedBlockToVisRing(block, frames, unit_.bits, unit_.channels); }
    // Frames sent to the ring so far, counted by Play alone. Tests that call Copy directly pass
    // their own positions.
    int64_t sent_ = 0;
};

TEST_F(Visualisation, FileTestAndRingSize) {
    struct Case {
        const char* path;
        bool vis;
    };
    // The extension counts in either case, but it must be the last one and belong to the file
    // name: a folder called "a.vis" does not make its content a visualisation.
    for (const Case& c : {Case{"/a/b.vis", true}, Case{"/a/B.VIS", true}, Case{"/a/b.vis.wav", false},
                          Case{"/a/b.avi", false}, Case{"/a.vis/b", false}})
        EXPECT_EQ(IsVisFile(c.path), c.vis) << c.path;
    EXPECT_FALSE(IsVisFile(nullptr));
    ASSERT_TRUE(MakeRing());
    EXPECT_EQ(VisAudioRingSize(), 35280);  // 32768 rounded up to five blocks of 7056
    // A failed creation does not leave the earlier ring standing: its size goes from 35280 to 0.
    unit_.buffers = 0;
    EXPECT_FALSE(MakeRing());
    EXPECT_EQ(VisAudioRingSize(), 0);
}

TEST_F(Visualisation, WithoutRingTheContextIsLeftAlone) {
    VisFrameContext context;
    // Arbitrary marks that would show whether the refused call had written to the context.
    context.position = 77;
    context.length = 5;
    EXPECT_FALSE(PrepareVisFrameContext(&context, 0, 0));
    EXPECT_EQ(context.position, 77);
    EXPECT_EQ(context.length, 5);
    // Blocks played without a ring are dropped quietly.
    const uint8_t block[16] = {};
    Copy(block, 4);
}

TEST_F(Visualisation, TwentyFourBitBlocksGiveTheUpperSixteenBitsOfEveryChannel) {
    ASSERT_TRUE(MakeRing());
    unit_.bits = 24;
    // Three stereo frames: six samples of three bytes (low, middle, high).
    const uint8_t block[18] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99,
                               0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01, 0x02, 0x03};
    Copy(block, 3);
    VisFrameContext context;
    ASSERT_TRUE(PrepareVisFrameContext(&context, 3, 3));
    // The low byte of each sample is dropped: 11 22 33 becomes 22 33. The 18 bytes of three frames
    // shrink to 12.
    const uint8_t expected[12] = {0x22, 0x33, 0x55, 0x66, 0x88, 0x99, 0xBB, 0xCC, 0xEE, 0xFF, 0x02, 0x03};
    EXPECT_EQ(std::memcmp(context.block, expected, sizeof expected), 0);
    EXPECT_EQ(context.block[12], 0);  // six values written, no more
    EXPECT_EQ(context.position, 3);
    EXPECT_EQ(context.length, kVisBlockBytes);
    // Other widths are not copied.
    unit_.bits = 8;
    Copy(block, 3);
    // Sound added behind the first block would begin at byte 12, so a zero there shows that the
    // 8-bit block left nothing in the ring.
    ASSERT_TRUE(PrepareVisFrameContext(&context, 3, 3));
    EXPECT_EQ(context.block[12], 0);
}

// The sound of a real WAV file played through the ring: the picture of the
// audible window shows the sine while it is heard and a flat line once the
// silence is heard, also while the sine is still the newest sound sent.
TEST_F(Visualisation, FramesShowTheAudibleSoundOfAWavFile) {
    // Half a second of sine, then half a second of silence.
    const std::string wav = Write("tone.wav", SineThenSilenceWav(22050, 22050));
    const std::string vis = Write("scope.VIS", "[Visualisation]\nWidth=64\nHeight=48\nLength=5000\n");
    plat::media::AudioDecoder decoder;
    plat::media::AudioOptions options;
    // Play and the ring count 4 bytes to a frame, so the decoder has to deliver 16-bit samples
    // whatever it would choose by itself.
    options.layout = plat::media::SampleLayout::Int16;
    ASSERT_FALSE(decoder.Open(wav, options));
    ASSERT_TRUE(MakeRing());

    FileImportController table;
    ASSERT_EQ(table.Init(), S_OK);
    GUID id = GUID_NULL;
    EXPECT_EQ(table.FindImportModule(vis, &id, 0), kFileKindImportModule);
    EXPECT_EQ(id, CLSID_VisualisationReader);
    IUnknown* object = nullptr;
    ASSERT_EQ(table.CreateReader(CLSID_VisualisationReader, &object, 2), S_OK);
    // This is a second reference to the same reader, which is why stream and object are both
    // released at the end.
    auto* stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->OpenStream(vis.c_str(), GUID_NULL, 0), S_OK);
    StreamInfo info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(stream->GetStreamInfo(&info), S_OK);
    EXPECT_EQ(info.mediaType, kVisMediaKind);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.durationMs, 5000);

    // Draws the picture for a given heard position, with everything sent so far as the newest
    // sound, and returns the height of the trace in rows. A missing picture gives 0, which fails
    // the checks for a sine as well as those for a flat line.
    auto frameRows = [&](int64_t heard) {
        VisFrameContext context;
        EXPECT_TRUE(PrepareVisFrameContext(&context, heard, sent_));
        // Has to stay alive across ReadFrame, which receives no context as an argument and finds
        // it through this scope.
        ScopedVisFrameContext scope(&context);
        int64_t at = 0;
        BitmapInfoHeader* bmp = nullptr;
        EXPECT_EQ(stream->ReadFrame(2, &at, nullptr, &bmp, 0, 0), S_OK);
        return bmp != nullptr ? TraceRows(bmp) : 0;
    };
    // The ring's 35280 bytes are 8820 frames, so the start of the sine has been overwritten by
    // now.
    Play(decoder, 22050);  // the sine, more than the ring holds
    EXPECT_GT(frameRows(sent_), 24u);  // a swing over most of the 48 rows
    Play(decoder, 5292);   // three blocks of silence sent
    // With 27342 frames sent, the heard position is 20286. The silence starts at 22050, so the
    // 1764 frames on either side of that position are still sine, and they are recent enough to be
    // in the ring.
    EXPECT_GT(frameRows(sent_ - 5292 - 1764), 24u);  // not heard yet: still the sine
    // The heard position is now 25578, more than one window behind the start of the silence.
    EXPECT_EQ(frameRows(sent_ - 1764), 1u);  // heard: one flat line
    // The rest of the file, which brings the total to 44100 frames.
    Play(decoder, 22050 - 5292);
    EXPECT_EQ(frameRows(sent_), 1u);
    // Without a context (nothing playing) the picture is the flat line too.
    int64_t at = 0;
    BitmapInfoHeader* bmp = nullptr;
    ASSERT_EQ(stream->ReadFrame(2, &at, nullptr, &bmp, 0, 0), S_OK);
    EXPECT_EQ(TraceRows(bmp), 1u);
    stream->Release();
    object->Release();
}

// One audio thread filling the ring while two render threads take windows
// and draw them, each into its own context (run it under ThreadSanitizer).
TEST_F(Visualisation, OneAudioAndTwoRenderThreads) {
    ASSERT_TRUE(MakeRing());
    const std::string vis = Write("t.vis", "[Visualisation]\nWidth=16\nHeight=16\n");
    std::atomic<bool> stop{false};
    std::atomic<int64_t> sent{0};
    std::thread audio([&] {
        std::vector<int16_t> block(2048);
        // The 400 blocks of 4096 bytes go round the 35280-byte ring about 46 times, so the render
        // threads keep meeting data that is being replaced.
        for (int round = 0; round < 400; ++round) {
            std::fill(block.begin(), block.end(), static_cast<int16_t>(round % 2 == 0 ? 1000 : -1000));
            Copy(reinterpret_cast<const uint8_t*>(block.data()), 1024);
            // Raised after the copy, so a render thread that reads this count does not ask for
            // frames that are not in the ring yet.
            sent += 1024;
        }
        stop = true;
    });
    std::atomic<int> bad{0};
    // Each render thread opens a reader of its own; the ring is what they share. Failures are
    // counted in an atomic and checked once the threads have ended.
    auto render = [&] {
        IUnknown* object = CreateVisualisationReader();
        auto* stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
        if (stream->OpenStream(vis.c_str(), GUID_NULL, 0) != S_OK) ++bad;
        while (!stop) {
            VisFrameContext context;
            const int64_t s = sent.load();
            // Having no window to offer is not counted as a fault; the thread simply tries again
            // with a newer count.
            if (!PrepareVisFrameContext(&context, s, s)) continue;
            ScopedVisFrameContext scope(&context);
            int64_t at = 0;
            BitmapInfoHeader* bmp = nullptr;
            if (stream->ReadFrame(2, &at, nullptr, &bmp, 0, 0) != S_OK || context.length != kVisBlockBytes) ++bad;
        }
        stream->Release();
        object->Release();
    };
    std::thread r1(render), r2(render);
    audio.join();
    r1.join();
    r2.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(Visualisation, FilesThatAreNoVisualisationsAreRefused) {
    IUnknown* object = CreateVisualisationReader();
    auto* stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
    // In turn: a width of zero, a height that is too large, good text under the wrong extension, a
    // file that does not exist, and a folder.
    for (const std::string& path : {Write("a.vis", "[Visualisation]\nWidth=0\n"),
                                    Write("b.vis", "[Visualisation]\nHeight=100000\n"),
                                    Write("c.avi", "[Visualisation]\n"), (dir_ / "missing.vis").string(),
                                    dir_.string() + "/"}) {
        // Starts at a value other than 0 to show that a failed probe resets it.
        int32_t kind = 7;
        EXPECT_EQ(stream->ProbeFile(path.c_str(), nullptr, &kind), E_FAIL) << path;
        EXPECT_EQ(kind, 0);
        EXPECT_EQ(stream->OpenStream(path.c_str(), GUID_NULL, 0), E_FAIL) << path;
    }
    int64_t at = 0;
    BitmapInfoHeader* bmp = nullptr;
    // None of the opens succeeded, so reading reports a code different from the E_FAIL of the
    // refused files.
    EXPECT_EQ(stream->ReadFrame(2, &at, nullptr, &bmp, 0, 0), static_cast<HRESULT>(0x80040001));
    stream->Release();
    object->Release();
}

class VisualisationObject : public projekt_test::ProjektFixture {};

TEST_F(VisualisationObject, IsAVideoWaveProjectWithAVisualisationReader) {
    const std::string folder = TempFolder();
    const std::string vis = TempPath("v.vis");
    std::ofstream(vis) << "[Visualisation]\n";
    ProjektParams w = WaveParams("v.vis", folder.c_str(), SI_FLAG_VIDEO, 1, 1000);
    ProjektInfo* media = CreateProjekt(&w, CPO_NO_LOAD | CPO_NO_OVERVIEWS);
    ASSERT_NE(media, nullptr);
    EXPECT_FALSE(IsVisualisationObject(media));  // no reader
    // Zeroed memory gives a record without a reader or other facts, to which the test adds one
    // condition at a time.
    auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
    media->pi_MediaInfo = record;
    record->reader = CreateVisualisationReader();
    EXPECT_FALSE(IsVisualisationObject(media));  // not open: no stream facts
    auto* stream = QueryFace<IQZVideoStream>(record->reader, IID_IQZVideoStream);
    ASSERT_EQ(stream->OpenStream(vis.c_str(), GUID_NULL, 0), S_OK);
    // Gives back the reference from QueryFace alone. The record still holds the reader, which
    // therefore stays open for the next check.
    stream->Release();
    EXPECT_TRUE(IsVisualisationObject(media));
    ProjektParams a = WaveParams("a.wav", folder.c_str(), 0, 1, 1000);
    ProjektInfo* audio = CreateProjekt(&a, CPO_NO_LOAD | CPO_NO_OVERVIEWS);
    ASSERT_NE(audio, nullptr);
    // Borrowed for one check, so that the two projects differ in the video flag and not in the
    // reader. It is taken away again below because the record must be deleted just once.
    audio->pi_MediaInfo = media->pi_MediaInfo;
    EXPECT_FALSE(IsVisualisationObject(audio));  // not a video file
    audio->pi_MediaInfo = nullptr;
    EXPECT_FALSE(IsVisualisationObject(nullptr));
    DeleteMediaInfoRecord(&record);
    // The record is gone, so the project must not keep its address.
    media->pi_MediaInfo = nullptr;
}

// A reader that reports a media kind and keeps what the program tells it.
class NotedReader final : public VideoStream, public IQZStatus {
public:
    explicit NotedReader(uint32_t mediaKind) : mediaKind_(mediaKind) {}
    // Adds the status interface to those of VideoStream. The cast matters: the two bases lie at
    // different addresses inside the object, and the caller needs the one for IQZStatus.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out != nullptr && iid == IID_IQZStatus) {
            *out = static_cast<IQZStatus*>(this);
            AddRef();
            return S_OK;
        }
        return VideoStream::QueryInterface(iid, out);
    }
    // Both bases declare the reference counting calls. Sending them to VideoStream keeps one
    // count, whichever interface the caller holds.
    ULONG AddRef() override { return VideoStream::AddRef(); }
    ULONG Release() override { return VideoStream::Release(); }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return E_FAIL; }
    HRESULT OpenStream(const char*, GUID, uint32_t) override { return S_OK; }
    HRESULT CloseStream() override { return S_OK; }
    HRESULT PrepareReading(int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT EndReading() override { return S_OK; }
    HRESULT QueryAudio() override { return S_FALSE; }
    HRESULT GetStatus(void*, int64_t* size, uint32_t) override {
        *size = 0;
        return S_OK;
    }
    HRESULT SetStatus(const void* block, int64_t size, uint32_t) override {
        const auto* bytes = static_cast<const uint8_t*>(block);
        // Copies the bytes, so the test can compare them after the caller's block is gone.
        state.assign(bytes, bytes + size);
        return S_OK;
    }
    HRESULT SetNotify(const void* block) override {
        const auto* parameters = static_cast<const ReaderParameterBlock*>(block);
        ++notified;
        // Keeps one value of the block, enough to tell which arrangement the notice came from.
        width = static_cast<int32_t>(parameters->resolution[1]);
        return S_OK;
    }
    int32_t notified = 0;
    int32_t width = 0;
    std::vector<uint8_t> state;

protected:
    Description Describe() const override { return {GUID_NULL, 0, "", ""}; }
    // Answers without OpenStream having been called, so the stub passes for an open reader. The
    // media kind is the one fact that differs between stubs.
    HRESULT StreamInfoOf(StreamInfo* info) override {
        std::memset(info, 0, sizeof *info);
        info->cbSize = sizeof(StreamInfo);
        info->mediaType = mediaKind_;
        return S_OK;
    }
    HRESULT ReadFrameMs(int64_t*, int64_t*, BitmapInfoHeader**, int32_t, uint32_t) override { return E_FAIL; }
    HRESULT StreamTimeMs(int32_t, int64_t*) override { return E_FAIL; }

private:
    uint32_t mediaKind_;
};

// Only the readers of visualisation objects hear of the arrangement: video
// objects of another media kind and visualisations whose object is not a
// video file are passed over; null reaches every arrangement.
TEST_F(VisualisationObject, NotifyingReachesOnlyTheReadersOfVisualisationObjects) {
    const std::string folder = TempFolder();
    std::vector<ProjektInfo*> arrangements;
    for (const char* name : {"one.ZUZ", "two.ZUZ"}) {
        ProjektParams p;
        p.Init();
        p.pp_FileName = name;
        p.pp_DirName = folder.c_str();
        p.pp_TrackCount = 1;
        ProjektInfo* pi = CreateProjekt(&p, 0);
        ASSERT_NE(pi, nullptr);
        // Widths of 720 and 721 let a reader's noted width name its arrangement.
        pi->pi_Res[0] = 720 + static_cast<int32_t>(arrangements.size());
        arrangements.push_back(pi);
    }
    struct Media {
        const char* name;
        uint32_t flags;
        uint32_t kind;
        int arrangement;
        int32_t notified;  // for one arrangement
    } media[] = {
        {"scope.vis", SI_FLAG_VIDEO, kVisMediaKind, 0, 1},
        {"movie.avi", SI_FLAG_VIDEO, 1, 0, 0},
        {"sound.vis", 0, kVisMediaKind, 0, 0},
        {"other.vis", SI_FLAG_VIDEO, kVisMediaKind, 1, 1},
    };
    std::vector<NotedReader*> readers;
    std::vector<ProjektInfo*> made;
    // Eight bytes lead, the first of them 3; the three bytes after them are what the reader should
    // be given as its state.
    const uint8_t stored[] = {3, 0, 0, 0, 0, 0, 0, 0, 7, 8, 9};  // the media project's reader state
    for (const Media& m : media) {
        ProjektParams w = WaveParams(m.name, folder.c_str(), m.flags, 1, 1000);
        ProjektInfo* wave = CreateProjekt(&w, CPO_NO_LOAD | CPO_NO_OVERVIEWS);
        ASSERT_NE(wave, nullptr);
        auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        ASSERT_TRUE(ReadMediaInfoBlob(record, stored, sizeof stored));
        auto* reader = new NotedReader(m.kind);
        reader->AddRef();
        // Both bases of the stub lead to IUnknown, so the cast says which of them to go through.
        record->reader = static_cast<IQZVideoStream*>(reader);
        wave->pi_MediaInfo = record;
        readers.push_back(reader);
        made.push_back(wave);
        PlayListEntry* clip = CreatePlayListEntry(__FILE__, __LINE__, false);
        clip->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList));
        // The clip ties the arrangement to the media project, and through its record to the
        // reader.
        clip->ple_Projekt = wave;
        clip->ple_EndZeit = clip->ple_EndSample = clip->ple_OrigEndSample = 1000;
        InsertObjectSorted(clip, GetTrack(arrangements[m.arrangement], 0), true);
    }
    // Three clips lie in this arrangement, but the film has another media kind and the sound lacks
    // the video flag, which leaves "scope.vis".
    EXPECT_EQ(NotifyVisualisationReaders(arrangements[0]), 1);
    for (size_t i = 0; i < readers.size(); ++i) {
        SCOPED_TRACE(media[i].name);
        EXPECT_EQ(readers[i]->notified, media[i].arrangement == 0 ? media[i].notified : 0);
    }
    EXPECT_EQ(readers[0]->width, 720);
    EXPECT_EQ(readers[0]->state, (std::vector<uint8_t>{7, 8, 9}));
    // Reaches "scope.vis" a second time and "other.vis" for the first time, hence their counts of
    // 2 and 1.
    EXPECT_EQ(NotifyVisualisationReaders(nullptr), 2);
    EXPECT_EQ(readers[0]->notified, 2);
    EXPECT_EQ(readers[3]->notified, 1);
    EXPECT_EQ(readers[3]->width, 721);
    EXPECT_EQ(readers[1]->notified + readers[2]->notified, 0);

    // The arrangements go first, since their clips still point to the media projects whose records
    // are deleted next.
    for (ProjektInfo* pi : arrangements) DeleteProjekt(pi);
    for (ProjektInfo* wave : made) {
        auto* record = static_cast<MediaInfoRecord*>(wave->pi_MediaInfo);
        DeleteMediaInfoRecord(&record);
        wave->pi_MediaInfo = nullptr;
    }
}

}  // namespace visualisation_test
