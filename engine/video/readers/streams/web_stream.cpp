/*
 * Plays a stream named by a play-list or shortcut: FindWebStreamAddress takes the address from the
 * document and an inner reader opens it. Sound comes back through WriteBuffer into a byte queue,
 * which PumpWebStreamAudio empties into the play unit's blocks; pictures skip the queue and are
 * fetched through ReadFrameMs. Queue and position are shared between threads and guarded by
 * g_webLock. PrepareReading sizes the queue and zeroes the position, so it belongs before the
 * pumping. The play-list functions wrap a bare address in a small document so that it can go the
 * same way.
 */
#include "engine/video/readers/streams/web_stream.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

#include "model/records/sample_memory_playback.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/streams/ring_buffer_queue.h"
#include "engine/video/readers/streams/web_inner_reader.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"
#include "platform/base/media_subtypes.h"
#include "platform/config/profile.h"
#include "platform/xml/xml_document.h"

namespace {

// The web lock: the inner readers' frame calls, their writes into the
// queues and the pump are serialised by it.
std::recursive_mutex g_webLock;
std::atomic<int32_t> g_livingWebReaders{0};
// Null stands for the FFmpeg inner reader. Atomic, because it may be set on one thread while
// another creates a reader.
std::atomic<WebInnerReaderFactory> g_innerFactory{nullptr};

// The extension of a path or address with its dot, lower case ("" when none).
std::string LowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder, so "/a.b/list" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool IsPlayListPath(const char* path) {
    if (path == nullptr) return false;
    const std::string ext = LowerExtension(path);
    return ext == ".asx" || ext == ".xml" || ext == ".url";
}

// Only the text is lowered, so the part must be given in lower case or it is never found.
bool ContainsNoCase(const std::string& text, const char* part) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(part) != std::string::npos;
}

// The last "href" attribute of the document, in document order.
std::string LastHref(const plat::xml::Document& doc) {
    std::string address;
    // The walk does not stop at a match: each later one overwrites the address, so an empty last
    // "href" gives "" even after a filled one.
    doc.Walk([&](const plat::xml::Element& e) {
        for (const auto& [name, value] : e.attributes)
            if (strcasecmp(name.c_str(), "href") == 0) address = value;
    });
    return address;
}

// FNV-1a of the address: the play-list file of one address keeps one name.
uint64_t AddressHash(const std::string& address) {
    uint64_t h = 1469598103934665603ull;
    // The product is meant to wrap modulo 2^64. Changing the hash changes the file names made from
    // it.
    for (unsigned char c : address) h = (h ^ c) * 1099511628211ull;
    return h;
}

class CWebStream final : public VideoStream, public IQZStreamingBufferCallback, public IQZAudioStream {
public:
    // Takes over the caller's reference to the inner reader without adding one; the destructor
    // gives it back.
    explicit CWebStream(IQZVideoStream* inner) : inner_(inner) { ++g_livingWebReaders; }

