// Objects of a film with several audio streams: choosing a stream for one
// object switches the shared reader of the media once, brings the other
// objects of every loaded arrangement up to date, and falls back to the
// previous stream when the media's track cannot take the chosen one.

#include "engine/video/samples/object_audio_streams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/video/readers/audio/media_audio_reader.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/samples/media_audio_queries.h"
#include "engine/video/samples/sample_readers.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/arrangement/wave_data_file.h"
#include "model/objects/object_queries_services.h"
#include "model/records/sample_info_services.h"
#include "platform/base/tests/file_bytes.h"

namespace object_audio_streams_test {

// The media reader with its calls counted and a status block of its own.
class CountingReader final : public IQZBasicAudioReader, public IQZStreamParameters, public IQZStatus {
public:
    // Takes over the caller's reference to the inner reader and asks it once for its stream
    // parameters, so SetParameter and GetParameter can pass calls on without a new query. The two
    // pointers are separate references, and the destructor gives back both.
    explicit CountingReader(IQZBasicAudioReader* inner) : inner_(inner) {
        inner_->QueryInterface(IID_IQZStreamParameters, reinterpret_cast<void**>(&parameters_));
    }
    ~CountingReader() {
        parameters_->Release();
        inner_->Close();
        inner_->Release();
    }
    // Each interface is answered with the address of its own base subobject. IUnknown gets the
    // same pointer as IQZBasicAudioReader, because COM expects one object to have one identity,
    // and Face() returns that pointer too.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IQZBasicAudioReader) *out = static_cast<IQZBasicAudioReader*>(this);
        if (iid == IID_IQZStreamParameters) *out = static_cast<IQZStreamParameters*>(this);
        if (iid == IID_IQZStatus) *out = static_cast<IQZStatus*>(this);
        if (*out == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }  // lives on the test's stack

    HRESULT Probe(const char* path) override { return inner_->Probe(path); }
    // Counts every opening that goes through the wrapper, the fixture's own included, which is why
    // SetUp clears the counter afterwards.
    HRESULT Open(const char* path, const AudioOpenParams* params, int32_t reserved, IUnknown* progress) override {
        ++opens;
        return inner_->Open(path, params, reserved, progress);
    }
    HRESULT Close() override { return inner_->Close(); }
    HRESULT GetInfo(AudioInfoRecord* info, uint32_t request) override { return inner_->GetInfo(info, request); }
    HRESULT PrepareReading(int32_t a, int32_t b) override { return inner_->PrepareReading(a, b); }
    HRESULT EndReading() override { return inner_->EndReading(); }
    HRESULT Read(uint32_t low, uint32_t high, void* to, uint32_t bytes, int32_t flags) override {
        return inner_->Read(low, high, to, bytes, flags);
    }
    HRESULT GetFileInfo(void* info) override { return inner_->GetFileInfo(info); }

    // A call count that stays the same shows that a selection never wrote to the reader, which the
    // stream index alone could not prove.
    HRESULT SetParameter(const GUID& name, int32_t number, const void* value, uint32_t size) override {
        ++sets;
        return parameters_->SetParameter(name, number, value, size);
    }
    HRESULT GetParameter(const GUID& name, int32_t number, void* value, uint32_t size) override {
        return parameters_->GetParameter(name, number, value, size);
    }

    // The size is reported even for a null block, so a caller can ask for it first and fetch the
    // data in a second call. The four bytes are three letters and the closing zero, which lets the
    // test compare the kept block as a string.
    HRESULT GetStatus(void* block, int64_t* size, uint32_t) override {
        *size = 4;
        if (block != nullptr) std::memcpy(block, "IDX", 4);
        return S_OK;
    }
    // The content is ignored and only the call is counted, so the inner reader never receives the
    // made-up block.
    HRESULT SetStatus(const void*, int64_t, uint32_t) override {
        ++statusSets;
        return S_OK;
    }

