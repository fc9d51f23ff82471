/*
 * Checks the web stream reader from the play-list to the pumped sound. Some tests cover play-lists
 * and shortcuts; others put a scripted inner reader behind the real wrapper to see what is passed
 * on and how the pump moves its position; the last ones play generated sound and pictures through
 * a loopback HTTP server and from file addresses. The inner reader factory, the timeout and the
 * project services are set through global functions, so the fixture and the tests put them back.
 * Readers are reference counted, and several tests end by checking that none is left alive.
 */
#include "engine/video/readers/streams/web_stream.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/streams/tests/stream_wav_fixture.h"
#include "engine/video/readers/streams/web_inner_reader.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"
#include "platform/com/com_runtime.h"
#include "platform/media/video_writer.h"

namespace web_stream_test {

namespace fs = std::filesystem;

// One second of a 16-bit stereo 441 Hz sine at 44.1 kHz as a WAV file.
std::string SineWav(std::vector<int16_t>* samples) {
    // At 441 Hz and 44100 frames a second one wave takes exactly 100 frames, so the peak of 12000
    // falls on frame 25. Both channels carry the same value, and the whole second is 44100 * 4 =
    // 176400 bytes, the length the sound test counts on.
    const uint32_t frames = 44100;
    samples->clear();
    for (uint32_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(std::lround(12000.0 * std::sin(2 * M_PI * 441.0 * i / 44100.0)));
        samples->push_back(v);
        samples->push_back(v);
    }
    return stream_test_fixture::StereoWav16(*samples);
}

// A TCP socket bound to a free port of 127.0.0.1; the port in *port.
int BindLoopback(int* port) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero in the cleared address, which lets the system pick a free one;
    // getsockname then tells which. The socket is bound but not yet listening, and the caller has
    // to close it.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return sock;
}

