// The import module table: which module takes a file, with real files made here.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/video/readers/audio_reader.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/movie/dshow_stream.h"
#include "model/media/file_kinds_services.h"
#include "platform/base/media_subtypes.h"
#include "platform/base/tests/largest_allocation.h"
#include "platform/com/com_runtime.h"
#include "platform/image/tests/canvas_gif.h"

namespace {
namespace fs = std::filesystem;

// {56D398DF-F37D-4D6D-94CC-8B3EA36C3A39}
constexpr GUID kFakeReaderId = {0x56D398DF, 0xF37D, 0x4D6D, {0x94, 0xCC, 0x8B, 0x3E, 0xA3, 0x6C, 0x3A, 0x39}};
int g_fakeProbes = 0;
int g_fakeModulesAlive = 0;

// A reader module that takes ".mpg" files whose content starts with 00 00 01 BA.
class FakeReaderModule final : public IQZVideoImportPlugIn, public IQZVideoStream {
public:
    FakeReaderModule() { ++g_fakeModulesAlive; }
    ~FakeReaderModule() { --g_fakeModulesAlive; }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        return QueryImportModuleInterface(this, iid, out);
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        const ULONG left = --refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetModuleInfo(ImportModuleInfo* info) override {
        auto copy = [](const char* s) {
            auto* p = static_cast<char*>(CoTaskMemAlloc(std::strlen(s) + 1));
            std::strcpy(p, s);
            return p;
        };
        *info = ImportModuleInfo{sizeof(ImportModuleInfo), kFakeReaderId, IMK_INCLUDE, nullptr,
                                 copy("MPG|MPEG"), copy("Fake MPEG Reader")};
        return S_OK;
    }
    HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) override {
        ++g_fakeProbes;
        *reserved = 0;
        std::ifstream in(path, std::ios::binary);
        char head[4] = {};
        in.read(head, 4);
        *kind = 0;
        return std::memcmp(head, "\0\0\1\xBA", 4) == 0 ? S_OK : S_FALSE;
    }
    ULONG refs = 1;
};

IUnknown* MakeFakeReader() { return static_cast<IQZVideoImportPlugIn*>(new FakeReaderModule); }

class ImportTable : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vidcraft-import-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        SetReaderModuleFactory(9, MakeFakeReader);
        ASSERT_EQ(controller_.Init(), S_OK);
        g_fakeProbes = 0;
    }
    void TearDown() override {
        controller_.ReleaseModules();
        SetReaderModuleFactory(9, DefaultReaderModuleFactory(9));
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Riff(const char* form, const std::string& body, uint32_t size) {
        std::string s = "RIFF";
        for (int i = 0; i < 4; ++i) s += static_cast<char>(size >> (8 * i));
        return s + form + body;
    }
    static std::string WaveBytes() {
        std::string fmt("fmt \x10\0\0\0\x01\0\x01\0\x44\xAC\0\0\x88\x58\x01\0\x02\0\x10\0", 24);
        std::string data("data\x04\0\0\0\0\0\0\0", 12);
        return Riff("WAVE", fmt + data, 4 + 24 + 12);
    }
    fs::path dir_;
    FileImportController controller_;
};
}  // namespace

TEST_F(ImportTable, KindsOfRealFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t kind;
    } cases[] = {
        {"a.wav", WaveBytes(), 40},
        {"song.mid", std::string("MThd\0\0\0\x06", 8), 48},
        {"track01.cda", Riff("CDDA", std::string("fmt \x18\0\0\0", 8), 36), 117},
        {"b.jpg", std::string("\xFF\xD8\xFF\xE0", 4), 51},
        {"c.png", std::string("\x89PNG\r\n\x1a\n", 8), 51},
        {"d.tif", std::string("II*\0", 4), 51},
        {"e.t3d", "x", 207},
        {"title.TTL", "x", 111},
        {"g.ogg", "OggS", 124},
        {"h.aiff", "FORM", 105},
        {"noext", "plain text", 0},
        {"c.avi", std::string("BM", 2), 0},  // AVI is never a Bitmap candidate
        {"fx.vxx", "\x7F" "ELF", 0},         // plug-ins are never loaded to find out
        {"x.syn", "\x7F" "ELF", 0},
        {"empty.wav", "", -2},
    };
    for (const Case& c : cases) {
        GUID id = GUID_NULL;
        EXPECT_EQ(controller_.FindImportModule(Write(c.name, c.bytes), &id, 0), c.kind) << c.name;
        EXPECT_EQ(id == GUID_NULL, c.kind <= 0) << c.name;
    }
    EXPECT_EQ(controller_.FindImportModule((dir_ / "missing.wav").string(), nullptr, 0), -3);
    EXPECT_EQ(controller_.FindImportModule(dir_.string(), nullptr, 0), 0);  // a folder
    const std::string fifo = (dir_ / "pipe.wav").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(controller_.FindImportModule(fifo, nullptr, 0), 0);  // never blocks on it
}

