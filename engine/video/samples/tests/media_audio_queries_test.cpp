// Audio readers opened for files made by the ffmpeg program (six-channel
// files refused where a plain reader is wanted), the information recorded
// for the import table, and the questions asked of a media project's reader:
// its channels, its media type, its 32-bit pictures, whether it fits a track.

#include "engine/video/samples/media_audio_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/audio/media_audio_reader.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "model/arrangement/tests/project_test_support.h"
#include "platform/base/media_subtypes.h"
#include "platform/base/tests/file_bytes.h"

namespace media_audio_queries_test {

struct Recorded {
    std::string path;
    AudioImportFileInfo info;
};

// Stands in for the import table and appends what it is told, so a test has to clear the list
// before it counts the entries of its next case.
class RecordingServices final : public IMediaAudioQueryServices {
public:
    void SetImportFileInfo(const std::string& path, const AudioImportFileInfo& info) override {
        recorded.push_back({path, info});
    }
    std::vector<Recorded> recorded;
};

// A module's reader: stream information, an audio face and a colour face,
// each answering as the test sets it.
class FakeModuleReader final : public IQZVideoStream, public IQZBasicAudioReader, public IQZColorFormatSupport {
public:
    // The class inherits IUnknown through three faces, so a cast must pick one. IUnknown is
    // answered with the video stream face, which keeps the object's identity pointer the same. A
    // reference is added only when a face was found.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IQZVideoStream) *out = static_cast<IQZVideoStream*>(this);
        if (iid == IID_IQZBasicAudioReader) *out = static_cast<IQZBasicAudioReader*>(this);
        if (iid == IID_IQZColorFormatSupport && colourFace) *out = static_cast<IQZColorFormatSupport*>(this);
        if (*out == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Only counts and deletes nothing, so refs can still be compared after the code under test has
    // released its faces.
    ULONG Release() override { return --refs; }  // lives on the test's stack

    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_OK; }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        // Media type 0 plays a reader without stream information: the call fails instead of
        // reporting 0.
        if (mediaType == 0) return E_FAIL;
        info->mediaType = mediaType;
        return S_OK;
    }

    HRESULT Probe(const char* path) override {
        probed = path;
        return S_OK;
    }
    // Notes the path without touching the disk, so the source file a project names need not exist.
    // The open state feeds GetInfo when needsOpen is set.
    HRESULT Open(const char* path, const AudioOpenParams*, int32_t, IUnknown*) override {
        opened = path;
        open = true;
        return S_OK;
    }
    HRESULT Close() override {
        open = false;
        ++closes;
        return S_OK;
    }
    HRESULT GetInfo(AudioInfoRecord* info, uint32_t request) override {
        // Noted before the refusal below, so a question asked of a closed reader is in the list as
        // well.
        requests.push_back(request);
        if (needsOpen && !open) return E_FAIL;
        info->readerKind = kind;
        info->format.channels = channels;
        info->format.bitsPerSample = 16;
        return S_OK;
    }
    HRESULT PrepareReading(int32_t, int32_t) override { return S_OK; }
    HRESULT EndReading() override { return S_OK; }
    HRESULT Read(uint32_t, uint32_t, void*, uint32_t, int32_t) override { return E_FAIL; }
    HRESULT GetFileInfo(void*) override { return E_NOTIMPL; }

    HRESULT IsColorFormatSupported(GUID subtype, int32_t rowLength, uint32_t mode) override {
        // Says yes to a single question: RGB32, row length 4, asked in the ask mode.
        // SupportsRgb32Output can therefore succeed only by asking exactly that.
        return subtype == MEDIASUBTYPE_RGB32 && rowLength == 4 && mode == kColorFormatAsk && rgb32 ? S_OK : E_FAIL;
    }

    // Starts with the reference of the fixture that owns the object; ProjectWithReader adds one
    // for the media record.
    ULONG refs = 1;
    uint32_t mediaType = 0;
    uint32_t kind = kModuleAudioReaderKind;
    uint16_t channels = 2;
    bool needsOpen = false;
    bool open = false;
    bool colourFace = true;
    bool rgb32 = true;
    int closes = 0;
    std::string probed, opened;
    std::vector<uint32_t> requests;
};

