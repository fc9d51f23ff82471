// A stand-in for the picture-edit engine module, built by the tests as
// "QzJpx.so": it answers slots 3 to 12 from a configuration and records every
// call; processing inverts the picture into a frame of the host's pool.

#include "engine/video/jpx/tests/fake_jpx_engine.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "engine/video/jpx/jpx_engine.h"
#include "engine/video/frames/video_frame.h"

namespace {

// Shared by all engines in the module, this configuration decides the answers, and one text log
// takes a line for each engine slot called except QueryInterface and AddRef, so that a test can
// compare the exact order of calls. A reset replaces the configuration and empties the log, while
// options, source frame and pool belong to the single engine. TakeFrame does the pixel work and
// needs SetSourceFrame and SetFramePool before it; Process only logs and answers.
FakeJpxConfig g_config;
std::string g_calls;
// A reset leaves this count alone, so an engine opened before the reset still shows up as alive.
std::atomic<int> g_engines{0};

// The line end lets a test search for several calls in direct succession as one piece of text.
void Log(const std::string& line) { g_calls += line + "\n"; }

// By bytes: the module links nothing of the program.
bool Same(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The names also form the keys of the option map, so two identifiers that both give "?" would
// share one entry there.
std::string Name(const GUID& g) {
    if (Same(g, kJpxGroupPicture)) return "picture";
    if (Same(g, kJpxGroupAnnotations)) return "annotations";
    if (Same(g, kJpxOptionD)) return "D";
    if (Same(g, kJpxOptionF)) return "F";
    if (Same(g, kJpxPropertyRotation)) return "rotation";
    if (Same(g, kJpxPropertyCropRect)) return "crop";
    if (Same(g, kJpxPropertyCaptionFormat)) return "caption-format";
    if (Same(g, kJpxPropertyCaptionText)) return "caption-text";
    if (Same(g, kJpxPropertyCaptionBox)) return "caption-box";
    if (Same(g, kJpxPropertyHasEdits)) return "has-edits";
    if (Same(g, kJpxPropertyPictureSize)) return "size";
    if (Same(g, kJpxPropertyFileName)) return "file";
    if (Same(g, kJpxClassFileItem)) return "file-item";
    return "?";
}

class FakeEngine final : public IJpxEngine {
public:
    FakeEngine() { ++g_engines; }
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out != nullptr) *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        const ULONG left = --refs_;
        if (left == 0) {
            Log("2 release");
            --g_engines;
            delete this;
        }
        return left;
    }
    // The call is logged before the failure check, so a refused creation is recorded too. The
    // handle is the same for each item and the other slots ignore it: one engine behaves as if it
    // held a single item.
    HRESULT CreateItem(JpxItemHandle parent, JpxItemHandle* out, const GUID& itemClass, uint32_t, HRESULT* result) override {
        Log("3 create " + Name(itemClass) + (parent.IsZero() ? " root" : " child"));
        if (g_config.failSlot == 3) return E_FAIL;
        *out = JpxItemHandle{{1, 2, 3, 4}};
        if (result != nullptr) *result = S_OK;
        return S_OK;
    }
    HRESULT CloseItem(JpxItemHandle, uint32_t) override {
        Log("4 close");
        return S_OK;
    }
    HRESULT GetOption(JpxItemHandle, const GUID& group, const GUID& option, uint32_t, uint32_t, uint32_t* value) override {
        Log("5 get " + Name(group) + " " + Name(option));
        // A value set earlier on this engine wins over the configuration. With optionF 1 the first
        // read of F gives 1; after SetOption with 0 it gives 0.
        const auto it = options_.find(Name(group) + Name(option));
        *value = it != options_.end() ? it->second : (Name(option) == "F" ? g_config.optionF : 0);
        return S_OK;
    }
    HRESULT SetOption(JpxItemHandle, const GUID& group, const GUID& option, uint32_t, uint32_t, uint32_t value) override {
        Log("6 set " + Name(group) + " " + Name(option) + " " + std::to_string(value));
        options_[Name(group) + Name(option)] = value;
        return S_OK;
    }
    HRESULT ExchangeParameter(JpxItemHandle, const GUID& group, const GUID& property, uint32_t two, uint32_t,
                              JpxParameterRecord* r) override {
        Log("7 " + Name(group) + " " + Name(property) + " type " + std::to_string(r->type) + " bytes " +
            std::to_string(r->bufferSize) + " mode " + std::to_string(two));
        // A record whose size field does not match the structure fails in the same way as a
        // configured failure.
        if (g_config.failSlot == 7 || r->size != sizeof(JpxParameterRecord)) return E_FAIL;
        if (Same(property, kJpxPropertyRotation)) {
            std::memcpy(r->buffer, &g_config.angle, sizeof(double));
        } else if (Same(property, kJpxPropertyCropRect)) {
            // Without a crop the buffer stays untouched, so a caller that passed 0, 0, 640, 480
            // gets the full picture back.
            if (g_config.crop) std::memcpy(r->buffer, g_config.cropRect, sizeof g_config.cropRect);
        } else if (Same(property, kJpxPropertyCaptionText)) {
            std::memset(r->buffer, 'x', r->bufferSize);  // a careless engine fills the whole buffer
            // The text is copied without its terminating zero: "Holiday" in a 5-byte buffer
            // becomes "Holid", and ending the string is left to the caller.
            std::memcpy(r->buffer, g_config.captionText, std::min<size_t>(r->bufferSize, std::strlen(g_config.captionText)));
        } else {
            // Other properties get a fill pattern over the full size, by which a test can tell
            // that the last byte was reached.
            std::memset(r->buffer, 0xAB, r->bufferSize);
        }
        return S_OK;
    }
    HRESULT SetSourceFrame(JpxItemHandle, uint32_t, const GUID& itemClass, IQZVideoFrame* frame) override {
        Log("8 frame " + Name(itemClass));
        // No reference is added, so the caller must keep the frame alive until TakeFrame has read
        // it.
        source_ = frame;
        return g_config.failSlot == 8 ? E_FAIL : S_OK;
    }
    HRESULT ExchangeProperty(JpxItemHandle, const GUID& property, uint32_t type, void** buffer, uint32_t* size) override {
        std::string line = "9 " + Name(property) + " type " + std::to_string(type) + " bytes " + std::to_string(*size);
        // The name is read up to its zero byte, whatever size is passed, so the log shows the path
        // and not the full 260 bytes.
        if (Same(property, kJpxPropertyFileName)) line += " " + std::string(static_cast<const char*>(*buffer));
        Log(line);
        if (g_config.failSlot == 9) return E_FAIL;
        if (Same(property, kJpxPropertyHasEdits)) std::memcpy(*buffer, &g_config.hasEdits, 4);
        if (Same(property, kJpxPropertyPictureSize)) std::memcpy(*buffer, g_config.pictureSize, 8);
        return S_OK;
    }
    HRESULT SetFramePool(JpxItemHandle, IJpxFramePool* pool, uint32_t) override {
        Log("10 pool");
        // Borrowed like the source frame; the pool has to outlive the call of TakeFrame.
        pool_ = pool;
        return S_OK;
    }
    HRESULT Process(JpxItemHandle, uint32_t, const GUID& itemClass) override {
        Log("11 process " + Name(itemClass));
        return g_config.failSlot == 11 ? E_FAIL : S_OK;
    }
    HRESULT TakeFrame(JpxItemHandle, uint32_t, IQZVideoFrame** out) override {
        Log("12 take");
        *out = nullptr;
        // A host that left out the frame or the pool gets a failure here and not in Process.
        if (pool_ == nullptr || source_ == nullptr) return E_FAIL;
        int32_t wh[2];
        source_->GetDimensions(wh);
        IQZVideoFrame* frame = pool_->AllocFrame(wh[0], wh[1]);
        if (frame == nullptr) return E_OUTOFMEMORY;
        // Rows of 3 bytes per pixel are padded to a multiple of 4: width 4 gives 12 bytes, width 5
        // gives 15 and is padded to 16. The cast comes before the multiplication by the height, so
        // the total is computed in 64 bits.
        const int64_t bytes = static_cast<int64_t>(((wh[0] * 3 + 3) & ~3)) * wh[1];
        for (int64_t i = 0; i < bytes; ++i) frame->GetBits()[i] = static_cast<uint8_t>(255 - source_->GetBits()[i]);
        *out = frame;
        return S_OK;
    }

private:
    // Private, so that an engine can end only through Release.
    ~FakeEngine() = default;
    // The first reference belongs to the caller of CreateEngine.
    std::atomic<ULONG> refs_{1};
    std::map<std::string, uint32_t> options_;
    IQZVideoFrame* source_ = nullptr;
    IJpxFramePool* pool_ = nullptr;
};

}  // namespace

// C linkage keeps the exported name plain, which a lookup by the text "CreateEngine" depends on.
extern "C" __attribute__((visibility("default"))) HRESULT CreateEngine(uint32_t flags, IJpxEngine** engine) {
    Log("CreateEngine " + std::to_string(flags));
    if (engine == nullptr) return E_POINTER;
    *engine = new FakeEngine;
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT CanUnloadNow() {
    Log("CanUnloadNow");
    return S_OK;
}

// The configuration is copied, so the caller's may go away afterwards. Engines already alive
// answer from the new one but keep the options set on them.
extern "C" __attribute__((visibility("default"))) void FakeJpxReset(const FakeJpxConfig* config) {
    g_config = config != nullptr ? *config : FakeJpxConfig{};
    g_calls.clear();
}

// The pointer is good only until the next logged call or reset; callers copy the text.
extern "C" __attribute__((visibility("default"))) const char* FakeJpxCalls() { return g_calls.c_str(); }

extern "C" __attribute__((visibility("default"))) int FakeJpxEngines() { return g_engines.load(); }