// MPEG-2 program and transport streams go to the program's movie reader by
// their head: packets of 188 bytes, or of 192 with a time code in front,
// each starting with the sync byte; a pack header. Other files of those
// names are no movie.
TEST_F(ImportTable, MpegStreamsAreTakenByTheirHead) {
    ASSERT_EQ(controller_.SetModuleFlags(kFakeReaderId, 1), S_OK);  // the outside module is absent
    const auto packets = [](size_t size, int count, size_t sync) {
        std::string bytes;
        for (int i = 0; i < count; ++i) {
            std::string packet(size, '\0');
            packet[sync] = '\x47';
            bytes += packet;
        }
        return bytes;
    };
    std::string wrongSecond = packets(188, 3, 0);
    wrongSecond[188] = 0;
    const struct Case {
        const char* name;
        std::string bytes;
        bool movie;
    } cases[] = {
        {"a.ts", packets(188, 3, 0), true},
        {"b.TS", packets(192, 3, 4), true},
        {"c.ts", packets(188, 2, 0), true},
        {"d.ts", packets(188, 1, 0), false},  // one packet says nothing
        {"e.ts", wrongSecond, false},
        {"f.ts", "Qt translation source, not a stream", false},
        {"g.mpg", std::string("\0\0\1\xBA", 4) + std::string(100, '\0'), true},
        {"h.MPEG", std::string("\0\0\1\xBA", 4), true},
        {"i.mpg", std::string("\0\0\1\xB3", 4), false},  // video alone, no program stream
        {"j.mpeg", "text", false},
    };
    constexpr GUID kMovieReaderId = {0xBF8FE8F0, 0x69C0, 0x4DCD, {0xA3, 0x8C, 0xE6, 0xCF, 0x9B, 0x3C, 0x63, 0xCE}};
    for (const Case& c : cases) {
        GUID id = GUID_NULL;
        const int32_t kind = controller_.FindImportModule(Write(c.name, c.bytes), &id, 0);
        EXPECT_EQ(kind == 45 && id == kMovieReaderId, c.movie) << c.name << " kind " << kind;
    }
}

TEST_F(ImportTable, ReaderModuleDecidesAfterTheInternalRows) {
    GUID id = GUID_NULL;
    const std::string mpg = Write("a.mpg", std::string("\0\0\1\xBA", 4));
    EXPECT_EQ(controller_.FindImportModule(mpg, &id, 0), 45);
    EXPECT_EQ(id, kFakeReaderId);
    EXPECT_EQ(g_fakeProbes, 1);
    // Mode 4 continues after the given module: the program's movie reader
    // takes a program stream too. An unknown id gives 0.
    constexpr GUID kMovieReaderId = {0xBF8FE8F0, 0x69C0, 0x4DCD, {0xA3, 0x8C, 0xE6, 0xCF, 0x9B, 0x3C, 0x63, 0xCE}};
    EXPECT_EQ(controller_.FindImportModule(mpg, &id, 4), 45);
    EXPECT_EQ(id, kMovieReaderId);
    EXPECT_EQ(controller_.FindImportModule(mpg, &id, 4), 0);
    GUID unknown = GUID_NULL;
    EXPECT_EQ(controller_.FindImportModule(mpg, &unknown, 4), 0);
    // A disabled row is passed over.
    ASSERT_EQ(controller_.SetModuleFlags(kFakeReaderId, 1), S_OK);
    id = GUID_NULL;
    EXPECT_EQ(controller_.FindImportModule(mpg, &id, 0), 45);
    EXPECT_EQ(id, kMovieReaderId);
    int32_t flags = 0, kind = 0;
    EXPECT_EQ(controller_.GetModuleFlags(kFakeReaderId, &flags, &kind), S_OK);
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(kind, static_cast<int32_t>(IMK_INCLUDE));
    EXPECT_EQ(controller_.SetModuleFlags(GUID_NULL, 1), E_FAIL);
}