class MediaAudioQueries : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetMediaAudioQueryServices(&services_);
        // The reading mode is a global word, so its value is kept here and put back in TearDown;
        // otherwise it would leak into the tests that run later.
        savedMode_ = ReadingModeWord.load();
        ReadingModeWord = 2;  // the own wave and MP3 readers
    }
    void TearDown() override {
        // The media records are deleted before the base fixture's TearDown, and pi_MediaInfo is
        // cleared so that no project still points at a freed record. The fake readers are members
        // and live until the fixture itself is destroyed.
        for (ProjektInfo* pi : withReader_) {
            auto* record = static_cast<MediaInfoRecord*>(pi->pi_MediaInfo);
            DeleteMediaInfoRecord(&record);
            pi->pi_MediaInfo = nullptr;
        }
        ReadingModeWord = savedMode_;
        SetMediaAudioQueryServices(nullptr);
        ProjektFixture::TearDown();
    }
    // A file from the ffmpeg program: `seconds` of noise with the options.
    std::string Make(const std::string& name, const std::string& options) {
        const std::string path = TempPath(name.c_str());
        // Half a second at 44100 Hz makes 22050 frames. -y and -nostdin keep the program from
        // waiting for an answer, and the quotes allow spaces in the path.
        const std::string command = "ffmpeg -v error -nostdin -y -f lavfi -i anoisesrc=d=0.5:a=0.2:r=44100 " +
                                    options + " '" + path + "'";
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
    // A reader that lives as long as the test's projects.
    FakeModuleReader& NewReader() { return readers_.emplace_back(); }
    // A wave project whose media reader is `reader`.
    ProjektInfo* ProjectWithReader(FakeModuleReader& reader) {
        const std::string folder = TempFolder();
        // The running number keeps the projects of one test apart: ChannelsOfAMediaReader creates
        // media0 to media4.
        const std::string name = "media" + std::to_string(withReader_.size());
        ProjektParams p = WaveParams(name.c_str(), folder.c_str(), SI_FLAG_DISK, 1, 10);
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        EXPECT_NE(pi, nullptr);
        auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        // The record holds a reference of its own, which brings a new fake to 2. The cast below
        // stores the same face that QueryInterface gives for IUnknown.
        reader.AddRef();
        record->reader = static_cast<IQZVideoStream*>(&reader);
        pi->pi_MediaInfo = record;
        std::snprintf(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, "%s", "/media/clip.mts");
        // TearDown cleans up only the projects in this list, so a project given a media record has
        // to be entered here.
        withReader_.push_back(pi);
        return pi;
    }

    RecordingServices services_;

private:
    uint32_t savedMode_ = 0;
    std::vector<ProjektInfo*> withReader_;
    // A deque, because adding at its end leaves existing elements in place: tests and media
    // records hold references and pointers to earlier readers, which a growing vector would move.
    std::deque<FakeModuleReader> readers_;
};

