#include "platform/devices/sane_twain.h"
#include "platform/base/byte_order.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sane/sane.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>

namespace plat::devices {

namespace {

std::atomic<const char*> g_libraryName{"libsane.so.1"};

constexpr int64_t kLargestFrameBytes = int64_t{1} << 30;

void* EndThroughThreadExit(void*) { pthread_exit(nullptr); }

}  // namespace

// SANE's backends read a frame on a thread of their own that allows
// asynchronous cancellation, and cancel it the moment the frame's last bytes
// arrive, while the reader is on its way out through pthread_exit. The first
// thread of a process that ends through pthread_exit (or cancels another)
// makes the C library dlopen and dlclose its unwinder, under the dynamic
// loader's lock; a reader cancelled in there ends holding that lock, and the
// process's next dlopen or dlclose (sane_exit's unloading of the backend the
// first) waits forever. A thread of ours that ends through pthread_exit before
// any reader exists does that loading once, where nothing can cancel it.
void SaneTwain::LoadThreadUnwinder() {
    static std::once_flag once;
    std::call_once(once, [] {
        pthread_t helper{};
        if (pthread_create(&helper, nullptr, &EndThroughThreadExit, nullptr) == 0) pthread_join(helper, nullptr);
    });
}

struct SaneTwain::Api {
    decltype(&sane_init) init;
    decltype(&sane_exit) exit;
    decltype(&sane_get_devices) getDevices;
    decltype(&sane_open) open;
    decltype(&sane_close) close;
    decltype(&sane_start) start;
    decltype(&sane_get_parameters) getParameters;
    decltype(&sane_read) read;
    decltype(&sane_cancel) cancel;
};

void SaneTwain::SetLibraryNameForTests(const char* name) { g_libraryName.store(name != nullptr ? name : "libsane.so.1"); }

SaneTwain::~SaneTwain() { ReleaseTwain(); }

bool SaneTwain::InitTwain() {
    if (IsTwainLoaded()) return true;
    // Kept loaded once loaded: SANE's backends are not made to be unloaded
    // and loaded again within one process.
    void* library = ::dlopen(g_libraryName.load(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) return false;
    LoadThreadUnwinder();
    auto* api = new Api{};
    bool complete = true;
    auto bind = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(library, name));
        complete = complete && slot != nullptr;
    };
    bind(api->init, "sane_init");
    bind(api->exit, "sane_exit");
    bind(api->getDevices, "sane_get_devices");
    bind(api->open, "sane_open");
    bind(api->close, "sane_close");
    bind(api->start, "sane_start");
    bind(api->getParameters, "sane_get_parameters");
    bind(api->read, "sane_read");
    bind(api->cancel, "sane_cancel");
    SANE_Int version = 0;
    if (!complete || (lastResult_ = api->init(&version, nullptr)) != SANE_STATUS_GOOD) {
        delete api;
        ::dlclose(library);
        return false;
    }
    library_ = library;
    api_ = api;
    return true;
}

void SaneTwain::ReleaseTwain() {
    if (!IsTwainLoaded()) return;
    CloseSource();
    api_->exit();
    delete api_;
    api_ = nullptr;
    ::dlclose(library_);
    library_ = nullptr;
}

std::vector<std::string> SaneTwain::Sources() {
    std::vector<std::string> names;
    if (!IsTwainLoaded()) return names;
    const SANE_Device** list = nullptr;
    lastResult_ = api_->getDevices(&list, SANE_TRUE);
    if (lastResult_ != SANE_STATUS_GOOD || list == nullptr) return names;
    for (const SANE_Device** d = list; *d != nullptr; ++d)
        if ((*d)->name != nullptr) names.emplace_back((*d)->name);
    return names;
}

bool SaneTwain::OpenSource(const std::string& name) {
    if (!IsTwainLoaded()) return false;
    CloseSource();
    std::string chosen = name;
    if (chosen.empty()) {
        const std::vector<std::string> all = Sources();
        if (all.empty()) return false;
        chosen = all.front();
    }
    SANE_Handle handle = nullptr;
    lastResult_ = api_->open(chosen.c_str(), &handle);
    if (lastResult_ != SANE_STATUS_GOOD) return false;
    device_ = handle;
    return true;
}

void SaneTwain::CloseSource() {
    if (device_ == nullptr) return;
    api_->close(device_);
    device_ = nullptr;
}

bool SaneTwain::NativeTransfer(std::vector<uint8_t>& dib) {
    dib.clear();
    if (device_ == nullptr) return false;
    lastResult_ = api_->start(device_);
    if (lastResult_ != SANE_STATUS_GOOD) {
        api_->cancel(device_);
        return false;
    }
    SANE_Parameters p{};
    lastResult_ = api_->getParameters(device_, &p);
    const bool grey = p.format == SANE_FRAME_GRAY;
    const int channels = grey ? 1 : 3;
    // One frame of grey or packed RGB, 8 or 16 bits, of a known size.
    if (lastResult_ != SANE_STATUS_GOOD || (!grey && p.format != SANE_FRAME_RGB) || (p.depth != 8 && p.depth != 16) ||
        p.pixels_per_line <= 0 || p.lines <= 0 || p.bytes_per_line < p.pixels_per_line * channels * (p.depth / 8) ||
        int64_t{p.bytes_per_line} * p.lines > kLargestFrameBytes) {
        api_->cancel(device_);
        return false;
    }
    std::vector<uint8_t> raw(static_cast<size_t>(p.bytes_per_line) * static_cast<size_t>(p.lines));
    size_t got = 0;
    while (got < raw.size()) {
        SANE_Int n = 0;
        const int want = static_cast<int>(std::min<size_t>(raw.size() - got, 1 << 20));
        lastResult_ = api_->read(device_, raw.data() + got, want, &n);
        if (lastResult_ == SANE_STATUS_EOF) break;
        if (lastResult_ != SANE_STATUS_GOOD || n < 0) {
            api_->cancel(device_);
            return false;
        }
        got += static_cast<size_t>(n);
    }
    api_->cancel(device_);
    lastResult_ = SANE_STATUS_GOOD;
    if (got < raw.size()) return false;  // a frame that ended early is no picture

    const auto width = static_cast<uint32_t>(p.pixels_per_line);
    const auto height = static_cast<uint32_t>(p.lines);
    const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    dib.assign(40 + row * height, 0);
    uint8_t* h = dib.data();
    plat::StoreLe32(h, 40);
    plat::StoreLe32(h + 4, width);
    plat::StoreLe32(h + 8, height);  // bottom-up
    h[12] = 1;
    h[14] = 24;
    plat::StoreLe32(h + 20, static_cast<uint32_t>(row * height));
    const int step = p.depth / 8;
    // 16-bit samples are in the machine's byte order: take their high byte.
    const int high = step == 2 && std::endian::native == std::endian::little ? 1 : 0;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = raw.data() + static_cast<size_t>(y) * static_cast<size_t>(p.bytes_per_line);
        uint8_t* out = dib.data() + 40 + static_cast<size_t>(height - 1 - y) * row;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* s = in + static_cast<size_t>(x) * channels * step + high;
            const uint8_t r = s[0];
            const uint8_t g = grey ? r : s[step];
            const uint8_t b = grey ? r : s[2 * step];
            out[3 * x] = b;
            out[3 * x + 1] = g;
            out[3 * x + 2] = r;
        }
    }
    return true;
}

}  // namespace plat::devices