// A one-connection-at-a-time HTTP server on 127.0.0.1: answers every
// request with `body`, or (silent) accepts and never answers.
class LocalServer {
public:
    LocalServer(std::string body, bool silent) : body_(std::move(body)), silent_(silent) {
        // The socket listens before the thread starts and before the constructor returns, so a
        // client that connects at once waits in the backlog instead of being refused.
        listen_ = BindLoopback(&port_);
        ::listen(listen_, 4);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalServer() {
        // The order matters: the flag ends the loop, the shutdown wakes an accept that is still
        // waiting, and only then can the join return.
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        thread_.join();
    }
    int Connections() const { return connections_.load(); }
    std::string Url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }

private:
    void Serve() {
        std::vector<int> held;
        while (!stop_) {
            const int c = ::accept(listen_, nullptr, nullptr);
            if (c < 0) break;
            ++connections_;
            if (silent_) {
                // The silent server keeps the connection open, since closing it would give the
                // client an end of stream rather than no answer at all; held sockets are closed
                // when the loop ends.
                held.push_back(c);
                continue;
            }
            // One byte less than the buffer is received, so the zeroed last byte ends the string
            // for strstr.
            char request[4096] = {};
            (void)::recv(c, request, sizeof request - 1, 0);
            // "Range: bytes=N-" is answered from N on, as servers of movies do.
            size_t from = 0;
            // The 13 skips the text "Range: bytes=", and strtoull stops at the dash: "bytes=500-"
            // gives 500. An end given after the dash is ignored; the answer runs to the end of the
            // body.
            if (const char* range = std::strstr(request, "Range: bytes=")) from = std::strtoull(range + 13, nullptr, 10);
            from = std::min(from, body_.size());
            std::string head = from > 0 ? "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from) +
                                              "-" + std::to_string(body_.size() - 1) + "/" +
                                              std::to_string(body_.size()) + "\r\n"
                                        : std::string("HTTP/1.1 200 OK\r\n");
            head += "Accept-Ranges: bytes\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n"
                    "Content-Length: " + std::to_string(body_.size() - from) + "\r\n\r\n";
            std::string all = head + body_.substr(from);
            size_t sent = 0;
            while (sent < all.size()) {
                // send may take only part of the data, so the loop goes on from what was sent.
                // MSG_NOSIGNAL turns a client that hung up into an error return, where SIGPIPE
                // would end the whole test process.
                const ssize_t n = ::send(c, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::close(c);
        }
        for (int c : held) ::close(c);
    }

    std::string body_;
    bool silent_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// Gives each test a scratch folder and the factory and timeout settings it starts from. The
// process id in the folder's name keeps test programs running side by side apart, and the reset
// after a test keeps a fake factory or a short timeout out of the next one.
class WebStream : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("vidcraft-web-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        SetWebInnerReaderFactory(nullptr);
        SetWebStreamTimeoutMs(10'000);
    }
    void TearDown() override {
        SetWebInnerReaderFactory(nullptr);
        SetWebStreamTimeoutMs(10'000);
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is used; a file of the same name is replaced.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string Asx(const std::string& name, const std::string& href) {
        return Write(name, "<ASX version=\"3.0\"><Entry><Ref HREF=\"" + href + "\"/></Entry></ASX>");
    }
    // Returns a reference of its own on the reader's video face: the caller releases it as well as
    // the reader.
    static IQZVideoStream* Open(IUnknown* reader) {
        IQZVideoStream* s = nullptr;
        reader->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&s));
        return s;
    }
    fs::path dir_;
};

// ---------------------------------------------------------------------------
// Finding the address and the kind

TEST_F(WebStream, AddressAndKindComeFromThePlayList) {
    struct Case {
        const char* name;
        std::string text;
        std::string address;
        int32_t kind;
    };
    const Case cases[] = {
        {"a.asx", "<asx><entry><ref href=\"http://h/s.wma\"/></entry></asx>", "http://h/s.wma", 125},
        {"b.ASX", "<asx><entry><ref href=\"http://h/s.wmv\"/></entry></asx>", "http://h/s.wmv", 123},
        // The later href wins; other attributes never become the address.
        {"c.xml", "<a><b href=\"mms://one/a.wmv\" src=\"x.wma\"/><c><d HREF=\"mms://two/b.WMA\"/></c></a>",
         "mms://two/b.WMA", 125},
        // Not a document: still taken, as a picture stream without address.
        {"d.asx", "<asx><entry>", "", 123},
        {"e.url", "[InternetShortcut]\nURL=" + (dir_ / "list.asx").string() + "\n", "http://h/s.wma", 125},
        {"f.url", "[DEFAULT]\nbaseurl=" + (dir_ / "list.asx").string() + "\n[InternetShortcut]\n", "http://h/s.wma",
         125},
        {"g.url", "[Other]\nURL=x\n", "", 123},
    };
    // Written before the loop because the shortcuts e.url and f.url name this file, so their
    // address comes from a second document. The expected kind is 125 for a .wma address in either
    // letter case and 123 for the rest, an empty address included.
    Asx("list.asx", "http://h/s.wma");
    IUnknown* reader = CreateWebStreamReader();
    ASSERT_NE(reader, nullptr);
    IQZVideoStream* s = Open(reader);
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.text);
        EXPECT_EQ(FindWebStreamAddress(path), c.address) << c.name;
        int32_t kind = 0;
        EXPECT_EQ(s->ProbeFile(path.c_str(), nullptr, &kind), S_OK) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
    }
    int32_t kind = 0;
    EXPECT_EQ(s->ProbeFile(Write("h.wma", "x").c_str(), nullptr, &kind), E_FAIL);
    EXPECT_EQ(kind, 123);
    EXPECT_EQ(s->ProbeFile(nullptr, nullptr, &kind), E_FAIL);
    // A document that does not load fails the open with a reason to read.
    bool loaded = true;
    std::string error;
    // d.asx is the cut-off document from the table: the probe accepted it above, but loading it
    // fails here and so does opening it.
    FindWebStreamAddress((dir_ / "d.asx").string(), &loaded, &error);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(s->OpenStream((dir_ / "d.asx").c_str(), GUID_NULL, 0), E_FAIL);
    EXPECT_EQ(s->OpenStream(nullptr, GUID_NULL, 0), E_FAIL);
    s->Release();
    reader->Release();
    EXPECT_EQ(LivingWebStreamReaderCount(), 0);
}

// A shortcut naming a play-list on the network: the document is never fetched.
TEST_F(WebStream, PlayListDocumentsAreNeverFetched) {
    // The list would yield an address if it were fetched, and the server counts connections, so an
    // empty result and a count of zero together show that nobody asked for it.
    LocalServer server("<asx><entry><ref href=\"http://h/s.wma\"/></entry></asx>", false);
    const std::string url = Write("n.url", "[InternetShortcut]\nURL=" + server.Url("list.asx") + "\n");
    bool loaded = true;
    EXPECT_EQ(FindWebStreamAddress(url, &loaded), "");
    EXPECT_FALSE(loaded);
    IUnknown* reader = CreateWebStreamReader();
    IQZVideoStream* s = Open(reader);
    EXPECT_EQ(s->OpenStream(url.c_str(), GUID_NULL, 0), E_FAIL);
    s->Release();
    reader->Release();
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(WebStream, BareAddressesGetAPlayListEach) {
    const std::string a = MakeStreamPlaylist("HTTP://host/radio.WMA", dir_.string());
    const std::string b = MakeStreamPlaylist("mms://host/other.wmv", dir_.string());
    ASSERT_NE(a, "HTTP://host/radio.WMA");
    ASSERT_NE(b, "mms://host/other.wmv");
    EXPECT_NE(a, b);  // two streams never share one file
    EXPECT_EQ(FindWebStreamAddress(a), "HTTP://host/radio.WMA");
    EXPECT_EQ(FindWebStreamAddress(b), "mms://host/other.wmv");
    // The same address gives the same file again, so repeated calls do not pile up files.
    EXPECT_EQ(MakeStreamPlaylist("HTTP://host/radio.WMA", dir_.string()), a);
    // In turn: a foreign protocol, a foreign extension, a local path, and an address without the
    // two slashes. Each comes back as it was.
    for (const char* other : {"ftp://host/a.wma", "http://host/a.mp3", "/home/x/a.wma", "http:a.wma"})
        EXPECT_EQ(MakeStreamPlaylist(other, dir_.string()), other);
    // A folder that cannot take the file leaves the address as it was.
    EXPECT_EQ(MakeStreamPlaylist("mms://h/a.wma", (dir_ / "missing").string()), "mms://h/a.wma");
    DeleteStreamPlaylist(a);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    const std::string keep = Write("keep.xml", "<a/>");
    DeleteStreamPlaylist(keep);  // not a name the program made
    EXPECT_TRUE(fs::exists(keep));
}

// ---------------------------------------------------------------------------
// The pump, with an inner reader of the test

int g_aborts = 0;
// The pump is handed a plain function, so the count lives in a global that a test clears before
// looking at it.
void CountAbort() { ++g_aborts; }

// A scripted inner reader: it plays nothing, records what the wrapper passes to it, and answers
// with the status and end time the test has set. Its public fields are the controls and the
// record. It deletes itself with its last reference.
class FakeInner final : public IQZVideoStream, public IQZAudioStream, public IQZStatus {
public:
    // The newest instance, or null once that one is deleted, which is how a test sees that the
    // wrapper let go of it.
    static FakeInner* last;
    uint32_t status = kWebStatusRunning;
    int64_t endMs = 1000;
    uint32_t lastReadFlags = 0;
    std::string openedAddress;
    uint32_t openFlags = 0;
    GUID openSubtype{};
    IQZStreamingBufferCallback* callback = nullptr;
    int starts = 0;

    HRESULT QueryInterface(REFIID iid, void** out) override {
        // Each face is a separate base with its own address, so the cast has to come before the
        // pointer is stored as void. All faces share one reference count.
        if (iid == IID_IUnknown || iid == IID_IQZVideoStream) *out = static_cast<IQZVideoStream*>(this);
        else if (iid == IID_IQZAudioStream) *out = static_cast<IQZAudioStream*>(this);
        else if (iid == IID_IQZStatus) *out = static_cast<IQZStatus*>(this);
        else return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        const ULONG left = --refs;
        if (left == 0) {
            if (last == this) last = nullptr;
            delete this;
        }
        return left;
    }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return E_NOTIMPL; }
    HRESULT OpenStream(const char* address, GUID subtype, uint32_t flags) override {
        openedAddress = address;
        openSubtype = subtype;
        openFlags = flags;
        return S_OK;
    }
    HRESULT ReadFrame(int32_t, int64_t*, int64_t*, BitmapInfoHeader**, int32_t, uint32_t flags) override {
        lastReadFlags = flags;
        return S_OK;
    }
    HRESULT PrepareReading(int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT GetStreamTime(int32_t kind, int32_t, int64_t* t) override {
        *t = kind == 2 ? endMs : 0;
        return S_OK;
    }
    // Stereo 16-bit sound has 4 bytes a frame, so 44100 frames make 176400 bytes a second; with
    // endMs at 1000 the stream ends at byte 176400.
    HRESULT GetFormat(StreamWaveFormat* f) override {
        *f = StreamWaveFormat{1, 2, 44100, 176400, 4, 16, 0};
        return S_OK;
    }
    HRESULT StartDelivery() override {
        ++starts;
        return S_OK;
    }
    HRESULT GetStatus(uint32_t* s) override {
        *s = status;
        return S_OK;
    }
    HRESULT SetCallback(IQZStreamingBufferCallback* c) override {
        callback = c;
        return S_OK;
    }
    // The project's parameters, when it takes them (before it is opened).
    HRESULT GetStatus(void*, int64_t*, uint32_t) override { return E_NOTIMPL; }
    HRESULT SetStatus(const void*, int64_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT SetNotify(const void* block) override {
        // Recorded only while nothing has been opened, so parameters that come too late leave the
        // width at 0 and fail the test.
        if (openedAddress.empty()) notifiedWidth = static_cast<const ReaderParameterBlock*>(block)->resolution[1];
        return S_OK;
    }
    uint32_t notifiedWidth = 0;
    ULONG refs = 0;
};
FakeInner* FakeInner::last = nullptr;

// The count starts at 0, so the one reference added here is the one the caller of the factory
// receives.
IQZVideoStream* MakeFakeInner() {
    FakeInner::last = new FakeInner;
    FakeInner::last->AddRef();
    return FakeInner::last;
}
IQZVideoStream* MakeNoInner() { return nullptr; }

TEST_F(WebStream, WithoutInnerReaderThereIsNoReader) {
    SetWebInnerReaderFactory(MakeNoInner);
    EXPECT_EQ(CreateWebStreamReader(), nullptr);
    EXPECT_EQ(LivingWebStreamReaderCount(), 0);
}

TEST_F(WebStream, SoundStreamsOpenTheInnerReaderForSoundAndFramesWithReadFlagsOne) {
    SetWebInnerReaderFactory(MakeFakeInner);
    IUnknown* reader = CreateWebStreamReader();
    ASSERT_NE(reader, nullptr);
    FakeInner* inner = FakeInner::last;
    IQZVideoStream* s = Open(reader);
    // The current arrangement's parameters reach the inner reader before it opens.
    struct Current final : IProjectServices {
        ProjektInfo* GetCurrentPI() override { return &project; }
        ProjektInfo project{};
    } current;
    current.project.pi_Res[0] = 640;
    SetProjectServices(&current);
    // The upper-case extension and the query after it must still be seen as sound; the RGB24
    // subtype asked for is then replaced by PCM.
    const HRESULT opened = s->OpenStream(Asx("s.asx", "http://h/live.WMA?x=1").c_str(), MEDIASUBTYPE_RGB24, 0x10);
    // Unset before the first assertion can leave the test, since `current` lives on its stack.
    SetProjectServices(nullptr);
    ASSERT_EQ(opened, S_OK);
    EXPECT_EQ(inner->notifiedWidth, 640u);
    EXPECT_EQ(inner->openedAddress, "http://h/live.WMA?x=1");
    EXPECT_EQ(inner->openFlags, kWebOpenAudio);  // the caller's flags are not passed on
    EXPECT_EQ(inner->openSubtype, MEDIASUBTYPE_PCM);
    EXPECT_NE(inner->callback, nullptr);
    EXPECT_EQ(inner->starts, 1);
    int64_t pos = 0;
    BitmapInfoHeader* bmp = nullptr;
    EXPECT_EQ(s->ReadFrame(2, &pos, nullptr, &bmp, 0, 0x44), S_OK);
    EXPECT_EQ(inner->lastReadFlags, 1u);
    // The description of the row.
    ImportModuleInfo info{};
    IQZVideoImportPlugIn* plugIn = nullptr;
    ASSERT_EQ(reader->QueryInterface(IID_IQZVideoImportPlugIn, reinterpret_cast<void**>(&plugIn)), S_OK);
    ASSERT_EQ(plugIn->GetModuleInfo(&info), S_OK);
    EXPECT_EQ(info.moduleId, CLSID_WebStreamInnerReader);
    EXPECT_EQ(info.kind, 21u);
    EXPECT_STREQ(info.extensions, "ASX|XML|URL");
    EXPECT_STREQ(info.displayName, "Internal WEB Stream Import");
    CoTaskMemFree(info.extensions);
    CoTaskMemFree(info.displayName);
    CoTaskMemFree(info.excludeExtensions);
    plugIn->Release();
    s->Release();
    reader->Release();
    EXPECT_EQ(FakeInner::last, nullptr);  // the inner reader went with the wrapper
}

TEST_F(WebStream, PumpFillsTheBlockEndFromTheQueueAndEndsOnFinalStates) {
    SetWebInnerReaderFactory(MakeFakeInner);
    IUnknown* reader = CreateWebStreamReader();
    ASSERT_NE(reader, nullptr);
    FakeInner* inner = FakeInner::last;
    IQZVideoStream* s = Open(reader);
    ASSERT_EQ(s->OpenStream(Asx("p.asx", "http://h/a.wma").c_str(), GUID_NULL, 0), S_OK);
    ASSERT_EQ(s->PrepareReading(0, 0, 0), S_OK);
    IQZStreamingBufferCallback* cb = inner->callback;
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    cb->WriteBuffer(0, 0, 0, 0, bytes.data(), 100);
    // 7056 bytes are 40 ms of this format: 176400 * 0.04.
    std::vector<uint8_t> block(7056, 0);
    g_aborts = 0;
    // With 100 bytes queued for a larger block, the sound goes to the block's last 100 bytes and
    // the zeros before it stay. The position counts only those 100 bytes, not the whole block.
    EXPECT_TRUE(PumpWebStreamAudio(reader, block.data(), 7056, CountAbort));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), block.end() - 100));
    EXPECT_TRUE(std::all_of(block.begin(), block.end() - 100, [](uint8_t b) { return b == 0; }));
    int64_t p = -1;
    cb->GetStreamPosition(&p);
    EXPECT_EQ(p, 100);