    // The status face is answered by the inner reader, so that pointer and its reference belong to
    // the inner object and the AddRef below is skipped.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IQZStreamingBufferCallback)
            *out = static_cast<IQZStreamingBufferCallback*>(this);
        else if (iid == IID_IQZAudioStream)
            *out = static_cast<IQZAudioStream*>(this);
        else if (iid == IID_IQZStatus)
            return inner_ != nullptr ? inner_->QueryInterface(iid, out) : E_NOINTERFACE;
        else
            return VideoStream::QueryInterface(iid, out);
        AddRef();
        return S_OK;
    }
    // The sound and call-back faces share the base's one count, so a release through either can
    // end the whole object.
    ULONG AddRef() override { return VideoStream::AddRef(); }
    ULONG Release() override { return VideoStream::Release(); }

    // -- the stream face --
    HRESULT ProbeFile(const char* path, int32_t* /*reserved*/, int32_t* kind) override {
        if (path == nullptr) return E_FAIL;
        if (kind != nullptr) *kind = kFileKindWebVideoStream;
        if (!IsPlayListPath(path)) return E_FAIL;
        // Taken whether or not the document could be read.
        if (kind != nullptr && LowerExtension(FindWebStreamAddress(path)) == ".wma") *kind = kFileKindWebAudioStream;
        return S_OK;
    }
    HRESULT OpenStream(const char* path, GUID subtype, uint32_t /*flags*/) override {
        if (path == nullptr || !IsPlayListPath(path)) return E_FAIL;
        bool loaded = false;
        const std::string address = FindWebStreamAddress(path, &loaded);
        // A damaged document can still yield an address, so the address alone is not enough:
        // opening demands a document that loaded completely.
        if (!loaded || address.empty()) return E_FAIL;
        uint32_t innerFlags = 0;
        if (ContainsNoCase(address, ".wma")) {
            innerFlags = kWebOpenAudio;
            subtype = MEDIASUBTYPE_PCM;
            // Asked for once and kept until the destructor. The call-back is set before the open,
            // so the queue is connected by the time delivery starts.
            if (innerAudio_ == nullptr &&
                SUCCEEDED(inner_->QueryInterface(IID_IQZAudioStream, reinterpret_cast<void**>(&innerAudio_))))
                innerAudio_->SetCallback(this);
        }
        // The inner reader gets the current arrangement's parameters; one
        // that takes none opens all the same.
        ApplyProjectToReader(inner_, ProjectServices().GetCurrentPI(), nullptr);
        // The caller's open flags are not passed on.
        const HRESULT hr = inner_->OpenStream(address.c_str(), subtype, innerFlags);
        if (innerAudio_ != nullptr && SUCCEEDED(hr)) innerAudio_->StartDelivery();
        return hr;
    }
    HRESULT CloseStream() override { return inner_->CloseStream(); }
    // The lock is dropped before the inner call. Held across it, it would deadlock if the inner
    // reader waited there for a thread of its own that is blocked in WriteBuffer. EndReading keeps
    // the same order.
    HRESULT PrepareReading(int32_t a, int32_t b, int32_t c) override {
        {
            std::lock_guard<std::recursive_mutex> hold(g_webLock);
            queue_.Reserve(kWebAudioQueueBytes);
            position_ = 0;
        }
        return inner_->PrepareReading(a, b, c);
    }
    HRESULT EndReading() override {
        {
            std::lock_guard<std::recursive_mutex> hold(g_webLock);
            queue_.Reset();
        }
        return inner_->EndReading();
    }
    HRESULT QueryAudio() override { return inner_->QueryAudio(); }

    // -- the buffer call-back, called on the inner reader's threads and the pump's --
    HRESULT WriteBuffer(int32_t, int32_t, int32_t, int32_t, const void* data, uint32_t bytes) override {
        // The lock is recursive, so an inner reader may also write from within a ReadFrame call,
        // where this thread already holds it.
        std::lock_guard<std::recursive_mutex> hold(g_webLock);
        queue_.WriteQueue(data, bytes);
        return S_OK;
    }
    HRESULT GetQueuedBytes(uint32_t* bytes) override {
        if (bytes == nullptr) return E_POINTER;
        // A count beyond 32 bits is reported as UINT32_MAX instead of wrapping to a small number.
        std::lock_guard<std::recursive_mutex> hold(g_webLock);
        *bytes = static_cast<uint32_t>(std::min<size_t>(queue_.Count(), UINT32_MAX));
        return S_OK;
    }
    HRESULT ReadBuffer(void* buffer, uint32_t bytes) override {
        std::lock_guard<std::recursive_mutex> hold(g_webLock);
        return queue_.ReadQueue(buffer, bytes) != 0 ? S_OK : E_FAIL;
    }
    HRESULT GetStreamPosition(int64_t* position) override {
        if (position == nullptr) return E_POINTER;
        std::lock_guard<std::recursive_mutex> hold(g_webLock);
        *position = position_;
        return S_OK;
    }
    // ReadBuffer does not move the position; the pump sets it after each block, which lets it
    // count silence as well.
    HRESULT SetStreamPosition(int64_t position) override {
        std::lock_guard<std::recursive_mutex> hold(g_webLock);
        position_ = position;
        return S_OK;
    }

    // -- the sound face: format and status come from the inner stream --
    HRESULT GetFormat(StreamWaveFormat* format) override {
        return innerAudio_ != nullptr ? innerAudio_->GetFormat(format) : E_FAIL;
    }
    // OpenStream starts the delivery on the inner reader, and this object is itself the call-back,
    // so callers can neither start nor redirect it here.
    HRESULT StartDelivery() override { return E_NOTIMPL; }
    HRESULT GetStatus(uint32_t* status) override {
        return innerAudio_ != nullptr ? innerAudio_->GetStatus(status) : E_FAIL;
    }
    HRESULT SetCallback(IQZStreamingBufferCallback*) override { return E_NOTIMPL; }

    // The inner reader's end time (milliseconds).
    HRESULT InnerEndMs(int64_t* ms) { return inner_->GetStreamTime(2, kTimeUnitMilliseconds, ms); }