TEST_F(MediaAudioQueries, OpenAudioFileReaderOnRealFiles) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg program";
    const std::string stereo = Make("stereo.wav", "-ac 2 -c:a pcm_s16le");
    const std::string surround = Make("surround.wav", "-ac 6 -c:a pcm_s16le");
    const std::string mono = Make("mono.mp3", "-ac 1 -c:a libmp3lame -b:a 64k");
    // The extension promises a wave file but the content is plain text, so the opening must fail
    // on the content and record nothing.
    const std::string text = TempPath("text.wav");
    std::ofstream(text) << "not a wave file at all";
    // The result and the recorded information are separate expectations: the refused six-channel
    // file returns 0 and no reader, yet its 6 channels are still recorded.
    struct Case {
        const char* what;
        std::string path;
        uint32_t flags;
        int result;
        int32_t kind;
        uint32_t recordedChannels;  // 0: nothing recorded
        uint32_t mode;
    } cases[] = {
        {"stereo wave", stereo, 0, 1, 0, 2, 0x200000A2},
        {"six channels", surround, 0, 1, 0, 6, 0x20000022},
        {"six channels refused", surround, kAudioOpenRefuseSurround, 0, 0, 6, 0x20000022},
        {"stereo with the refusal", stereo, kAudioOpenRefuseSurround, 1, 0, 2, 0x200000A2},
        {"mono MP3", mono, 0, 1, 1, 1, 0x20000062},
        {"not a wave file", text, 0, 0, 0, 0, 0},
        {"missing file", TempPath("gone.wav"), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services_.recorded.clear();
        // Starts as a non-null dummy, so the null expected after a failure proves that the
        // function cleared the pointer itself.
        IQZBasicAudioReader* reader = reinterpret_cast<IQZBasicAudioReader*>(1);
        int32_t kind = -1;
        EXPECT_EQ(OpenAudioFileReader(c.path, &reader, &kind, nullptr, c.flags), c.result);
        if (c.result == 1) {
            EXPECT_EQ(kind, c.kind);
            ASSERT_NE(reader, nullptr);
            // The reader comes open: it reads.
            std::vector<int16_t> block(64 * c.recordedChannels, 0x5555);
            // Reads 64 frames from frame 2000, well inside the 22050; for stereo that is 128
            // samples or 256 bytes. The block is filled with 0x5555 beforehand, so a read that
            // reports success but writes nothing is caught by the count below.
            EXPECT_EQ(reader->Read(2000, 0, block.data(), static_cast<uint32_t>(block.size() * 2), 0), S_OK);
            EXPECT_NE(std::count(block.begin(), block.end(), int16_t(0x5555)), ptrdiff_t(block.size()));
            // The caller owns the returned reader and has to close and release it.
            reader->Close();
            reader->Release();
        } else {
            EXPECT_EQ(reader, nullptr);
        }
        if (c.recordedChannels == 0) {
            EXPECT_TRUE(services_.recorded.empty());
            continue;
        }
        // Fatal on a wrong count, since the next line indexes the list.
        ASSERT_EQ(services_.recorded.size(), 1u);
        const AudioImportFileInfo& info = services_.recorded[0].info;
        EXPECT_EQ(services_.recorded[0].path, c.path);
        EXPECT_EQ(info.channels, c.recordedChannels);
        EXPECT_EQ(info.mode, c.mode);
        EXPECT_EQ(info.sampleRate, 44100u);
        EXPECT_EQ(info.bitsPerSample, 16u);
        EXPECT_EQ(info.bytesPerSample, 2u);
        EXPECT_EQ(info.fileKind, 53);
        // A lower bound of 22050 frames and no exact length, because MP3 encoding pads the sound.
        EXPECT_GT(info.length, 44100 / 2 - 1);
    }
    // Without an out pointer the reader is only tried.
    EXPECT_EQ(OpenAudioFileReader(stereo, nullptr, nullptr, nullptr, 0), 1);

    // A project whose own reader gives this sound (media type 32) keeps it.
    FakeModuleReader& own = NewReader();
    own.mediaType = kOwnAudioMediaType;
    ProjektInfo* pi = ProjectWithReader(own);
    services_.recorded.clear();
    IQZBasicAudioReader* reader = nullptr;
    // The refusal concerns the reader only: nothing is handed out, but the file's information is
    // still recorded once. With media type 1 the same call succeeds.
    EXPECT_EQ(OpenAudioFileReader(stereo, &reader, nullptr, pi, 0), 0);
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(services_.recorded.size(), 1u);
    own.mediaType = 1;
    EXPECT_EQ(OpenAudioFileReader(stereo, &reader, nullptr, pi, 0), 1);
    ASSERT_NE(reader, nullptr);

    // The reader fits a track of its channels and bits only.
    SampleInfo* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    // The reader delivers 16-bit stereo. The track starts as a match, then one value at a time is
    // changed, so a false answer points to the channels or to the bits alone.
    track->si_Channels = 2;
    track->si_Bits = 16;
    EXPECT_TRUE(ReaderMatchesTrack(track, reader));
    track->si_Channels = 1;
    EXPECT_FALSE(ReaderMatchesTrack(track, reader));
    track->si_Channels = 2;
    track->si_Bits = 24;
    EXPECT_FALSE(ReaderMatchesTrack(track, reader));
    EXPECT_FALSE(ReaderMatchesTrack(nullptr, reader));
    EXPECT_FALSE(ReaderMatchesTrack(track, nullptr));
    reader->Close();
    reader->Release();
}