    struct Case {
        uint32_t status;
        int64_t position;
        int64_t endMs;
        int64_t after;  // the position afterwards
        int aborts;
    };
    const Case cases[] = {
        {kWebStatusRunning, 100, 1000, 100 + 7056, 0},  // still coming: silence, the position moves on
        {kWebStatusBuffering, 0, 1000, 7056, 0},
        {2, 0, 1000, 0, 0},                      // another state at the start: nothing moves
        {2, 50, 1000, 50 + 7056, 0},
        {kWebStatusEnded, 100, 1000, 100, 1},    // final states end the playback
        {kWebStatusFailed, 100, 1000, 100, 1},
        {0, 100, 1000, 100, 1},
        {33, 100, 1000, 100, 1},
        {kWebStatusRunning, 176400, 1000, 176400, 1},  // at the stream's end (1 s of 176400 bytes)
    };
    // The first pump emptied the queue, so each case meets an empty one and the pump returns
    // false. What differs is the position, which either moves by a whole block or stays, and
    // whether the abort function is called.
    for (const Case& c : cases) {
        inner->status = c.status;
        inner->endMs = c.endMs;
        cb->SetStreamPosition(c.position);
        g_aborts = 0;
        EXPECT_FALSE(PumpWebStreamAudio(reader, block.data(), 7056, CountAbort)) << c.status;
        cb->GetStreamPosition(&p);
        EXPECT_EQ(p, c.after) << c.status << " at " << c.position;
        EXPECT_EQ(g_aborts, c.aborts) << c.status << " at " << c.position;
    }
    // Objects without the faces are refused.
    EXPECT_FALSE(PumpWebStreamAudio(nullptr, block.data(), 7056, CountAbort));
    EXPECT_FALSE(PumpWebStreamAudio(static_cast<IQZVideoStream*>(inner), block.data(), 7056, CountAbort));
    s->Release();
    reader->Release();
}

