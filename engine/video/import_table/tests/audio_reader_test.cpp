// Choosing an audio reader for a file by the reading mode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/video/import_table/audio_reader_choice.h"

namespace {
// Raised by the FakeAudioReader constructor and zeroed in SetUp, so a test can tell that no reader
// was built at all, not only that null came back.
int g_audioReadersMade = 0;

// Starts with one reference, which belongs to whoever called the factory, and deletes itself when
// the last is released. GetInfo fills in only the mask and the channel count; the rest of the
// record stays as the caller left it.
class FakeAudioReader final : public IQZBasicAudioReader {
public:
    explicit FakeAudioReader(uint16_t channels) : channels_(channels) { ++g_audioReadersMade; }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQZBasicAudioReader) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IQZBasicAudioReader*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The count is kept in a local because refs_ no longer exists once delete this has run.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Probe(const char*) override { return S_OK; }
    HRESULT Open(const char*, const AudioOpenParams*, int32_t, IUnknown*) override { return S_OK; }
    HRESULT Close() override { return S_OK; }
    HRESULT GetInfo(AudioInfoRecord* info, uint32_t) override {
        if (info == nullptr) return E_POINTER;
        info->validMask = 0x10;
        info->format.channels = channels_;
        return S_OK;
    }
    HRESULT PrepareReading(int32_t, int32_t) override { return S_OK; }
    HRESULT EndReading() override { return S_OK; }
    HRESULT Read(uint32_t, uint32_t, void*, uint32_t, int32_t) override { return E_FAIL; }
    HRESULT GetFileInfo(void*) override { return E_NOTIMPL; }

private:
    uint16_t channels_;
    ULONG refs_ = 1;
};

IQZBasicAudioReader* MakeStereoReader() { return new FakeAudioReader(2); }
IQZBasicAudioReader* MakeSilentReader() { return new FakeAudioReader(0); }

class AudioReaderChoice : public ::testing::Test {
protected:
    void SetUp() override {
        // The third factory's reader reports 0 channels; CanReadNeedsAChannel relies on it for
        // a.mp3.
        SetAudioReaderFactories({MakeStereoReader, MakeStereoReader, MakeSilentReader});
        g_audioReadersMade = 0;
    }
    void TearDown() override {
        // Factories and reading mode are global, so both are put back here; the first test expects
        // to start in mode 0.
        SetAudioReaderFactories(OwnAudioReaderFactories());
        ReadingModeWord = 0;
    }
    // The name goes in through a writable buffer because the choice may change its extension in
    // place, so the path is copied out only after the call. The caller must release a non-null
    // reader.
    static IQZBasicAudioReader* ReaderFor(const char* name, int32_t* kind, std::string* path = nullptr) {
        char buffer[260];
        std::snprintf(buffer, sizeof buffer, "/tmp/%s", name);
        IQZBasicAudioReader* reader = CreateAudioReaderForFile(buffer, sizeof buffer, kind);
        if (path != nullptr) *path = buffer;
        return reader;
    }
};
}  // namespace

TEST_F(AudioReaderChoice, ReadingModeGatesTheOwnReaders) {
    static_assert(offsetof(AudioInfoRecord, format) == 60);
    static_assert(offsetof(AudioInfoRecord, extraData) == 88);
    int32_t kind = -1;
    EXPECT_EQ(ReaderFor("x.WAV", &kind), nullptr);  // mode 0: no reader at all
    EXPECT_EQ(g_audioReadersMade, 0);
    struct Case {
        uint32_t mode;
        const char* name;
        int32_t kind;
        bool made;
        const char* endsWith;
    } cases[] = {
        {2, "x.wav", 0, true, ".wav"},   {8, "x.mp3", 1, true, ".mp3"},
        {8, "x.wav", -1, false, ".wav"}, {1, "x.mp3", 6, true, ".OGG"},
        {4, "x.ogg", 6, true, ".ogg"},   {2, "x.aiff", -1, false, ".aiff"},
    };
    // In mode 1, x.mp3 comes back ending in .OGG with kind 6; refused names come back unchanged
    // with kind -1.
    for (const Case& c : cases) {
        ReadingModeWord = c.mode;
        kind = -1;
        std::string path;
        IQZBasicAudioReader* reader = ReaderFor(c.name, &kind, &path);
        EXPECT_EQ(reader != nullptr, c.made) << c.name << " " << c.mode;
        EXPECT_EQ(kind, c.kind) << c.name;
        // Compares the tail only: "/tmp/x.mp3" has 10 characters, so a 4-character ending is cut
        // from index 6.
        EXPECT_EQ(path.substr(path.size() - std::strlen(c.endsWith)), c.endsWith);
        if (reader != nullptr) reader->Release();
    }
}

// Getting a reader is not enough: in mode 2 both .wav and .mp3 get one, but only the .wav reader
// reports channels.
TEST_F(AudioReaderChoice, CanReadNeedsAChannel) {
    ReadingModeWord = 2;
    EXPECT_TRUE(CanReadAudioFile("/tmp/a.wav"));
    EXPECT_FALSE(CanReadAudioFile("/tmp/a.mp3"));  // the reader reports no channel
    EXPECT_FALSE(CanReadAudioFile("/tmp/a.flac"));
    EXPECT_FALSE(CanReadAudioFile(nullptr));
}