    ULONG refs = 1;
    int opens = 0, sets = 0, statusSets = 0;

private:
    IQZBasicAudioReader* inner_;
    IQZStreamParameters* parameters_ = nullptr;
};

// Stands in for the drawing code: a request to redraw only raises the counter that the tests
// compare.
class CountingObjectServices final : public IObjectQueryServices {
public:
    void DrawInvalidatedTracks(ProjektInfo*) override { ++redraws; }
    int redraws = 0;
};
class CountingSampleServices final : public ISampleInfoServices {
public:
    // The comma expression counts the call and then yields 1 as the result, so nothing is built.
    int BuildSubSampleData(SampleInfo*, int64_t, int64_t, bool) override { return ++builds, 1; }
    int builds = 0;
};

// One media project with a counted reader, used by three objects: a_ and b_ on two tracks of the
// first arrangement, c_ in the second. A choice made for one of them therefore has to cross both a
// track and an arrangement to reach the others.
class ObjectAudioStreams : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // TearDown runs after a skip as well, so the pointers below start as null and are tested
        // or harmlessly deleted there.
        if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg program";
        // Streams 0 and 1 stereo, stream 2 mono.
        film_ = TempPath("three languages.mkv");
        // The three sources sound different, so samples read from the wrong stream cannot match by
        // chance. PCM in the file keeps the samples exact, which the comparisons with Decoded()
        // rely on, and the fixed seed repeats the same noise in every run.
        const std::string make =
            "ffmpeg -v error -nostdin -y -f lavfi -i 'sine=frequency=440:duration=1:sample_rate=48000' "
            "-f lavfi -i 'anoisesrc=d=1:a=0.3:r=44100:seed=5' -f lavfi -i 'sine=frequency=300:duration=1' "
            "-map 0:a -map 1:a -map 2:a -ac:a:0 2 -ac:a:1 2 -ac:a:2 1 -c:a pcm_s16le '" + film_ + "'";
        ASSERT_EQ(std::system(make.c_str()), 0) << make;

        const std::string folder = TempFolder();
        ProjektParams w = WaveParams("film", folder.c_str(), SI_FLAG_DISK, 1, 1000);
        media_ = CreateProjekt(&w, 0);
        ASSERT_NE(media_, nullptr);
        std::snprintf(media_->pi_SourceFileName, sizeof media_->pi_SourceFileName, "%s", film_.c_str());
        track_ = ListFirstAs<SampleInfo>(&media_->pi_SampleInfoList);
        // The track's format decides which streams it can take: two channels accept streams 0 and
        // 1, while the mono stream 2 makes the selection fall back.
        track_->si_Channels = 2;
        track_->si_Bits = 16;
        track_->si_Flags |= SI_FLAG_VIDEO;
        ASSERT_NE(track_->si_Extension, nullptr);

        reader_ = new CountingReader(CreateMediaAudioReader());
        ASSERT_EQ(reader_->Open(film_.c_str(), nullptr, 0, nullptr), S_OK);
        reader_->PrepareReading(0, 0);
        // The class has several COM bases, so the cast settles which subobject's address the
        // sample holds. It has to be the same one that Face() hands to the reader functions.
        track_->si_Extension->fsi_Reader = static_cast<IQZBasicAudioReader*>(reader_);
        // Forgets the opening done above, so the tests count only the reopenings caused by a
        // selection.
        reader_->opens = 0;

