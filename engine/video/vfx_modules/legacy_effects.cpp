/*
 * Provides the host side of the older effect modules: callback tables, memory blocks, shared
 * pixmaps and the data records passed to a module's entry. A record is allocated with the tables
 * filled in, initialised once through the entry, and on disposal handed back to that same entry
 * before its memory goes. Modules call back through the tables for memory and pixmaps, and each
 * block or handle is looked up in host registries before use. One non-recursive mutex guards those
 * registries, so it is released before the module or another locking function is called.
 */
#include "engine/video/vfx_modules/legacy_effects.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "core/memory/tracked_alloc.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "engine/video/vfx_modules/vfx_instance.h"
#include "engine/video/vfx_modules/vfx_media.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "platform/text/nocase.h"

namespace {

// ---- Blocks handed to modules ----------------------------------------------
// Every block the host gives a module is recorded with its true size, so a
// size header the module wrote never makes the host read, copy or free more
// than the block holds, and a pointer the host never gave out is never freed.

std::mutex g_blockLock;
// Block address to real allocation size. Callers hold g_blockLock.
std::unordered_map<const void*, int64_t>& Blocks() {
    static auto* blocks = new std::unordered_map<const void*, int64_t>();
    return *blocks;
}
// The entry that initialised a record, which disposes of it again.
std::unordered_map<const LegacyEffectData*, LegacyEffectEntry>& InitialisedBy() {
    static auto* entries = new std::unordered_map<const LegacyEffectData*, LegacyEffectEntry>();
    return *entries;
}
// Addresses of the live handle cells. A cell is looked up here before it is dereferenced, so a
// foreign pointer is refused unread.
std::unordered_set<void**>& HandleCells() {
    static auto* cells = new std::unordered_set<void**>();
    return *cells;
}

// Returns a zeroed, registered block, or null for a size of zero or less or when memory is short.
// The header stays zero until the module writes it. A size of 1 gives a block recorded as 4 bytes.
void* NewBlock(int32_t size) {
    if (size <= 0) return nullptr;
    // At least the size header, so reading it never leaves the block.
    const int64_t real = std::max<int64_t>(size, 4);
    void* block = TrackedAlloc(real, kVfxMemType);
    if (block == nullptr) return nullptr;
    std::memset(block, 0, static_cast<size_t>(real));
    std::lock_guard<std::mutex> hold(g_blockLock);
    Blocks()[block] = real;
    return block;
}

// The recorded size, or 0 for null and for addresses the host did not give out. Callers rely on
// that 0 to leave foreign pointers unread.
int64_t BlockSize(const void* block) {
    if (block == nullptr) return 0;
    std::lock_guard<std::mutex> hold(g_blockLock);
    auto it = Blocks().find(block);
    return it != Blocks().end() ? it->second : 0;
}

// Takes the block out of the registry before freeing it, using the recorded size because the
// module may have written anything in the header.
void FreeBlock(void* block) {
    if (block == nullptr) return;
    int64_t size = 0;
    {
        std::lock_guard<std::mutex> hold(g_blockLock);
        auto it = Blocks().find(block);
        if (it == Blocks().end()) {
            VfxLog("legacy effect module: block %p was not given out by the host, not freed\n", block);
            return;
        }
        size = it->second;
        Blocks().erase(it);
    }
    TrackedFree(block, size, kVfxMemType);
}

// The size the module wrote, not checked against the real one: bytes 2C 01 00 00 give 44 + 1 * 256
// = 300. A set top bit makes the result negative.
int32_t SizeHeader(const void* block) {
    if (BlockSize(block) < 4) return 0;
    const auto* b = static_cast<const uint8_t*>(block);
    return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
}

// A block of the new size keeping min(old, new) bytes of the old one.
void* ResizeBlock(void* old, int32_t size) {
    // Allocated before the old block is touched, so after a failure the caller still has the old
    // block unchanged.
    void* block = NewBlock(size);
    if (block == nullptr) return nullptr;
    if (old != nullptr) {
        // Growing from 300 to 600 keeps 300 bytes and leaves the rest zero; shrinking to 6 keeps
        // 6. A foreign old pointer has size 0, so nothing is read from it.
        const int64_t keep = std::min(BlockSize(old), BlockSize(block));
        std::memcpy(block, old, static_cast<size_t>(keep));
        FreeBlock(old);
    }
    return block;
}

// ---- Memory callbacks -------------------------------------------------------

void* NewPtr(int32_t size) { return NewBlock(size); }

// Returns 1 with the pointer replaced, or 0 with it untouched. A null *pointer acts as a plain
// allocation. The copied header holds the old size until the module writes a new one.
int32_t SetPtrSize(void** pointer, int32_t size) {
    if (pointer == nullptr) return 0;
    void* block = ResizeBlock(*pointer, size);
    if (block == nullptr) return 0;
    *pointer = block;
    return 1;
}

int32_t GetPtrSize(const void* block) { return SizeHeader(block); }

void DisposePtr(void* block) { FreeBlock(block); }

bool IsHandle(void** handle) {
    std::lock_guard<std::mutex> hold(g_blockLock);
    return handle != nullptr && HandleCells().count(handle) != 0;
}

// One cell per handle: two handles never alias.
void** NewHandle(int32_t size) {
    void* block = NewBlock(size);
    if (block == nullptr) return nullptr;
    auto* cell = new (std::nothrow) void*(block);
    if (cell == nullptr) {
        FreeBlock(block);
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(g_blockLock);
    HandleCells().insert(cell);
    return cell;
}

// The cell keeps its address while the block behind it is replaced, so the handle stays valid but
// block pointers read from it earlier do not.
int32_t SetHandleSize(void** handle, int32_t size) {
    if (!IsHandle(handle) || *handle == nullptr) return 0;
    void* block = ResizeBlock(*handle, size);
    if (block == nullptr) return 0;
    *handle = block;
    return 1;
}

int32_t GetHandleSize(void** handle) { return IsHandle(handle) ? SizeHeader(*handle) : 0; }

void DisposeHandle(void** handle) {
    VfxLog("Aufruf von disposeHandle\n");
    {
        std::lock_guard<std::mutex> hold(g_blockLock);
        // Erasing the cell first means a foreign or already disposed handle returns here, before
        // the cell is read.
        if (handle == nullptr || HandleCells().erase(handle) == 0) return;
    }
    // Runs after the lock is released, because FreeBlock takes the same mutex.
    FreeBlock(*handle);
    delete handle;
}

// ---- Window callbacks -------------------------------------------------------

void UpdateAllWindows() { VfxLog("Aufruf von updateAllWindows\n"); }

void* GetMainWnd() {
    VfxLog("Aufruf von getMainWnd\n");
    return VfxHostServices().GetMainFrameHwnd();
}

// ---- Pixmaps ------------------------------------------------------------------

LegacyPixmap* g_pixmapA = nullptr;
LegacyPixmap* g_pixmapB = nullptr;
LegacyPixmap* g_pixmapOut = nullptr;

// A handle is recognised by the address of the variable, so another variable holding the same
// descriptor address is refused. The result is also null while the descriptors do not exist.
LegacyPixmap* PixmapOf(LegacyPixmapHandle handle) {
    if (handle != &g_pixmapA && handle != &g_pixmapB && handle != &g_pixmapOut) return nullptr;
    return *handle;
}

// Bytes the descriptor's pixel area holds (rows of its bounds x row bytes).
int64_t PixmapBytes(const LegacyPixmap* p) {
    if (p == nullptr || p->pixels == nullptr || p->rowBytes <= 0) return 0;
    // Top 0, bottom 5 and 4 row bytes give 20. An empty or inverted height gives 0, which keeps
    // StretchBits from copying anything.
    const int64_t rows = int64_t{p->bounds[3]} - p->bounds[1];
    return rows > 0 ? rows * p->rowBytes : 0;
}

uint8_t* PpixGetPixels(LegacyPixmapHandle handle) {
    VfxLog("Aufruf von ppixGetPixels\n");
    LegacyPixmap* p = PixmapOf(handle);
    return p != nullptr ? p->pixels : nullptr;
}

void PpixGetBounds(LegacyPixmapHandle handle, int32_t bounds[4]) {
    VfxLog("Aufruf von ppixGetBounds\n");
    LegacyPixmap* p = PixmapOf(handle);
    if (p != nullptr && bounds != nullptr) std::memcpy(bounds, p->bounds, sizeof p->bounds);
}

int32_t PpixGetRowbytes(LegacyPixmapHandle handle) {
    VfxLog("Aufruf von ppixGetRowbytes\n");
    LegacyPixmap* p = PixmapOf(handle);
    return p != nullptr ? p->rowBytes : 0;
}

// ---- Graphics callbacks -------------------------------------------------------

// Copies (bottom - 1) rows of the destination's row bytes, each byte halved
// as a signed value; never more than either pixel area holds.
int32_t StretchBits(LegacyPixmapHandle source, LegacyPixmapHandle destination) {
    VfxLog("Aufruf von StretchBits\n");
    LegacyPixmap* src = PixmapOf(source);
    LegacyPixmap* dst = PixmapOf(destination);
    if (src == nullptr || dst == nullptr || dst->rowBytes <= 0) return 0;
    // Bottom 5 with 4 row bytes asks for 16 bytes; a two-row source holds 8, so 8 are copied. A
    // bottom of 1 or less gives a count of zero or below, and the loop does not run.
    int64_t bytes = (int64_t{dst->bounds[3]} - 1) * dst->rowBytes;
    bytes = std::min({bytes, PixmapBytes(src), PixmapBytes(dst)});
    // The shift works on the signed value: 0x80 (-128) becomes 0xC0 (-64), and 0x7F (127) becomes
    // 0x3F (63).
    for (int64_t i = 0; i < bytes; ++i)
        dst->pixels[i] = static_cast<uint8_t>(static_cast<int8_t>(src->pixels[i]) >> 1);
    return 0;
}

#define VIDCRAFT_LOGGING_STUB(name)                                  \
    int32_t name(void*, void*, void*, void*) {                      \
        VfxLog("Aufruf von " #name "\n");                           \
        return 0;                                                    \
    }
VIDCRAFT_LOGGING_STUB(DistortPolygon)
VIDCRAFT_LOGGING_STUB(MapPolygon)
VIDCRAFT_LOGGING_STUB(AudioStretch)
VIDCRAFT_LOGGING_STUB(AudioSum)
VIDCRAFT_LOGGING_STUB(AudioLimit)
VIDCRAFT_LOGGING_STUB(DistortFixed)
VIDCRAFT_LOGGING_STUB(FixedToFixed)
#undef VIDCRAFT_LOGGING_STUB

// ---- Tables -------------------------------------------------------------------

const LegacyMemoryCallbacks kMemory = {NewPtr,    SetPtrSize,    GetPtrSize,    DisposePtr,
                                       NewHandle, SetHandleSize, GetHandleSize, DisposeHandle};
const LegacyWindowCallbacks kWindows = {UpdateAllWindows, GetMainWnd};
const LegacyPixmapCallbacks kPixmaps = {PpixGetPixels, PpixGetBounds, PpixGetRowbytes};
const LegacyUtilityCallbacks kUtility = {1, &kMemory, &kWindows, &kPixmaps};

// Zeroed first so that the reserved bytes read as 0. AudioStretch2 shares AudioStretch's function,
// so both log the same name.
LegacyGraphicsCallbacks MakeGraphics() {
    LegacyGraphicsCallbacks g;
    std::memset(&g, 0, sizeof g);
    g.version = 14;
    g.StretchBits = StretchBits;
    g.DistortPolygon = DistortPolygon;
    g.MapPolygon = MapPolygon;
    g.AudioStretch = AudioStretch;
    g.AudioStretch2 = AudioStretch;
    g.AudioSum = AudioSum;
    g.AudioLimit = AudioLimit;
    g.DistortFixed = DistortFixed;
    g.FixedToFixed = FixedToFixed;
    return g;
}

std::mutex g_workBlockLock;
std::atomic<int32_t> g_dummyPictureUses{0};

void FillHostFields(LegacyEffectData* data) {
    data->fxCallBack = LegacyFXCallBack;
    data->graphics = LegacyHostGraphics();
    data->utility = LegacyHostUtility();
}

}  // namespace

void InitLegacyHostTables() { (void)LegacyHostGraphics(); }

const LegacyGraphicsCallbacks* LegacyHostGraphics() {
    static const LegacyGraphicsCallbacks graphics = MakeGraphics();
    return &graphics;
}

const LegacyUtilityCallbacks* LegacyHostUtility() { return &kUtility; }

// Fills just the empty slots, so it can be called repeatedly. If an allocation fails, blocks made
// earlier stay and the next call carries on from there.
bool EnsureLegacyWorkBlocks() {
    std::lock_guard<std::mutex> hold(g_workBlockLock);
    for (LegacyPixmap** slot : {&g_pixmapA, &g_pixmapB, &g_pixmapOut}) {
        if (*slot != nullptr) continue;
        void* block = TrackedAlloc(sizeof(LegacyPixmap), kVfxMemType);
        if (block == nullptr) return false;
        std::memset(block, 0, sizeof(LegacyPixmap));
        *slot = static_cast<LegacyPixmap*>(block);
    }
    return true;
}

LegacyPixmapHandle LegacySourceAPixmap() { return &g_pixmapA; }
LegacyPixmapHandle LegacySourceBPixmap() { return &g_pixmapB; }
LegacyPixmapHandle LegacyOutputPixmap() { return &g_pixmapOut; }

// The slots return to null, so the same handles then yield null or 0 until EnsureLegacyWorkBlocks
// fills them again. The pixel areas are not freed with the descriptors.
void FreeLegacyHostTables() {
    std::lock_guard<std::mutex> hold(g_workBlockLock);
    for (LegacyPixmap** slot : {&g_pixmapA, &g_pixmapB, &g_pixmapOut}) {
        if (*slot != nullptr) TrackedFree(*slot, sizeof(LegacyPixmap), kVfxMemType);
        *slot = nullptr;
    }
}

int32_t LegacyFXCallBack(void*, void*, void*, void*) {
    VfxLog("Aufruf von FXCallBack\n");
    return 0;
}

// Code 0 reads bit 0 of the 3D state word. Codes 2 and 3 switch the running state, and 2 also
// clears bit 0 while keeping the other bits. Codes without a case, 4 among them, answer 1.
int32_t TransitionModuleCallback(int32_t code, void* argument) {
    constexpr uint32_t kWmUser = 0x400;
    switch (code) {
        case 0:
            return static_cast<int32_t>(Get3dStateWord() & 1u);
        case 1: {
            const uint8_t value = argument != nullptr ? *static_cast<const uint8_t*>(argument) : 0;
            VfxHostServices().PostMainFrameMessage(kWmUser + 25, 1, value);
            return 1;
        }
        case 2:
            Set3dRunning(false);
            Set3dStateWord(Get3dStateWord() & ~1u);
            return 1;
        case 3:
            Set3dRunning(true);
            return 1;
        case 5:
            return VfxHostServices().VideoModeSupportsHardwareMixer() ? 1 : 0;
        default:
            return 1;
    }
}

// The zero fill leaves interface level 0, which InitLegacyEffect takes as not initialised. The
// dummy pictures are locked last, so a failed allocation leaves no use behind.
LegacyEffectData* AllocLegacyEffectData() {
    InitLegacyHostTables();
    void* block = TrackedAlloc(sizeof(LegacyEffectData), kVfxMemType);
    if (block == nullptr) return nullptr;
    std::memset(block, 0, sizeof(LegacyEffectData));
    auto* data = static_cast<LegacyEffectData*>(block);
    FillHostFields(data);
    LockDummyPictures();
    return data;
}

// Copies the settings alone; interface level and flags start at zero, so the copy gets its own
// initialise call. Missing settings or a header of zero or less give a record without settings.
LegacyEffectData* CopyLegacyEffectData(const LegacyEffectData* source) {
    if (source == nullptr) return nullptr;
    LegacyEffectData* copy = AllocLegacyEffectData();
    if (copy == nullptr || source->settings == nullptr) return copy;
    const int64_t header = SizeHeader(source->settings);
    // A header of 65535 on a 20-byte block copies 20 bytes; a header of 16 on a 64-byte block
    // copies 16.
    const int64_t bytes = std::min<int64_t>(header, BlockSize(source->settings));
    if (bytes <= 0) return copy;
    void* block = NewBlock(static_cast<int32_t>(bytes));
    if (block == nullptr) {
        FreeLegacyEffectData(copy);
        return nullptr;
    }
    std::memcpy(block, source->settings, static_cast<size_t>(bytes));
    copy->settings = block;
    return copy;
}

// Does not tell the module; DisposeLegacyEffectData does that first. Settings the host did not
// allocate are logged and left alone by FreeBlock.
void FreeLegacyEffectData(LegacyEffectData* data) {
    if (data == nullptr) return;
    FreeBlock(data->settings);
    TrackedFree(data, sizeof(LegacyEffectData), kVfxMemType);
    UnlockDummyPictures();
}

int64_t LegacyBlockAllocatedSize(const void* block) { return BlockSize(block); }

void LockDummyPictures() { g_dummyPictureUses.fetch_add(1); }
void UnlockDummyPictures() { g_dummyPictureUses.fetch_sub(1); }
int32_t DummyPictureUseCount() { return g_dummyPictureUses.load(); }

void InitLegacyEffect(PlayListEntry* ple) {
    VfxMediaRecord* media = VfxMediaOfObject(ple);
    if (media == nullptr || media->pi_VfxEntry == nullptr) return;
    auto* data = static_cast<LegacyEffectData*>(ple->ple_pEffectData);
    // The level is raised before the entry is called, so a repeated or nested call returns here.
    if (data == nullptr || data->interfaceLevel > 0) return;
    data->interfaceLevel = 4;
    data->capabilityFlags = 3;
    {
        // Released before the entry runs, since the module may ask for memory and NewBlock takes
        // this mutex.
        std::lock_guard<std::mutex> hold(g_blockLock);
        InitialisedBy()[data] = media->pi_VfxEntry;
    }
    media->pi_VfxEntry(kLegacyInitialise, &data);
}

void SetUpLegacyEffectData(PlayListEntry* ple) {
    VfxMediaRecord* media = VfxMediaOfObject(ple);
    if (media == nullptr || media->pi_VfxEntry == nullptr) return;
    if (ple->ple_pEffectData == nullptr) ple->ple_pEffectData = AllocLegacyEffectData();
    InitLegacyEffect(ple);
}

void ShowVfxSettings(PlayListEntry* ple) {
    VfxMediaRecord* media = VfxMediaOfObject(ple);
    if (media == nullptr) return;
    if (VfxHostServices().IsPlaying()) VfxHostServices().StopPlayback();
    auto* data = static_cast<LegacyEffectData*>(ple->ple_pEffectData);
    if (media->pi_VfxEntry == nullptr || data == nullptr) {
        if (auto* instance = static_cast<VfxInstance*>(ple->ple_VfxPluginInstance)) instance->ShowSettings();
        return;
    }
    // Local copies keep the characters in place during the call, even if the object's name changes
    // while the dialog is open.
    const std::string folder = ple->ple_Projekt->pi_DirName;
    const std::string name = ple->ple_Name;
    data->effectFolder = folder.c_str();
    data->objectName = name.c_str();
    media->pi_VfxEntry(kLegacyShowSettings, &data);
    // The texts live only for the call.
    data->effectFolder = nullptr;
    data->objectName = nullptr;
}

// Finds the entry by record, so neither the object nor its media is needed, but the module must
// still be loaded. The registration is dropped before the call, so a later record at the same
// address is not matched to this entry.
void DisposeLegacyEffectData(LegacyEffectData* data) {
    if (data == nullptr) return;
    LegacyEffectEntry entry = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_blockLock);
        auto it = InitialisedBy().find(data);
        if (it != InitialisedBy().end()) {
            entry = it->second;
            InitialisedBy().erase(it);
        }
    }
    // The record is still intact here. Settings the module disposes of leave the registry, so
    // freeing the record afterwards does not free them twice.
    if (entry != nullptr) entry(kLegacyDispose, &data);
    FreeLegacyEffectData(data);
}

bool StartTransitionModule(const std::string& modulePath, LegacyEffectEntry entry) {
    if (entry == nullptr) return false;
    // Lower case lets MORPH.DLL match. The names are searched with their extensions, so
    // morphing.so does not match.
    const std::string lower = plat::AsciiToLower(modulePath);
    // The module files of "tiles.dll" and "morph.dll" are "tiles.so" and "morph.so" here.
    bool transitionModule = false;
    for (const char* name : {"tiles.dll", "morph.dll", "tiles.so", "morph.so"})
        transitionModule = transitionModule || lower.find(name) != std::string::npos;
    if (!transitionModule) return false;
    LegacyEffectData* data = AllocLegacyEffectData();
    if (data == nullptr) return false;
    data->transitionCallback = TransitionModuleCallback;
    entry(kLegacyTransitionStartUp, &data);
    // The record was not entered in InitialisedBy, so it is freed directly, without a dispose
    // call.
    FreeLegacyEffectData(data);
    return true;
}