TEST_F(MediaAudioQueries, RecordedFileInformation) {
    struct Case {
        uint16_t channels;
        int64_t length;
        uint32_t mode;
        // Lengths up to 0x77FFFFFF are kept and larger ones become 0x78000000. 1 << 32 has a low
        // half of 0, so looking at the low half alone would record 0; -1 must end at the limit too
        // and not pass as a small number.
        int64_t recordedLength;
    } cases[] = {
        {1, 1000, 0x20000062, 1000},
        {2, 0x77FFFFFF, 0x200000A2, 0x77FFFFFF},
        {6, 0x78000000 - 0 + 1, 0x20000022, 0x78000000},
        {4, int64_t(1) << 32, 0x20000022, 0x78000000},  // the high half set
        {2, -1, 0x200000A2, 0x78000000},
    };
    for (const Case& c : cases) {
        AudioInfoRecord info{};
        // The frame size grows with the channels, 18 bytes for six of them, while the recorded
        // bytes per sample must stay 3.
        info.format = AudioWaveFormat{1, c.channels, 48000, 0, static_cast<uint16_t>(c.channels * 3), 24, 0};
        info.lengthFrames = c.length;
        services_.recorded.clear();
        SetAudioFileInfoFromRecord("/music/a.wav", info);
        ASSERT_EQ(services_.recorded.size(), 1u);
        const AudioImportFileInfo& got = services_.recorded[0].info;
        // The mode depends on the channel count: mono and stereo have their own values, and four
        // and six channels share one.
        EXPECT_EQ(got.mode, c.mode) << c.channels;
        EXPECT_EQ(got.length, c.recordedLength) << c.length;
        EXPECT_EQ(got.bytesPerSample, 3u);
        EXPECT_EQ(got.bitsPerSample, 24u);
        EXPECT_EQ(got.sampleRate, 48000u);
    }
    // A record without channels is not recorded.
    services_.recorded.clear();
    SetAudioFileInfoFromRecord("/music/a.wav", AudioInfoRecord{});
    EXPECT_TRUE(services_.recorded.empty());
}