        ProjektParams v = VirtualParams("first.HDP");
        v.pp_TrackCount = 2;
        v.pp_DirName = folder.c_str();
        first_ = CreateProjekt(&v, 0);
        v.pp_FileName = "second.HDP";
        second_ = CreateProjekt(&v, 0);
        ASSERT_NE(first_, nullptr);
        ASSERT_NE(second_, nullptr);
        const auto tracks = projekt_test::ListItems<SampleInfo>(&first_->pi_SampleInfoList);
        a_ = projekt_test::PlaceObject(media_, tracks[0], 0, 500, 0);
        b_ = projekt_test::PlaceObject(media_, tracks[1], 600, 300, 100);
        c_ = projekt_test::PlaceObject(media_, ListFirstAs<SampleInfo>(&second_->pi_SampleInfoList), 0, 200, 0);
        // Installed last, so creating the projects and placing the objects cannot add to the
        // counters.
        SetObjectQueryServices(&objects_);
        SetSampleInfoServices(&samples_);
    }
    void TearDown() override {
        // The services are members of this fixture, so the global pointers to them must be gone
        // before it is destroyed.
        SetObjectQueryServices(nullptr);
        SetSampleInfoServices(nullptr);
        // The sample lets go of the reader before it is deleted. Otherwise the base class would
        // take down a project that still points to freed memory.
        if (track_ != nullptr && track_->si_Extension != nullptr) track_->si_Extension->fsi_Reader = nullptr;
        delete reader_;
        if (media_ != nullptr) {
            auto* record = static_cast<MediaInfoRecord*>(media_->pi_MediaInfo);
            // The record is freed through a typed copy of the pointer, so the project's own field
            // has to be cleared separately.
            DeleteMediaInfoRecord(&record);
            media_->pi_MediaInfo = nullptr;
        }
        ProjektFixture::TearDown();
    }
    // Decodes one stream with ffmpeg as an independent reference. The result holds interleaved
    // 16-bit values: stream 1, one second of stereo at 44100 Hz, gives 88200 values or 44100
    // frames.
    std::vector<int16_t> Decoded(int stream) {
        const std::string raw = TempPath("stream" + std::to_string(stream) + ".raw");
        const std::string cmd = "ffmpeg -v error -nostdin -y -i '" + film_ + "' -map 0:a:" + std::to_string(stream) +
                                " -f s16le -c:a pcm_s16le '" + raw + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::string bytes = test_files::ReadFileBytes(raw);
        return std::vector<int16_t>(reinterpret_cast<const int16_t*>(bytes.data()),
                                    reinterpret_cast<const int16_t*>(bytes.data() + bytes.size()));
    }
    // The first `frames` stereo frames the media's reader delivers now.
    std::vector<int16_t> Read(int64_t frames) {
        // The fill value is neither silence nor a likely sample run, so frames the reader leaves
        // unwritten show up in a comparison. For 100 frames the buffer has 200 values, and 400
        // bytes are requested.
        std::vector<int16_t> out(static_cast<size_t>(frames * 2), 0x5555);
        EXPECT_TRUE(ReadSampleAudio(GetSampleReader(track_), out.data(), 0, static_cast<uint32_t>(out.size() * 2)));
        return out;
    }
    IUnknown* Face() const { return static_cast<IQZBasicAudioReader*>(reader_); }
    // Asks the reader itself for its channel count, so the fallback test sees the stream that is
    // really open and not just the stored index.
    int32_t Channels() {
        AudioInfoRecord info{};
        info.cbSize = sizeof info;
        EXPECT_EQ(reader_->GetInfo(&info, 0), S_OK);
        return info.format.channels;
    }

    std::string film_;
    ProjektInfo* media_ = nullptr;
    SampleInfo* track_ = nullptr;
    CountingReader* reader_ = nullptr;
    ProjektInfo* first_ = nullptr;
    ProjektInfo* second_ = nullptr;
    PlayListEntry *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
    CountingObjectServices objects_;
    CountingSampleServices samples_;
};