// ---------------------------------------------------------------------------
// Real streams through FFmpeg

// Pumps until `want` bytes came from the stream (bounded by a generous wall clock).
std::vector<uint8_t> PumpBytes(IUnknown* reader, size_t want) {
    std::vector<uint8_t> got;
    std::vector<uint8_t> block(7056);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (got.size() < want && std::chrono::steady_clock::now() < until) {
        IQZStreamingBufferCallback* cb = nullptr;
        reader->QueryInterface(IID_IQZStreamingBufferCallback, reinterpret_cast<void**>(&cb));
        uint32_t queued = 0;
        cb->GetQueuedBytes(&queued);
        cb->Release();
        // Waits for a full block, because a short one would have silence in front and spoil the
        // byte comparison. The result therefore grows by whole blocks and may pass `want`; after
        // the time limit it comes back short, which the caller checks.
        if (queued < block.size()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        std::fill(block.begin(), block.end(), 0);
        if (PumpWebStreamAudio(reader, block.data(), static_cast<uint32_t>(block.size()), CountAbort))
            got.insert(got.end(), block.begin(), block.end());
    }
    return got;
}

TEST_F(WebStream, SoundOfALocalStreamArrivesThroughTheQueue) {
    std::vector<int16_t> samples;
    const std::string wav = SineWav(&samples);
    const std::string file = Write("sine.wma", wav);
    LocalServer server(wav, false);
    for (const std::string& address : {server.Url("sine.wma"), "file://" + file}) {
        IUnknown* reader = CreateWebStreamReader();
        ASSERT_NE(reader, nullptr);
        IQZVideoStream* s = Open(reader);
        ASSERT_EQ(s->PrepareReading(0, 0, 0), S_OK);
        ASSERT_EQ(s->OpenStream(Asx("r.asx", address).c_str(), GUID_NULL, 0), S_OK)
            << address << ": " << LastWebStreamError();
        int64_t end = 0;
        EXPECT_EQ(s->GetStreamTime(2, 2, &end), S_OK);
        EXPECT_EQ(end, 1000);
        // 20 blocks are 141120 bytes, or 0.8 s. The remaining 35280 bytes are 5 more blocks, left
        // for the loop that waits for the end.
        const std::vector<uint8_t> got = PumpBytes(reader, 7056 * 20);
        ASSERT_EQ(got.size(), 7056u * 20) << address;
        // The stream's first samples, bit for bit.
        EXPECT_EQ(std::memcmp(got.data(), samples.data(), got.size()), 0) << address;
        // The rest of the second, then the stream's end ends the playback.
        g_aborts = 0;
        std::vector<uint8_t> block(7056);
        // A false return may only mean that nothing was queued at that moment, so the loop goes on
        // until the abort function is called or a minute is over.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (g_aborts == 0 && std::chrono::steady_clock::now() < until)
            if (!PumpWebStreamAudio(reader, block.data(), 7056, CountAbort))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(g_aborts, 1) << address;
        s->Release();
        reader->Release();
    }
    EXPECT_EQ(LivingWebStreamReaderCount(), 0);
}

// A 32 × 24 Motion JPEG clip at 10 frames a second: red for half a second, then blue.
std::string RedThenBlueClip(const std::string& path) {
    // Open, WriteFrame and Finish give a true value on failure here, and an empty path passes the
    // failure on to the caller.
    plat::media::VideoWriter writer;
    plat::media::VideoWriteOptions options;
    options.container = "matroska";
    options.codec = "mjpeg";
    options.width = 32;
    options.height = 24;
    options.frameRate = {10, 1};
    options.quality = 2;
    if (writer.Open(path, options)) return "";
    std::vector<uint8_t> bgra(32 * 24 * 4);
    for (int n = 0; n < 10; ++n) {
        for (size_t i = 0; i < bgra.size(); i += 4) {
            // Bytes run blue, green, red, alpha. Frames 0 to 4 are red and 5 to 9 blue, so the
            // colour changes at 500 ms.
            bgra[i] = n < 5 ? 0 : 255;
            bgra[i + 1] = 0;
            bgra[i + 2] = n < 5 ? 255 : 0;
            bgra[i + 3] = 255;
        }
        if (writer.WriteFrame(bgra.data(), 32 * 4)) return "";
    }
    return writer.Finish() ? "" : path;
}

TEST_F(WebStream, PicturesOfALocalMovieStreamArriveByTime) {
    const std::string clip = RedThenBlueClip((dir_ / "clip.mkv").string());
    ASSERT_FALSE(clip.empty());
    LocalServer server(std::string(std::istreambuf_iterator<char>(std::ifstream(clip, std::ios::binary).rdbuf()), {}),
                       false);
    for (const std::string& address : {server.Url("clip.mkv"), "file://" + clip}) {
        IUnknown* reader = CreateWebStreamReader();
        ASSERT_NE(reader, nullptr);
        IQZVideoStream* s = Open(reader);
        ASSERT_EQ(s->OpenStream(Asx("v.asx", address).c_str(), GUID_NULL, 0), S_OK)
            << address << ": " << LastWebStreamError();
        StreamInfo info{};
        info.cbSize = sizeof info;
        ASSERT_EQ(s->GetStreamInfo(&info), S_OK);
        EXPECT_EQ(info.width, 32);
        EXPECT_EQ(info.height, 24);
        EXPECT_DOUBLE_EQ(info.frameRate, 10.0);
        // The blue/red balance of the middle pixel at a time, and back again.
        for (const auto& [ms, red] : {std::pair<int64_t, bool>{0, true}, {700, false}, {100, true}}) {
            // The times ask for frames 0, 7 and 1, so the last read has to go back. A copy is
            // passed because ReadFrame takes the position by pointer.
            int64_t at = ms;
            BitmapInfoHeader* bmp = nullptr;
            ASSERT_EQ(s->ReadFrame(2, &at, nullptr, &bmp, 0, 0), S_OK) << address << " at " << ms;
            // The pixels follow the header. A row of 32 pixels takes 96 bytes, so row 12, column
            // 16 starts at 12 * 96 + 48 = 1200.
            const auto* px = reinterpret_cast<const uint8_t*>(bmp + 1) + 12 * DibRowBytes(32, 24) + 16 * 3;
            // Motion JPEG is lossy, so red and blue are only compared with each other.
            EXPECT_EQ(px[2] > px[0], red) << address << " at " << ms;
        }
        s->Release();
        reader->Release();
    }
}

TEST_F(WebStream, UnreachableSilentAndHostileStreamsAreRefusedWithAReason) {
    SetWebStreamTimeoutMs(500);
    int closedPort = 0;
    ::close(BindLoopback(&closedPort));  // nobody listens there now
    LocalServer silent("", true);
    std::string garbage(64 * 1024, '\0');
    uint32_t x = 12345;
    for (char& c : garbage) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
    LocalServer hostile(garbage, false);
    const std::string addresses[] = {
        "http://127.0.0.1:" + std::to_string(closedPort) + "/a.wma",
        silent.Url("a.wma"),
        hostile.Url("a.wma"),
        "file://" + Write("junk.wma", garbage),
        "rtp://127.0.0.1:1/a.wma",           // protocols a web stream never uses
        "file://" + (dir_ / "none.wma").string(),
    };
    // Filled in the order of `addresses`, since the last check takes entry 1 as the silent
    // server's.
    std::vector<std::string> errors;
    for (const std::string& address : addresses) {
        IUnknown* reader = CreateWebStreamReader();
        ASSERT_NE(reader, nullptr);
        IQZVideoStream* s = Open(reader);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(s->OpenStream(Asx("u.asx", address).c_str(), GUID_NULL, 0), E_FAIL) << address;
        const auto took = std::chrono::steady_clock::now() - start;
        errors.push_back(LastWebStreamError());
        EXPECT_FALSE(errors.back().empty()) << address;
        // Bounded: a few times the half-second bound even on a loaded machine.
        EXPECT_LT(took, std::chrono::seconds(20)) << address;
        IQZAudioStream* audio = nullptr;
        ASSERT_EQ(reader->QueryInterface(IID_IQZAudioStream, reinterpret_cast<void**>(&audio)), S_OK);
        // Set to a value that is no expected status, so a call that writes nothing is noticed. A
        // reader whose open failed must still answer, with the failed state.
        uint32_t status = 99;
        EXPECT_EQ(audio->GetStatus(&status), S_OK);
        EXPECT_EQ(status, kWebStatusFailed) << address;
        audio->Release();
        s->Release();
        reader->Release();
    }
    // The silent server is reported as such.
    EXPECT_NE(errors[1].find("no answer within 500 ms"), std::string::npos) << errors[1];
}

}  // namespace web_stream_test
