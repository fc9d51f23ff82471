/*
 * Keeps a process-wide list of open readers and decides which one a wrapper may use. AcquireReader
 * gives a wrapper one of its own readers, makes a new one while the module's limit allows it, or
 * takes the least recently used one from another wrapper. During a render pass CountPassDemand
 * counts the requests by module and kind, and the end of the pass raises the limits to match. The
 * reader lock guards the pool; the helpers for the wrapper that do not take it need a caller that
 * holds it. The table of the 3D manager has a separate mutex.
 */
#include "engine/video/readers/reader_pool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "core/log/logger.h"
#include "engine/video/readers/reader_pool_internal.h"
#include "engine/video/readers/reader_wrapper_object.h"
#include "platform/base/clock.h"

namespace {

// One open reader and the wrapper it serves. The entry holds a reference of its own, which
// DropEntry gives back. A wrapperId of GUID_NULL marks a reader whose wrapper has gone: it stays
// open for another wrapper to take over. A larger lastUse means a more recent use.
struct PoolEntry {
    CQZVideoReaderWrapper* wrapper = nullptr;  // not owned: a wrapper unbinds itself when it goes
    IUnknown* reader = nullptr;                // AddRef'd
    GUID wrapperId{};
    int64_t position = 0;
    int64_t lastUse = 0;
    int32_t instance = 0;
    GUID moduleId{};
    bool gpu = false;
};

struct Pool {
    std::vector<std::unique_ptr<PoolEntry>> entries;
    // A module not yet listed reads as 0 through operator[]; AcquireReader lifts that to at least
    // 1.
    std::map<GUID, uint32_t> cpuLimit, gpuLimit;
    std::map<GUID, uint32_t> demand;  // low 16 bits CPU, high 16 bits GPU readers of this pass
    bool passRunning = false;
    // Until SetReaderPoolOwnerThread is called, the owner is the thread that first touched the
    // pool.
    std::thread::id owner = std::this_thread::get_id();
    // The thread that began the running pass: the renders of the engine run
    // on its frame workers as well as on the owner thread, one at a time.
    std::thread::id passThread = owner;
    // Plain pointers, called on every pass change, so a wrapper has to be unlisted before it is
    // destroyed.
    std::vector<CQZVideoReaderWrapper*> listeners;
};

// Guarded by the reader lock; never destroyed (wrappers may go during static destruction).
Pool& ThePool() {
    static auto* pool = new Pool;
    return *pool;
}


// AcquireReader takes this mutex while it holds the reader lock. Code that holds this one must not
// ask for the reader lock, or two threads could block each other.
std::mutex g_hardwareLock;  // the 3D manager table and the counter it feeds
const Effect3DManagerTable* g_effect3D = nullptr;

bool IsGpuReader(IUnknown* reader) {
    void* getter = nullptr;
    // Only the presence of the frame getter matters, so the reference gained by asking is given
    // back at once.
    if (reader == nullptr || FAILED(reader->QueryInterface(IID_IQZVideoStreamFrameGetter, &getter))) return false;
    static_cast<IUnknown*>(getter)->Release();
    return true;
}

bool UseHardwareReaders() {
    std::lock_guard<std::mutex> hold(g_hardwareLock);
    return g_effect3D != nullptr && g_effect3D->hardwareReadersOn;
}

// Gives the lowest number from 1 up that no reader of this module has: with instances 1 and 3 in
// the pool the answer is 2. Numbers come free again when readers are dropped.
int32_t FreeInstance(const Pool& pool, const GUID& moduleId) {
    for (int32_t n = 1;; ++n) {
        bool used = false;
        for (const auto& e : pool.entries) used = used || (e->moduleId == moduleId && e->instance == n);
        if (!used) return n;
    }
}

int64_t Now() { return plat::clock::PerformanceCounter(); }

// The near-position rule first, else the least recently used.
PoolEntry* PickOwn(Pool& pool, const CQZVideoReaderWrapper& wrapper) {
    PoolEntry* oldest = nullptr;
    for (const auto& e : pool.entries) {
        if (e->wrapperId != wrapper.WrapperId()) continue;
        // The first entry within 160 of the wrapper's last position ends the search, even if a
        // later one is nearer. With a last position of 1000 and entries at 1100 and 1010 in that
        // order, the one at 1100 is taken. The result is null only if no entry carries the
        // wrapper's id.
        const auto distance = static_cast<int32_t>(static_cast<uint32_t>(e->position - wrapper.LastPosition()));
        if (distance >= -160 && distance <= 160) return e.get();
        if (oldest == nullptr || e->lastUse < oldest->lastUse) oldest = e.get();
    }
    return oldest;
}

void DropEntry(Pool& pool, size_t index) {
    PoolEntry& e = *pool.entries[index];
    // The wrapper is cut loose first, so it never reaches a reader that is gone.
    if (CQZVideoReaderWrapper* w = e.wrapper) {
        // A wrapper now on this reader detaches itself. If it is on another one, only the streams
        // its state marks as open are closed on this reader, and its current reader is left alone.
        if (w->CurrentReader() == e.reader)
            w->DetachReader();
        else
            CloseReaderState(e.reader, w->State());
    }
    // The release must come before the erase, which destroys the entry that e refers to. The erase
    // also moves later entries down, so callers that loop go from the back.
    e.reader->Release();
    pool.entries.erase(pool.entries.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace

bool IsPooledModule(const GUID& moduleId, uint32_t* colour) {
    static const struct {
        GUID id;
        uint32_t colour;
    } kPooled[] = {
        {{0x56D398DF, 0xF37D, 0x4D6D, {0x94, 0xCC, 0x8B, 0x3E, 0xA3, 0x6C, 0x3A, 0x39}}, 0x0000FF},
        {{0xBF8FE8F0, 0x69C0, 0x4DCD, {0xA3, 0x8C, 0xE6, 0xCF, 0x9B, 0x3C, 0x63, 0xCE}}, 0xFF0000},
        {{0xB9C7DA5C, 0x0ADE, 0x459A, {0x87, 0xFB, 0x61, 0x43, 0x8A, 0x8F, 0x67, 0x26}}, 0xFFFF00},
        {{0x4439EA2B, 0x9E84, 0x40BA, {0xB4, 0xA0, 0x3D, 0x79, 0xD5, 0xA5, 0xF0, 0x54}}, 0xFF00FF},
    };
    for (const auto& p : kPooled) {
        if (p.id == moduleId) {
            // Written only on a match; for other modules the caller's value stays as it was.
            if (colour != nullptr) *colour = p.colour;
            return true;
        }
    }
    return false;
}

void SetEffect3DManagerTable(const Effect3DManagerTable* table) {
    std::lock_guard<std::mutex> hold(g_hardwareLock);
    g_effect3D = table;
}

bool IsHardwareReaderPossible(int32_t width, int32_t height) {
    std::lock_guard<std::mutex> hold(g_hardwareLock);
    const Effect3DManagerTable* manager = g_effect3D;
    if (manager == nullptr || !manager->hardwareReadersOn) return true;  // the size test is not asked then
    // An adapter name that matches neither vendor, or no name at all, keeps the value 2 and is
    // refused below.
    int renderer = 2;
    if (manager->adapterName != nullptr) {
        if (std::strstr(manager->adapterName, "NVIDIA") != nullptr)
            renderer = 1;
        else if (std::strstr(manager->adapterName, "ATI") != nullptr)
            renderer = 0;
    }
    if (renderer == 2 || manager->videoMemoryTotal <= 0) return false;
    const int64_t free = manager->videoMemoryTotal - manager->videoMemoryUsed;
    if (free <= 0) return false;
    // Widened to 64 bits before multiplying. A picture of 1440 by 1080 needs 1440 * 1080 * 55 =
    // 85,536,000 with the first factor and 46,656,000 with the second, traced as 81 and 44 MB. The
    // free memory must be larger than that; an equal amount is not enough.
    const int64_t size = int64_t{width} * height * (renderer == 1 ? 55 : 30);
    ReaderTrace("HWReaderCounter::IsReaderPossible (): Free resources: %lld/%lld MB, calculated reader size: %lld MB.\n",
                static_cast<long long>(free >> 20), static_cast<long long>(manager->videoMemoryTotal >> 20),
                static_cast<long long>(size >> 20));
    return size < free;
}

int64_t GetVideoMemorySize() {
    std::lock_guard<std::mutex> hold(g_hardwareLock);
    return g_effect3D != nullptr ? g_effect3D->videoMemoryTotal : 0;
}

bool QueryMpegProps(const char* path, int32_t* width, int32_t* height, bool* isH264) {
    // Cleared before anything else, so a caller that ignores the result reads a size of 0 by 0.
    if (width != nullptr) *width = 0;
    if (height != nullptr) *height = 0;
    if (isH264 != nullptr) *isH264 = false;
    // No GetMpegProps to bind: the outside MPEG engine is not part of this build.
    (void)path;
    return false;
}

bool IsHdMpegFile(const char* path, bool* hardwarePossible) {
    int32_t width = 0, height = 0;
    bool h264 = false;
    if (hardwarePossible != nullptr) *hardwarePossible = false;
    if (!QueryMpegProps(path, &width, &height, &h264)) return false;
    if (hardwarePossible != nullptr) *hardwarePossible = IsHardwareReaderPossible(width, height);
    return height >= 720;
}

void SetReaderPoolOwnerThread() {
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    ThePool().owner = std::this_thread::get_id();
    // A running pass keeps its thread. Changing it halfway would stop the rest of the pass's
    // requests from being counted.
    if (!ThePool().passRunning) ThePool().passThread = ThePool().owner;
}

int32_t GetPoolReaderCount() {
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    return static_cast<int32_t>(ThePool().entries.size());
}

// Mode 0 counts every reader and ignores the module. Mode 1 counts GPU readers, of any module when
// the id is GUID_NULL. Mode 2 counts CPU readers of exactly this module, with no such wildcard.
int32_t CountModuleReaders(const GUID& moduleId, int mode) {
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    int32_t n = 0;
    for (const auto& e : ThePool().entries) {
        if (mode == 0)
            ++n;
        else if (mode == 1 && e->gpu && (moduleId == GUID_NULL || e->moduleId == moduleId))
            ++n;
        else if (mode == 2 && !e->gpu && e->moduleId == moduleId)
            ++n;
    }
    return n;
}

int32_t CountWrapperReaders(IUnknown* object) {
    CQZVideoReaderWrapper* wrapper = ReaderWrapperOf(object);
    if (wrapper == nullptr) return 0;
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    int32_t n = 0;
    for (const auto& e : ThePool().entries) n += e->wrapperId == wrapper->WrapperId() ? 1 : 0;
    return n;
}

bool IsWrapperInPool(IUnknown* object) {
    CQZVideoReaderWrapper* wrapper = ReaderWrapperOf(object);
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    for (const auto& e : ThePool().entries)
        if (wrapper != nullptr && e->wrapper == wrapper) return true;
    return false;
}

bool RemoveWrapperFromPool(IUnknown* object) {
    CQZVideoReaderWrapper* wrapper = ReaderWrapperOf(object);
    // An object that is no wrapper cannot be in the pool, so it counts as removed.
    if (wrapper == nullptr) return true;
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    Pool& pool = ThePool();
    for (size_t i = pool.entries.size(); i-- > 0;)
        if (pool.entries[i]->wrapper == wrapper) DropEntry(pool, i);
    // IsWrapperInPool takes the reader lock a second time, which works because the mutex is
    // recursive. Several functions here call each other this way.
    return !IsWrapperInPool(object);
}

void ReleaseAllReaders() {
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    // Dumped first, while there are still entries to describe.
    DumpReaderPool();
    Pool& pool = ThePool();
    while (!pool.entries.empty()) DropEntry(pool, pool.entries.size() - 1);
    // The demand counted so far is kept, unlike in ResetReaderLimits, so the end of a running pass
    // can raise these limits again.
    for (auto& [id, limit] : pool.cpuLimit) limit = 1;
    for (auto& [id, limit] : pool.gpuLimit) limit = 1;
}

void SwitchReaders(bool toGpu, bool stillOnly) {
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    Pool& pool = ThePool();
    for (size_t i = pool.entries.size(); i-- > 0;) {
        PoolEntry& e = *pool.entries[i];
        // Readers already of the wanted kind stay. The others are dropped, and their wrappers get
        // a reader again through AcquireReader.
        if (e.gpu == toGpu) continue;
        if (stillOnly) {
            StreamInfo info{};
            info.cbSize = sizeof info;
            auto* stream = static_cast<IQZVideoStream*>(nullptr);
            void* out = nullptr;
            if (SUCCEEDED(e.reader->QueryInterface(IID_IQZVideoStream, &out))) stream = static_cast<IQZVideoStream*>(out);
            // With stillOnly set, a reader is dropped only if its stream info can be read and
            // shows one of these media types. One without a video stream, or whose info fails,
            // stays in the pool.
            const bool still = stream != nullptr && SUCCEEDED(stream->GetStreamInfo(&info)) &&
                               (info.mediaType == 4 || info.mediaType == 0x2000 || info.mediaType == 0xA000000);
            if (stream != nullptr) stream->Release();
            if (!still) continue;
        }
        DropEntry(pool, i);
    }
}

// Open readers are not touched, so a module may for a while have more than its limit; that only
// keeps further ones from being made.
void ResetReaderLimits() {
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    Pool& pool = ThePool();
    for (auto& [id, limit] : pool.cpuLimit) limit = 1;
    for (auto& [id, limit] : pool.gpuLimit) limit = 1;
    pool.demand.clear();
}

void NotifyRenderPass(bool begin) {
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    Pool& pool = ThePool();
    // A second begin without an end between them keeps the counts and the thread of the pass
    // already running.
    if (begin && !pool.passRunning) {
        pool.demand.clear();
        pool.passThread = std::this_thread::get_id();
    }
    if (!begin && pool.passRunning) {
        // A wrapper takes its reader before its request is counted, so the
        // last files of a pass find the demand one short; the whole pass's
        // demand raises the limits for the next one. Otherwise objects of
        // different files would take one reader from each other on every frame.
        for (const auto& [module, asked] : pool.demand) {
            // A demand of 0x00020003 stands for 3 CPU and 2 GPU readers. With stored limits of 1
            // and 4 the new limits are 3 and 4, since the larger value wins each time.
            pool.cpuLimit[module] = std::max(pool.cpuLimit[module], asked & 0xFFFFu);
            pool.gpuLimit[module] = std::max(pool.gpuLimit[module], asked >> 16);
        }
    }
    pool.passRunning = begin;
    // Called at the end of a pass as well as at its start. BeginPass must not list or unlist a
    // wrapper, because this loop walks that very list.
    for (CQZVideoReaderWrapper* w : pool.listeners) w->BeginPass();
}

void DumpReaderPool() {
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    ReaderTrace("----> ReaderPool Dump: \n");
    const Pool& pool = ThePool();
    for (size_t i = 0; i < pool.entries.size(); ++i) {
        std::string text;
        int64_t position = 0;
        GetPoolEntryDescription(static_cast<int32_t>(i), &text, &position);
        ReaderTrace("----> Reader no. %zu, %s, instance: %d \n", i, text.c_str(), pool.entries[i]->instance);
    }
    ReaderTrace("----> ReaderPool Dump End: \n");
}

bool GetPoolEntryDescription(int32_t index, std::string* text, int64_t* position) {
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    const Pool& pool = ThePool();
    // An index holds only until the pool next changes. When it is out of range, text and position
    // are left as they were.
    if (index < 0 || static_cast<size_t>(index) >= pool.entries.size()) return false;
    const PoolEntry& e = *pool.entries[static_cast<size_t>(index)];
    if (text != nullptr)
        *text = (e.wrapper != nullptr ? e.wrapper->State().fileName : std::string()) + (e.gpu ? " [GPU]" : " [CPU]");
    if (position != nullptr) *position = e.position;
    return true;
}

// -- for the wrapper --

void CloseReaderState(IUnknown* reader, const ReaderState& state) {
    if (reader == nullptr) return;
    void* out = nullptr;
    // The interface is asked for only if the state says something is open or prepared on it.
    // Reading is ended before the stream is closed. The flags are not cleared, so one wrapper's
    // state can be used to close several readers in turn.
    if ((state.stateFlags & (kStateStreamOpen | kStateStreamPrepared)) != 0 &&
        SUCCEEDED(reader->QueryInterface(IID_IQZVideoStream, &out))) {
        auto* stream = static_cast<IQZVideoStream*>(out);
        if ((state.stateFlags & kStateStreamPrepared) != 0) stream->EndReading();
        if ((state.stateFlags & kStateStreamOpen) != 0) stream->CloseStream();
        stream->Release();
    }
    if ((state.stateFlags & (kStateAudioOpen | kStateAudioPrepared)) != 0 &&
        SUCCEEDED(reader->QueryInterface(IID_IQZBasicAudioReader, &out))) {
        auto* audio = static_cast<IQZBasicAudioReader*>(out);
        if ((state.stateFlags & kStateAudioPrepared) != 0) audio->EndReading();
        if ((state.stateFlags & kStateAudioOpen) != 0) audio->Close();
        audio->Release();
    }
}

// The caller must hold the reader lock. The readers themselves stay in the pool with the entry's
// reference.
void ReturnWrapperEntries(CQZVideoReaderWrapper* wrapper) {
    for (const auto& e : ThePool().entries) {
        // The wrapper closed its current reader; its other readers are closed here.
        if (e->wrapperId == wrapper->WrapperId() && e->reader != wrapper->CurrentReader())
            CloseReaderState(e->reader, wrapper->State());
        if (e->wrapper == wrapper) e->wrapper = nullptr;
        // Cleared last, since the check above needs the id. From here on, any wrapper of the same
        // module and kind can take the reader over.
        if (e->wrapperId == wrapper->WrapperId()) e->wrapperId = GUID_NULL;
    }
}

// Also needs the reader lock held. The reader comes back with a reference that the caller must
// release, or null if the wrapper has none in the pool.
IUnknown* PickOwnReader(CQZVideoReaderWrapper* wrapper) {
    PoolEntry* pick = PickOwn(ThePool(), *wrapper);
    if (pick == nullptr) return nullptr;
    pick->lastUse = Now();
    pick->position = wrapper->LastPosition();
    pick->wrapper = wrapper;
    pick->reader->AddRef();
    return pick->reader;
}

bool CountPassDemand(const GUID& moduleId, bool gpu) {
    Pool& pool = ThePool();
    // Only the pass's own requests count: a thumbnail or preview read of
    // another thread during the pass asks for no reader of the render.
    if (!pool.passRunning || std::this_thread::get_id() != pool.passThread) return false;
    // CPU requests add 1 to the low half and GPU requests add 1 to the high half, so three of the
    // first and two of the second give 0x00020003.
    pool.demand[moduleId] += gpu ? 0x10000u : 1u;
    return true;
}

void ListWrapper(CQZVideoReaderWrapper* wrapper) {
    auto& list = ThePool().listeners;
    // Listed once at most, as a second listing would call BeginPass twice for each pass change.
    if (std::find(list.begin(), list.end(), wrapper) == list.end()) list.push_back(wrapper);
}

void UnlistWrapper(CQZVideoReaderWrapper* wrapper) {
    auto& list = ThePool().listeners;
    list.erase(std::remove(list.begin(), list.end(), wrapper), list.end());
}

HRESULT AcquireReader(CQZVideoReaderWrapper* wrapper, IUnknown** reader) {
    if (wrapper == nullptr || reader == nullptr) return E_POINTER;
    *reader = nullptr;
    std::lock_guard<std::recursive_mutex> lock(GetReaderLock());
    Pool& pool = ThePool();
    const GUID& module = wrapper->ModuleId();

    // Limits follow the demand of the pass and never fall below what was asked before.
    uint32_t cpuLimit = 1, gpuLimit = 1;
    // The demand counted so far can raise the limit in the middle of a pass: with 3 CPU requests
    // counted and a stored limit of 2, the limit becomes 3 at once and is stored.
    if (const auto d = pool.demand.find(module); d != pool.demand.end()) {
        cpuLimit = std::max({cpuLimit, d->second & 0xFFFFu, pool.cpuLimit[module]});
        gpuLimit = std::max({gpuLimit, d->second >> 16, pool.gpuLimit[module]});
        pool.cpuLimit[module] = cpuLimit;
        pool.gpuLimit[module] = gpuLimit;
    } else {
        cpuLimit = std::max(cpuLimit, pool.cpuLimit[module]);
        gpuLimit = std::max(gpuLimit, pool.gpuLimit[module]);
    }

    // The wrapper's own readers come back without a replay.
    int32_t own = 0;
    for (const auto& e : pool.entries) own += e->wrapperId == wrapper->WrapperId() ? 1 : 0;
    // Its own readers are enough only if there are at least as many as it has requests. With two
    // requests and one reader the code goes on, to make or take a second.
    if (own > 0 && own >= wrapper->RequestCount()) {
        // Cannot be null here, because own > 0 means that at least one entry carries this
        // wrapper's id.
        PoolEntry* pick = PickOwn(pool, *wrapper);
        pick->lastUse = Now();
        pick->wrapper = wrapper;
        pick->position = wrapper->LastPosition();
        wrapper->ReaderFlags() |= kWrapperStreamOpenOnReader | kWrapperNoReplay;
        pick->reader->AddRef();
        *reader = pick->reader;
        return S_OK;
    }

    // With hardware readers switched off the wish is dropped, and the request is then counted,
    // made or taken as a CPU one.
    const bool wantGpu = (wrapper->ReaderFlags() & kWrapperGpuWish) != 0 && UseHardwareReaders();
    bool mayMake = false;
    if (wantGpu) {
        const int32_t count = CountModuleReaders(module, 1);
        // The memory test uses a fixed size of 1440 by 1080, not that of the file. If it fails, a
        // GPU reader can still be taken from another wrapper below.
        mayMake = (count < static_cast<int32_t>(gpuLimit) || count == 0) && IsHardwareReaderPossible(1440, 1080);
    } else {
        const int32_t count = CountModuleReaders(module, 2);
        mayMake = count < static_cast<int32_t>(cpuLimit) || count == 0;
    }
    // A made or taken reader has not been set up for this wrapper, so flags left from an earlier
    // reader of its own must not survive.
    wrapper->ReaderFlags() &= ~(kWrapperNoReplay | kWrapperStreamOpenOnReader);
    if (mayMake) {
        // When the module makes no reader, control falls through to taking one from another
        // wrapper.
        if (IUnknown* made = wrapper->CreateModuleReader()) {
            auto entry = std::make_unique<PoolEntry>();
            entry->wrapper = wrapper;
            entry->reader = made;
            entry->wrapperId = wrapper->WrapperId();
            entry->position = wrapper->LastPosition();
            entry->lastUse = Now();
            entry->instance = FreeInstance(pool, module);
            entry->moduleId = module;
            // Set by what the reader offers, not by what was wished for, so a GPU wish that yields
            // a plain reader counts against the CPU limit.
            entry->gpu = IsGpuReader(made);
            // The reference from creation belongs to the entry and this second one to the caller.
            made->AddRef();
            *reader = made;
            pool.entries.push_back(std::move(entry));
            return S_OK;
        }
    }

    // Steal the least recently used reader of the same module and kind; a
    // reader of another module would not read this wrapper's file.
    PoolEntry* victim = nullptr;
    for (const auto& e : pool.entries) {
        // The wrapper's own entries are left out, since taking one would leave it with no more
        // readers than before. Entries whose wrapper has gone qualify.
        if (e->moduleId != module || e->gpu != wantGpu || e->wrapperId == wrapper->WrapperId()) continue;
        if (victim == nullptr || e->lastUse < victim->lastUse) victim = e.get();
    }
    if (victim == nullptr) return E_FAIL;
    // Attached first so that the detach acts on the reader being taken, as the previous wrapper
    // may be on another of its readers at the moment.
    if (CQZVideoReaderWrapper* previous = victim->wrapper) {
        previous->AttachReader(victim->reader);
        previous->DetachReader();
    }
    victim->wrapper = wrapper;
    victim->wrapperId = wrapper->WrapperId();
    // The entry takes on the new wrapper's id and position together, so that PickOwn can find it
    // by the near-position rule next time. It keeps its own reference, and the caller gets
    // another.
    victim->position = wrapper->LastPosition();
    victim->lastUse = Now();
    victim->reader->AddRef();
    *reader = victim->reader;
    return S_OK;
}
