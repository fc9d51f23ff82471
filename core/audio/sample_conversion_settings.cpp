#include "core/audio/sample_conversion_settings.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::atomic<int> g_internalFormat{kInternalFormat16Bit};

// One published dither; the table pointer inside stays valid because the
// record keeps its table.
struct PublishedDither {
    ConversionDither dither;
    std::shared_ptr<const DitherNoiseTable> table;
};

// Silence for when no usable table is at hand (zero-initialised, never written).
float g_silence[kDitherNoiseEntries];

// Guards the list of published records. Records are never freed: an audio
// thread may still read a table it took before a newer one was published, and
// dither settings change only a few times in a session.
std::mutex g_publishLock;
std::vector<std::unique_ptr<PublishedDither>>& PublishedRecords() {
    static auto* records = new std::vector<std::unique_ptr<PublishedDither>>;
    return *records;
}
std::atomic<const PublishedDither*> g_current{nullptr};

thread_local uint32_t t_randomState = 1;

}  // namespace

void SetInternalSampleFormat(int format) { g_internalFormat.store(format, std::memory_order_relaxed); }

int GetInternalSampleFormat() { return g_internalFormat.load(std::memory_order_relaxed); }

void SetConversionDither(int mode, std::shared_ptr<const DitherNoiseTable> table) {
    if (!table || table->size() < static_cast<size_t>(kDitherNoiseEntries)) {
        table.reset();
        mode = 1;
    }
    std::lock_guard<std::mutex> hold(g_publishLock);
    const PublishedDither* current = g_current.load(std::memory_order_acquire);
    if (current != nullptr && current->dither.mode == mode && current->table == table) return;
    auto record = std::make_unique<PublishedDither>();
    record->dither.mode = mode;
    record->dither.noise = table ? table->data() : g_silence;
    record->table = std::move(table);
    PublishedRecords().push_back(std::move(record));
    g_current.store(PublishedRecords().back().get(), std::memory_order_release);
}

void PublishConversionDither() { SetConversionDither(GetDitherMode(), GetDitherNoiseTable()); }

ConversionDither GetConversionDither() {
    const PublishedDither* current = g_current.load(std::memory_order_acquire);
    if (current == nullptr) {
        PublishConversionDither();
        current = g_current.load(std::memory_order_acquire);
    }
    return current->dither;
}

void SeedConversionRandom(uint32_t seed) { t_randomState = seed; }

int ConversionRandom() {
    t_randomState = t_randomState * 214013u + 2531011u;
    return static_cast<int>((t_randomState >> 16) & 0x7FFF);
}