protected:
    ~CWebStream() override {
        // The inner reader stops writing before the queue goes.
        if (innerAudio_ != nullptr) {
            innerAudio_->SetCallback(nullptr);
            innerAudio_->Release();
        }
        // No null test is needed, because CreateWebStreamReader builds no reader around a null
        // inner one.
        inner_->Release();
        --g_livingWebReaders;
    }

    Description Describe() const override {
        return {CLSID_WebStreamInnerReader, 21, "ASX|XML|URL", "Internal WEB Stream Import"};
    }
    HRESULT StreamInfoOf(StreamInfo* info) override { return inner_->GetStreamInfo(info); }
    HRESULT ReadFrameMs(int64_t* position, int64_t* second, BitmapInfoHeader** bitmap, int32_t value,
                        uint32_t /*flags*/) override {
        // Held for the whole inner call, so the pump and WriteBuffer on other threads wait until
        // the frame call returns.
        std::lock_guard<std::recursive_mutex> hold(g_webLock);
        // The inner reader is always asked with read flags 1.
        return inner_->ReadFrame(kTimeUnitMilliseconds, position, second, bitmap, value, 1);
    }
    HRESULT StreamTimeMs(int32_t kind, int64_t* time) override {
        return inner_->GetStreamTime(kind, kTimeUnitMilliseconds, time);
    }

private:
    IQZVideoStream* inner_;
    // Null until a sound stream is opened; until then GetFormat and GetStatus fail. It holds a
    // reference of its own.
    IQZAudioStream* innerAudio_ = nullptr;
    CRingBufferQueue queue_;
    // Playback position in bytes, including blocks of silence the pump let pass, so it can exceed
    // the bytes read from the queue.
    int64_t position_ = 0;
};

}  // namespace

// Takes effect for readers created afterwards; living ones keep the inner reader they have.
void SetWebInnerReaderFactory(WebInnerReaderFactory factory) { g_innerFactory.store(factory); }

IUnknown* CreateWebStreamReader() {
    WebInnerReaderFactory factory = g_innerFactory.load();
    IQZVideoStream* inner = factory != nullptr ? factory() : CreateFfmpegWebInnerReader();
    // Without an inner reader there is nothing to hand out.
    if (inner == nullptr) return nullptr;
    // If the allocation fails, no destructor will run, so the inner reader's reference has to be
    // released here.
    auto* reader = new (std::nothrow) CWebStream(inner);
    if (reader == nullptr) {
        inner->Release();
        return nullptr;
    }
    reader->AddRef();
    // IUnknown is reached through several bases, so the cast must name one of them to be
    // unambiguous.
    return static_cast<IQZVideoImportPlugIn*>(reader);
}

int32_t LivingWebStreamReaderCount() { return g_livingWebReaders.load(); }

std::string FindWebStreamAddress(const std::string& path, bool* loaded, std::string* error) {
    if (loaded != nullptr) *loaded = false;
    std::string location = path;
    if (LowerExtension(path) == ".url") {
        location = plat::ProfileGetString(path, "InternetShortcut", "URL", "");
        if (location.empty()) location = plat::ProfileGetString(path, "DEFAULT", "baseurl", "");
        if (location.size() > 1024) location.resize(1024);
        // The shortcut's document is read from the disc only, never fetched.
        if (location.rfind("file://", 0) == 0) location.erase(0, 7);
        if (location.empty()) {
            if (error != nullptr) *error = "the shortcut names no document";
            return "";
        }
    }
    plat::xml::Document doc;
    if (!doc.Load(location)) {
        if (error != nullptr) {
            const plat::xml::ParseError& e = doc.Error();
            *error = e.reason;
            if (e.line > 0)
                *error += " (line " + std::to_string(e.line) + ", position " + std::to_string(e.column) + " in \"" +
                          location + "\")";
        }
        // The document is searched even after a failed load, with `loaded` left false: OpenStream
        // then refuses the address, while ProbeFile still uses it to choose the kind.
        return LastHref(doc);
    }
    if (loaded != nullptr) *loaded = true;
    return LastHref(doc);
}

std::string FindWebStreamAddressInDocument(const void* data, size_t size) {
    plat::xml::Document doc;
    doc.LoadMemory(data, size);
    return LastHref(doc);
}

namespace {

bool IsBareStreamAddress(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext != ".wma" && ext != ".wmv") return false;
    return strncasecmp(path.c_str(), "mms://", 6) == 0 || strncasecmp(path.c_str(), "http:/", 6) == 0;
}