// Follows one selection through the reader, the objects of both arrangements, the overview, the
// redraw and the media record, then repeats it in the cases where the reader must not be reopened.
TEST_F(ObjectAudioStreams, ChoosingAStreamSwitchesTheSharedReaderOnce) {
    EXPECT_EQ(GetMediaAudioStreamCount(a_), 3);
    EXPECT_EQ(GetMediaAudioStreamCount(nullptr), 0);
    ASSERT_NE(track_->si_Overview, nullptr);

    SelectObjectAudioStream(first_, a_, nullptr, 1, true);
    EXPECT_EQ(GetReaderAudioStream(Face()), 1);
    EXPECT_EQ(reader_->opens, 1);
    const std::vector<int16_t> theirs = Decoded(1);
    // The reference counts values and Read() counts stereo frames, hence the division by two.
    const std::vector<int16_t> ours = Read(static_cast<int64_t>(theirs.size() / 2));
    EXPECT_EQ(ours, theirs);
    // Every object of the media, also in the other arrangement, plays stream 1.
    for (const PlayListEntry* o : {a_, b_, c_}) EXPECT_EQ(o->ple_AudioStream, 1);
    EXPECT_EQ(samples_.builds, 1);  // one overview for the shared media
    EXPECT_NE(a_->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_NE(c_->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    // Objects in both arrangements are marked for redrawing, yet the drawing service is called
    // once for the whole selection.
    EXPECT_EQ(objects_.redraws, 1);
    // The reader's status block is kept in the media's info record.
    const auto* record = static_cast<const MediaInfoRecord*>(media_->pi_MediaInfo);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->statusSize, 4u);
    EXPECT_STREQ(reinterpret_cast<const char*>(record->statusBlob), "IDX");
    EXPECT_EQ(reader_->statusSets, 1);

    // Another object choosing the stream the reader plays does not switch it.
    const int sets = reader_->sets;
    SelectObjectAudioStream(first_, b_, nullptr, 1, true);
    EXPECT_EQ(reader_->sets, sets);
    EXPECT_EQ(reader_->opens, 1);
    EXPECT_EQ(b_->ple_AudioStream, 1);
    // The reader stays as it is, but the selection still ends with a redraw of its own.
    EXPECT_EQ(objects_.redraws, 2);

    // Without the apply flag the object and the reader's choice change; the
    // reader reads the stream from its next opening on.
    SelectObjectAudioStream(first_, b_, nullptr, 0, false);
    EXPECT_EQ(b_->ple_AudioStream, 0);
    EXPECT_EQ(GetReaderAudioStream(Face()), 0);
    EXPECT_EQ(reader_->opens, 1);
    // The refresh takes the index from the shared reader, so c_ arrives at stream 0 although the
    // choice was made for b_.
    RefreshObjectAudioStreamIndex(c_);
    EXPECT_EQ(c_->ple_AudioStream, 0);
}

TEST_F(ObjectAudioStreams, NothingForAnIndexAboveSevenOrWithoutObject) {
    // 8 is the first index above the allowed range of 0 to 7 and -1 the first below it. A refused
    // index leaves the object at -1, the value of an object that has not chosen yet.
    for (const int32_t index : {8, -1, 100}) {
        SelectObjectAudioStream(first_, a_, nullptr, index, true);
        EXPECT_EQ(a_->ple_AudioStream, -1) << index;
    }
    SelectObjectAudioStream(first_, nullptr, nullptr, 1, true);
    // Refusal has to come before the reader is touched: no parameter written, no reopening, no
    // redraw.
    EXPECT_EQ(reader_->sets, 0);
    EXPECT_EQ(reader_->opens, 0);
    EXPECT_EQ(GetReaderAudioStream(Face()), 0);
    EXPECT_EQ(objects_.redraws, 0);
    for (const PlayListEntry* o : {b_, c_}) EXPECT_EQ(o->ple_AudioStream, -1);
}

TEST_F(ObjectAudioStreams, AStreamTheTrackCannotTakeFallsBack) {
    // A mono stream on a stereo track: back to the stream the object had.
    SelectObjectAudioStream(first_, a_, nullptr, 1, true);
    // Stream 2 has one channel against the track's two, so the object returns to stream 1 from the
    // call before.
    SelectObjectAudioStream(first_, a_, nullptr, 2, true);
    EXPECT_EQ(a_->ple_AudioStream, 1);
    EXPECT_EQ(GetReaderAudioStream(Face()), 1);
    EXPECT_EQ(Channels(), 2);
    const std::vector<int16_t> theirs = Decoded(1);
    // Reading the whole stream back shows that the reader really plays stream 1 again, beyond
    // reporting its index.
    EXPECT_EQ(Read(static_cast<int64_t>(theirs.size() / 2)), theirs);
    EXPECT_EQ(objects_.redraws, 1);  // only the first choice redrew

    // An object without a choice of its own falls back to the first stream.
    PlayListEntry* fresh = projekt_test::PlaceObject(
        media_, ListFirstAs<SampleInfo>(&second_->pi_SampleInfoList), 5000, 100, 0);
    // A newly placed object starts at -1 even though the shared reader is already on stream 1. Its
    // fallback is therefore stream 0 and not the stream that was playing.
    ASSERT_EQ(fresh->ple_AudioStream, -1);
    SelectObjectAudioStream(second_, fresh, nullptr, 2, true);
    EXPECT_EQ(fresh->ple_AudioStream, 0);
    EXPECT_EQ(GetReaderAudioStream(Face()), 0);
    EXPECT_EQ(Channels(), 2);
    const std::vector<int16_t> first = Decoded(0);
    // Guards the iterator range below: 100 stereo frames are 200 values.
    ASSERT_GE(first.size(), 200u);
    EXPECT_EQ(Read(100), std::vector<int16_t>(first.begin(), first.begin() + 200));
}

TEST_F(ObjectAudioStreams, RefreshLeavesObjectsOfOtherMediaAlone) {
    // Switches the reader directly, past all objects, so a_ is out of date and a refresh has
    // something to change.
    SelectReaderAudioStream(Face(), 2);
    const uint32_t flags = track_->si_Flags;
    track_->si_Flags = SI_FLAG_MIDI;  // media of neither audio nor video
    RefreshObjectAudioStreamIndex(a_);
    // Restored before the checks, so the second refresh differs from the first only in the media
    // type.
    track_->si_Flags = flags;
    EXPECT_EQ(a_->ple_AudioStream, -1);
    RefreshObjectAudioStreamIndex(a_);
    // The refresh only copies the reader's index. It does not test whether the stereo track could
    // take the mono stream, as a selection does.
    EXPECT_EQ(a_->ple_AudioStream, 2);
    RefreshObjectAudioStreamIndex(nullptr);
}

}  // namespace object_audio_streams_test