TEST_F(ImportTable, ModulesExtensionsAndReaders) {
    int32_t count = 0;
    ASSERT_EQ(controller_.GetModuleCount(&count), S_OK);
    EXPECT_EQ(count, 23);  // sixteen internal rows, the QZV, visualisation, web stream, AVI, GIF and movie readers and the fake reader
    EXPECT_EQ(controller_.GetModuleCount(nullptr), E_POINTER);
    IUnknown* module = nullptr;
    EXPECT_EQ(controller_.GetModule(count, &module), E_FAIL);
    EXPECT_EQ(controller_.GetModule(0, nullptr), E_POINTER);

    EXPECT_TRUE(controller_.IsExtensionOfImportModule("x.MIDI", 0, 0));
    EXPECT_FALSE(controller_.IsExtensionOfImportModule("x.PG", 0, 0));  // whole items only
    EXPECT_FALSE(controller_.IsExtensionOfImportModule("noext", 0, 0));
    EXPECT_FALSE(IsReaderModuleExtension(controller_, "x.mid"));
    EXPECT_TRUE(IsReaderModuleExtension(controller_, "x.mpeg"));

    IUnknown* reader = nullptr;
    ASSERT_EQ(controller_.CreateReader(kFakeReaderId, &reader, 0), S_OK);
    auto* fake = static_cast<FakeReaderModule*>(static_cast<IQZVideoImportPlugIn*>(reader));
    EXPECT_EQ(fake->refs, 1u);  // the shared module, not AddRef'd
    // Flag 2: a wrapper of the caller's own. The fake has the id of the pooled
    // MPEG module, so its reader comes from the reader pool at the first use.
    const int alive = g_fakeModulesAlive;
    IUnknown* wrapper = nullptr;
    ASSERT_EQ(controller_.CreateReader(kFakeReaderId, &wrapper, 6), S_OK);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(wrapper, reader);
    EXPECT_EQ(g_fakeModulesAlive, alive);
    EXPECT_FALSE(IsWrapperReady(wrapper));
    EXPECT_EQ(fake->refs, 1u);
    GUID wrapped = GUID_NULL;
    uint32_t wish = 0;
    ASSERT_TRUE(GetReaderWrapperInfo(wrapper, &wrapped, &wish));
    EXPECT_EQ(wrapped, kFakeReaderId);
    EXPECT_EQ(wish, kReaderWrapperHardwareWish);
    EXPECT_FALSE(GetReaderWrapperInfo(reader, nullptr, nullptr));
    void* audio = nullptr;
    EXPECT_EQ(wrapper->QueryInterface(IID_IQZBasicAudioReader, &audio), E_NOINTERFACE);  // the fake reads no sound
    IQZVideoImportPlugIn* plugIn = nullptr;
    ASSERT_EQ(wrapper->QueryInterface(IID_IQZVideoImportPlugIn, reinterpret_cast<void**>(&plugIn)), S_OK);
    ImportModuleInfo info{};
    ASSERT_EQ(plugIn->GetModuleInfo(&info), S_OK);
    EXPECT_STREQ(info.displayName, "Fake MPEG Reader");
    CoTaskMemFree(info.extensions);
    CoTaskMemFree(info.displayName);
    plugIn->Release();
    IQZVideoStream* stream = nullptr;
    ASSERT_EQ(wrapper->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream)), S_OK);
    int32_t reserved = 1, kind = 1;
    EXPECT_EQ(stream->ProbeFile(Write("w.mpg", std::string("\0\0\1\xBA", 4)).c_str(), &reserved, &kind), S_OK);
    EXPECT_EQ(g_fakeProbes, 1);
    stream->Release();
    wrapper->Release();
    EXPECT_EQ(g_fakeModulesAlive, alive + 1);  // the reader stays in the pool for the next wrapper
    ReleaseAllReaders();
    EXPECT_EQ(g_fakeModulesAlive, alive);
    // Internal rows have no reader factory: no wrapper.
    GUID midi = GUID_NULL;
    ASSERT_EQ(controller_.FindImportModule(Write("m.mid", std::string("MThd\0\0\0\x06", 8)), &midi, 0), 48);
    wrapper = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(controller_.CreateReader(midi, &wrapper, 2), E_FAIL);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(controller_.CreateReader(GUID_NULL, &reader, 0), E_FAIL);
    EXPECT_EQ(controller_.CreateReader(kFakeReaderId, nullptr, 0), E_POINTER);
}