TEST_F(MediaAudioQueries, ChannelsOfAMediaReader) {
    // The answer is true only for the module reader kind with at least one channel, while the
    // channel count is reported in the refused cases as well.
    struct Case {
        const char* what;
        uint32_t kind;
        uint16_t channels;
        bool needsOpen;
        bool answer;
        bool surround;
    } cases[] = {
        {"module reader, stereo", kModuleAudioReaderKind, 2, false, true, false},
        {"module reader, six channels", kModuleAudioReaderKind, 6, false, true, true},
        {"module reader opened for the question", kModuleAudioReaderKind, 6, true, true, true},
        {"module reader without sound", kModuleAudioReaderKind, 0, false, false, false},
        {"the MP3 reader", 1, 6, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new reader and project per case, so the lists of requests and the count of closes
        // start empty.
        FakeModuleReader& reader = NewReader();
        reader.kind = c.kind;
        reader.channels = c.channels;
        reader.needsOpen = c.needsOpen;
        ProjektInfo* pi = ProjectWithReader(reader);
        // -1 is no count in the table, so the case with 0 channels shows that the value was really
        // written.
        int32_t channels = -1;
        EXPECT_EQ(ReadMediaTagRecord(pi, &channels, true), c.answer);
        EXPECT_EQ(channels, c.channels);  // reported whatever the kind
        EXPECT_EQ(reader.probed, "/media/clip.mts");
        // The first request is compared, because a closed reader refuses it and has to be asked
        // again after opening. The true passed above leads to request 2, whereas IsSurroundMedia
        // below ends with request 0.
        EXPECT_EQ(reader.requests.front(), 2u);
        if (c.needsOpen) {
            // Opened on the project's source for the question and closed again.
            EXPECT_EQ(reader.opened, "/media/clip.mts");
            EXPECT_FALSE(reader.open);
            // Compared before IsSurroundMedia runs, which has to open this reader once more to get
            // its answer.
            EXPECT_EQ(reader.closes, 1);
        } else {
            EXPECT_TRUE(reader.opened.empty());
        }
        EXPECT_EQ(IsSurroundMedia(pi), c.surround);
        EXPECT_EQ(reader.requests.back(), 0u);
    }
    int32_t channels = -1;
    EXPECT_FALSE(ReadMediaTagRecord(nullptr, &channels, false));
    const std::string folder = TempFolder();
    ProjektParams p = WaveParams("plain", folder.c_str(), SI_FLAG_DISK, 1, 10);
    // Created without ProjectWithReader, so it has no fake reader attached; both questions must
    // answer false, as the first does for a null project.
    ProjektInfo* plain = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    EXPECT_FALSE(ReadMediaTagRecord(plain, &channels, false));
    EXPECT_FALSE(IsSurroundMedia(plain));
}

TEST_F(MediaAudioQueries, MediaTypeAndPicturesOfAMediaReader) {
    FakeModuleReader& reader = NewReader();
    ProjektInfo* pi = ProjectWithReader(reader);
    EXPECT_EQ(GetProjectMediaModuleType(pi), 0u);  // no stream information
    EXPECT_FALSE(IsNoSubsampleMediaProject(pi));
    struct Case {
        uint32_t mediaType;
        bool noSubsample;
        bool mpeg2;
    } cases[] = {{4, true, false}, {0x2000, true, false}, {0xA000000, true, false},
                 {0x9000000, false, true}, {32, false, false}};
    for (const Case& c : cases) {
        // The same reader changes its type from case to case, so an answer remembered from the
        // case before would fail here.
        reader.mediaType = c.mediaType;
        EXPECT_EQ(GetProjectMediaModuleType(pi), c.mediaType);
        EXPECT_TRUE(IsProjectMediaModuleType(pi, c.mediaType));
        EXPECT_EQ(IsNoSubsampleMediaProject(pi), c.noSubsample) << c.mediaType;
        EXPECT_EQ(IsMpeg2ModuleProject(pi), c.mpeg2) << c.mediaType;
    }
    // A media type switched off in the profile is drawn with overview data.
    reader.mediaType = 4;
    // 0x3E is the default mask 0x3F without bit 0, the bit of media type 4. The next query has to
    // see the new value at once.
    InMemoryAppServices().WriteIniInt("DrawModeOptions", "NoSubsampleStreamsIndex", 0x3E, nullptr);
    EXPECT_FALSE(IsNoSubsampleMediaProject(pi));

    EXPECT_TRUE(SupportsRgb32Output(pi));
    reader.rgb32 = false;
    EXPECT_FALSE(SupportsRgb32Output(pi));
    // Picture support is restored before the colour face is taken away, so the next false can come
    // only from the missing interface.
    reader.rgb32 = true;
    reader.colourFace = false;
    EXPECT_FALSE(SupportsRgb32Output(pi));
    EXPECT_FALSE(SupportsRgb32Output(nullptr));
    EXPECT_EQ(GetProjectMediaModuleType(nullptr), 0u);
    // One reference for the fixture and one for the record. A face obtained through QueryInterface
    // and not released would leave 3 or more.
    EXPECT_EQ(reader.refs, 2u);  // the record's reference only: every face released
}

// A file with two audio streams: the chosen one is read, sample for sample
// as the ffmpeg program decodes that stream.
TEST_F(MediaAudioQueries, TheChosenAudioStreamIsRead) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg program";
    const std::string film = TempPath("two languages.mkv");
    // The streams differ in all that is checked later: the first is a stereo tone at 48000 Hz, the
    // second mono noise at 44100 Hz. Both are stored as PCM without loss, so samples can be
    // compared for equality.
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i 'sine=frequency=440:duration=1:sample_rate=48000' "
                             "-f lavfi -i 'anoisesrc=d=1:a=0.3:r=44100:seed=5' -map 0:a -map 1:a -ac:a:0 2 -ac:a:1 1 "
                             "-c:a pcm_s16le '" + film + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    // Decodes one stream to headerless 16-bit little-endian samples, which serve as the reference
    // for the reader's output.
    const auto decoded = [&](int stream) {
        const std::string raw = TempPath("stream" + std::to_string(stream) + ".raw");
        const std::string cmd = "ffmpeg -v error -nostdin -y -i '" + film + "' -map 0:a:" + std::to_string(stream) +
                                " -f s16le -c:a pcm_s16le '" + raw + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::string bytes = test_files::ReadFileBytes(raw);
        return std::vector<int16_t>(reinterpret_cast<const int16_t*>(bytes.data()),
                                    reinterpret_cast<const int16_t*>(bytes.data() + bytes.size()));
    };

    IQZBasicAudioReader* reader = CreateMediaAudioReader();
    // Before Probe the reader knows no streams, so the count is 0 and even a valid index is
    // refused; probing has to come first.
    EXPECT_EQ(GetReaderAudioStreamCount(reader), 0);  // nothing probed yet
    EXPECT_FALSE(SelectReaderAudioStream(reader, 1));
    ASSERT_EQ(reader->Probe(film.c_str()), S_OK);
    EXPECT_EQ(GetReaderAudioStreamCount(reader), 2);
    EXPECT_EQ(GetReaderAudioStream(reader), 0);
    // With two streams, 2 is the first index past the end; 8 and -1 lie outside 0 to 7 altogether.
    for (const int32_t refused : {2, 8, -1}) EXPECT_FALSE(SelectReaderAudioStream(reader, refused)) << refused;
    EXPECT_FALSE(SelectReaderAudioStream(nullptr, 0));

    SampleInfo track{};
    track.si_Bits = 16;
    // Going back to stream 0 shows that a switch works in both directions and leaves nothing of
    // stream 1 behind.
    for (const int32_t stream : {0, 1, 0}) {
        SCOPED_TRACE(stream);
        // The stream is chosen while the file is closed, and the Open that follows makes it the
        // one delivered.
        ASSERT_TRUE(SelectReaderAudioStream(reader, stream));
        EXPECT_EQ(GetReaderAudioStream(reader), stream);
        ASSERT_EQ(reader->Open(film.c_str(), nullptr, 0, nullptr), S_OK);
        AudioInfoRecord info{};
        info.cbSize = sizeof info;
        ASSERT_EQ(reader->GetInfo(&info, 0), S_OK);
        EXPECT_EQ(info.readerKind, kModuleAudioReaderKind);
        const uint16_t channels = stream == 0 ? 2 : 1;
        EXPECT_EQ(info.format.channels, channels);
        EXPECT_EQ(info.format.samplesPerSecond, stream == 0 ? 48000u : 44100u);
        const std::vector<int16_t> theirs = decoded(stream);
        // The reference holds interleaved samples, so they are divided by the channels: 96000
        // stereo samples are 48000 frames.
        const int64_t frames = static_cast<int64_t>(theirs.size() / channels);
        EXPECT_NEAR(double(info.lengthFrames), double(frames), 2.0);
        // Pieces in order, then a jump back and one past the end.
        std::vector<int16_t> ours;
        // The 44100 frames of stream 1 take 45 reads. The last starts at 44000 and covers 100 real
        // frames and 900 past the end; it must still return S_OK. The 48000 frames of stream 0
        // divide evenly and leave no tail.
        for (int64_t at = 0; at < frames; at += 1000) {
            // The 0x5555 filling shows up in the comparisons below if the reader leaves part of
            // the block unwritten, above all in the tail that must be zero.
            std::vector<int16_t> part(1000 * channels, 0x5555);
            ASSERT_EQ(reader->Read(static_cast<uint32_t>(at), 0, part.data(), static_cast<uint32_t>(part.size() * 2), 0),
                      S_OK);
            ours.insert(ours.end(), part.begin(), part.end());
        }
        // Fatal, because the comparison below reads as many samples from ours as theirs has.
        ASSERT_GE(ours.size(), theirs.size());
        EXPECT_TRUE(std::equal(theirs.begin(), theirs.end(), ours.begin()));
        EXPECT_TRUE(std::all_of(ours.begin() + static_cast<ptrdiff_t>(theirs.size()), ours.end(),
                                [](int16_t v) { return v == 0; }));
        std::vector<int16_t> back(300 * channels);
        // Frame 777 is no multiple of the 1000-frame pieces, so the reader must seek to the exact
        // frame. In the reference it starts at sample 777 times the channels, 1554 for stereo.
        ASSERT_EQ(reader->Read(777, 0, back.data(), static_cast<uint32_t>(back.size() * 2), 0), S_OK);
        EXPECT_TRUE(std::equal(back.begin(), back.end(), theirs.begin() + 777 * channels));
        // The track of the first stream fits only that stream's reader.
        track.si_Channels = 2;
        EXPECT_EQ(ReaderMatchesTrack(&track, reader), stream == 0);
        // Closed but not released: the same reader is switched and opened again in the next round,
        // and the reference is given up only after the loop.
        reader->Close();
    }
    reader->Release();
}

}  // namespace media_audio_queries_test