std::string PlayListFolder(const std::string& folder) {
    std::string dir = folder.empty() ? ProgramSettingsSnapshot().ssb_HDDirectory : folder;
    // The last resort also keeps the string from being empty, which back() below requires.
    if (dir.empty()) dir = "/tmp/";
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string PlayListName(const std::string& address, const std::string& folder) {
    char name[40];
    // The hash is padded to 16 digits, so a name always has 5 + 16 + 4 = 25 characters.
    // DeleteStreamPlaylist tests for that length and prefix; change them together.
    std::snprintf(name, sizeof name, "tuvo-%016llx.xml", static_cast<unsigned long long>(AddressHash(address)));
    return PlayListFolder(folder) + name;
}

}  // namespace

std::string MakeStreamPlaylist(const std::string& path, const std::string& folder) {
    if (!IsBareStreamAddress(path)) return path;
    const std::string name = PlayListName(path, folder);
    using plat::xml::Element;
    // LastHref looks at attributes, not element names, so the address must sit in an attribute
    // called "href".
    const Element root{"tuvo", {}, {Element{"entry", {}, {Element{"href", {{"href", path}}, {}}}}}};
    return plat::xml::SaveDocument(name, root) ? name : path;
}

void DeleteStreamPlaylist(const std::string& playlist) {
    const size_t slash = playlist.find_last_of('/');
    const std::string base = slash == std::string::npos ? playlist : playlist.substr(slash + 1);
    // Only names this program made are removed.
    if (base.size() != 25 || base.rfind("tuvo-", 0) != 0 || LowerExtension(base) != ".xml") return;
    ::unlink(playlist.c_str());
}

bool PumpWebStreamAudio(IUnknown* reader, uint8_t* block, uint32_t blockBytes, void (*abort)()) {
    if (reader == nullptr || block == nullptr || blockBytes == 0) return false;
    IQZAudioStream* audio = nullptr;
    IQZStreamingBufferCallback* queue = nullptr;
    IQZVideoStream* stream = nullptr;
    // The queries stop at the first refusal; the faces obtained by then are still released below,
    // and the result is false without an abort.
    const bool faces = SUCCEEDED(reader->QueryInterface(IID_IQZAudioStream, reinterpret_cast<void**>(&audio))) &&
                       SUCCEEDED(reader->QueryInterface(IID_IQZStreamingBufferCallback,
                                                        reinterpret_cast<void**>(&queue))) &&
                       SUCCEEDED(reader->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream)));
    bool filled = false;
    if (faces) {
        // One hold covers count, read and position, so no write or queue reset can fall between
        // them. `abort` is called under it too and must not wait for a thread that needs this
        // lock.
        std::lock_guard<std::recursive_mutex> hold(g_webLock);
        uint32_t queued = 0;
        queue->GetQueuedBytes(&queued);
        // Short data goes to the end of the block: with 4410 bytes queued for a block of 17640,
        // the first 13230 stay silent.
        uint32_t n = std::min(queued, blockBytes);
        int64_t p = 0;
        queue->GetStreamPosition(&p);
        // An empty queue refuses the read (a length of 0).
        filled = n > 0 && SUCCEEDED(queue->ReadBuffer(block + (blockBytes - n), n));
        if (!filled) {
            // Status is looked at only once the queue is empty, so sound already queued is played
            // out after the stream ends. Without an inner sound face the value stays 0, which
            // counts as final.
            uint32_t status = kWebStatusNone;
            StreamWaveFormat format{};
            audio->GetStatus(&status);
            audio->GetFormat(&format);
            int64_t endMs = 0;
            stream->GetStreamTime(2, kTimeUnitMilliseconds, &endMs);
            // End time in bytes, to compare with the position: 10000 ms at 176400 bytes per second
            // give 1764000.
            const auto end = static_cast<int64_t>(static_cast<double>(endMs) * 0.001 * format.averageBytesPerSecond);
            const bool final = status == 0 || status == 4 || status == 12 || status == 13 || status == 23 ||
                               status == 33;
            if (p >= end || final) {
                (abort != nullptr ? abort : AbortPlayback)();
                n = 0;
            } else {
                // Silence counts as a whole block once playback has moved from 0, whatever the
                // status; before that, only while buffering or running. Otherwise the position
                // stays at 0 and the start is still awaited.
                n = status == kWebStatusBuffering || status == kWebStatusRunning || p != 0 ? blockBytes : 0;
            }
        }
        // Here n is the bytes taken, a whole silent block, or 0 after an abort or before the
        // start.
        queue->SetStreamPosition(p + n);
    }
    if (audio != nullptr) audio->Release();
    if (queue != nullptr) queue->Release();
    if (stream != nullptr) stream->Release();
    return filled;
}