TEST_F(ImportTable, DamagedFilesGiveAKindOrNothing) {
    const std::string wave = WaveBytes();
    for (size_t cut = 1; cut < 64 && cut < wave.size(); ++cut) {
        const int32_t kind = controller_.FindImportModule(Write("cut.wav", wave.substr(0, cut)), nullptr, 0);
        EXPECT_TRUE(kind == 0 || kind == 40) << cut;
    }
    for (uint32_t size : {0u, 0xFFFFFFFFu}) {
        const int32_t kind =
            controller_.FindImportModule(Write("sized.wav", Riff("WAVE", "", size)), nullptr, 0);
        EXPECT_TRUE(kind == 0 || kind == 40) << size;
        EXPECT_EQ(controller_.FindImportModule(Write("t.cda", Riff("CDDA", "", size)), nullptr, 0), 0);
    }
}

TEST_F(ImportTable, ModelFileKindQueriesAskTheProgramsController) {
    const std::string jpg = Write("p.jpg", std::string("\xFF\xD8\xFF\xE0", 4));
    const std::string midi = Write("m.mid", std::string("MThd\0\0\0\x06", 8));
    GUID id = GUID_NULL;
    // Without a controller the model's own recognition answers, with no module id.
    ASSERT_EQ(GetFileImportController(), nullptr);
    EXPECT_EQ(ImportControllerFileKinds().QueryFileKind(jpg, &id, 0), 51);
    EXPECT_EQ(id, GUID_NULL);
    ASSERT_NE(CreateFileImportController(), nullptr);
    EXPECT_EQ(ImportControllerFileKinds().QueryFileKind(midi, &id, 0), 48);
    int32_t flags = 0;
    EXPECT_EQ(GetFileImportController()->GetModuleFlags(id, &flags, nullptr), S_OK);  // the MIDI row
    EXPECT_EQ(ImportControllerFileKinds().QueryFileKind((dir_ / "gone.jpg").string(), &id, 0), -3);
    ReleaseFileImportController();
    EXPECT_EQ(GetFileImportController(), nullptr);
}

// A GIF of a few bytes under a movie's name that claims a huge canvas: the
// content checks and the movie reader's open (as a drop or a folder scan
// asks them) answer without taking memory for a picture of that size, and
// the reader refuses the file.
TEST_F(ImportTable, ClaimedCanvasUnderAMovieNameTakesNoPictureMemory) {
    for (const char* name : {"canvas.avi", "canvas.mp4"}) {
        for (uint16_t side : {16000, 8000}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(side));
            const std::vector<uint8_t> gif = testing_gif::CanvasGif(side, side, 3);
            const std::string path = Write(name, std::string(gif.begin(), gif.end()));
            testing_alloc::LargestAllocation watch;
            GUID id = GUID_NULL;
            controller_.FindImportModule(path, &id, 0);
            IUnknown* reader = CreateAviDsStreamReader();
            auto* stream = QueryFace<IQZVideoStream>(reader, IID_IQZVideoStream);
            const bool opened = stream->ProbeFile(path.c_str(), nullptr, nullptr) == S_OK &&
                                stream->OpenStream(path.c_str(), MEDIASUBTYPE_RGB24, 0) == S_OK;
            EXPECT_FALSE(opened);
            stream->CloseStream();
            stream->Release();
            reader->Release();
            if (testing_alloc::LargestAllocation::Available()) {
                EXPECT_LT(watch.Bytes(), size_t{16} << 20);
            }
        }
    }
}
