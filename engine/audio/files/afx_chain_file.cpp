#include "engine/audio/files/afx_chain_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/parameters/audio_parameter_buffer.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/parameters/effect_parameter.h"
#include "engine/audio/effect/effect_type_family.h"
#include "engine/audio/effect/parameter_id_index.h"
#include "engine/audio/files/effect_type_filter.h"
#include "engine/audio/files/effect_settings_files.h"
#include "engine/audio/effect/effect_settings_file_services.h"
#include "engine/audio/host/audio_host.h"
#include "model/arrangement/project_info.h"
#include "platform/base/byte_order.h"

namespace {

constexpr uint32_t kHeaderTypeFlags = 0x30000000;
constexpr uint32_t kHeaderCapability40000 = 0x10000000;
constexpr uint32_t kHeaderInterfaceOwner = 0x20000000;
constexpr uint32_t kCapStoredPlayMode = 0x40000;
constexpr int32_t kTypeContainer = 1;
constexpr int32_t kTypeNoEffect = 3;
constexpr int32_t kSafxBytes = 52;

struct EffectHeader {
    uint32_t version;
    uint32_t zero;
    uint32_t count;
    uint32_t type;
    uint32_t switches;
    uint32_t capabilities;
    uint32_t extraA;
    uint32_t extraB;
};
static_assert(sizeof(EffectHeader) == 32);

struct StoredParameter {
    int32_t id;
    char name[20];
    float min;
    float max;
    float def;
    float value;
    int32_t link;
};
static_assert(sizeof(StoredParameter) == 44);

struct UserDataHeader {
    int32_t id;
    int32_t bytes;
    int32_t type;
};

// A list of plain values kept inside itself while it holds at most N (the
// members of a chain, the records of an effect), in one block beyond: a
// file of many small chains then allocates nothing per chain for them.
template <typename T, size_t N>
class ShortList {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    ShortList() = default;
    ShortList(size_t count, T value) { resize(count, value); }
    ShortList(const ShortList&) = delete;
    ShortList& operator=(const ShortList&) = delete;

    void push_back(const T& v) {
        if (size_ == capacity_) Grow(capacity_ * 2);
        data_[size_++] = v;
    }
    void resize(size_t count, T value) {
        if (count > capacity_) Grow(count);
        for (size_t i = size_; i < count; ++i) data_[i] = value;
        size_ = count;
    }
    void reserve(size_t count) {
        if (count > capacity_) Grow(count);
    }
    void clear() { size_ = 0; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }

private:
    void Grow(size_t capacity) {
        auto block = std::make_unique<T[]>(capacity);
        std::copy(data_, data_ + size_, block.get());
        heap_ = std::move(block);
        data_ = heap_.get();
        capacity_ = capacity;
    }

    T inline_[N];
    std::unique_ptr<T[]> heap_;
    T* data_ = inline_;
    size_t size_ = 0;
    size_t capacity_ = N;
};

// The effects of one chain or container, most of them few.
using EffectList = ShortList<IAudioEffect*, 16>;

bool IsChainKind(IAudioEffect* e) {
    const int32_t kind = e->GetEffectKind();
    return kind == kEffectKindChain || kind == kEffectKindCompound || kind == kEffectKindGrouper;
}

bool ReadExactly(HMMIO file, void* out, LONG bytes) { return mmioRead(file, out, bytes) == bytes; }

// The "FXHD" of the effect in LIST "AFXE" list (the file at the list's data).
bool ReadEffectHeader(HMMIO file, MMCKINFO* list, EffectHeader* h) {
    MMCKINFO ck{};
    EffectHeader read{};
    if (file->ReadChunk(&ck, list, &read, sizeof read) != static_cast<int64_t>(sizeof read) || ck.ckid != kFccFXHD)
        return false;
    *h = read;
    return true;
}

// --- Writing

// An effect's LIST "AFXE" { "FXHD" h, LIST "AFXD" { what body writes } },
// opened in one call; both lists are closed also when body fails. False
// when anything failed.
template <typename Body>
bool WriteEffectLists(HMMIO file, const EffectHeader& h, Body body) {
    MMCKINFO list{};
    list.fccType = kFccAFXE;
    MMCKINFO data{};
    data.fccType = kFccAFXD;
    bool ok = file->CreateListsAroundChunk(&list, kFccFXHD, &h, sizeof h, &data) == 0;
    if (ok) {
        ok = body();
        ok = mmioAscend(file, &data, 0) == 0 && ok;
    }
    // The outer list is closed whenever it was opened (a later step may have failed).
    if ((list.dwFlags & MMIO_DIRTY) != 0) ok = mmioAscend(file, &list, 0) == 0 && ok;
    return ok;
}

// The stored record of the parameter at index; false when it is not stored
// (or has no range, *failed then set). A record carries the fields of the
// first parameter of its id, found through `ids` instead of a walk of the
// list per field. Called under the effect's lock: the entries are read
// without entering it again, the value through its question (which may
// change a level it reads).
bool StoredParameterAt(CAudioEffect* effect, int32_t index, ParameterIdIndex& ids, StoredParameter& p,
                       bool& failed) {
    const int32_t id = effect->HeldParameterAt(index)->GetId();
    const int32_t entry = ids.FirstIndexOf(id);
    const AudioEffectParameter* e = effect->HeldParameterAt(entry);
    if (e != nullptr && (e->GetFlags() & kParamNotStored) == kParamNotStored) return false;
    p = StoredParameter{};
    p.id = id;
    if (e == nullptr) {
        failed = true;
        return false;
    }
    e->GetRange(&p.min, &p.max, &p.def);
    if (const char* name = e->GetName()) std::strncpy(p.name, name, 18);
    p.value = effect->GetParameterValueByIndex(entry);
    p.link = e->GetLinkValue();
    return true;
}

using ParameterRecords = ShortList<StoredParameter, 16>;

// The parameters' records, taken under one hold of the effect's lock, to be
// written after it is left; returns the effect's count of parameters (the
// stored ones and the others). *failed is set for a parameter without range.
int32_t GatherParameters(CAudioEffect* effect, ParameterRecords& records, bool& failed) {
    failed = false;
    const CAudioEffect::ParameterLockHold hold(effect);
    const int32_t count = effect->HeldParameterCount();
    records.reserve(static_cast<size_t>(count));
    ParameterIdIndex ids(effect, ParameterIdIndex::CallerHoldsLock{});
    StoredParameter p{};
    for (int32_t i = 0; !failed && i < count; ++i)
        if (StoredParameterAt(effect, i, ids, p, failed)) records.push_back(p);
    return count;
}

bool WriteParameters(HMMIO file, ParameterRecords& records, bool failed) {
    for (const StoredParameter& r : records)
        if (file->WriteChunk(kFccAFXP, &r, sizeof r) != 0) return false;
    return !failed;
}

bool WriteUserData(HMMIO file, const void* data, int32_t bytes, int32_t id, int32_t type) {
    if (data == nullptr || bytes <= 0) return false;
    MMCKINFO list{};
    list.fccType = kFccFXUL;
    if (mmioCreateChunk(file, &list, MMIO_CREATELIST) != 0) return true;
    const UserDataHeader header{id, bytes, type};
    const bool ok = file->WriteChunk(kFccFXUH, &header, sizeof header) == 0 &&
                    file->WriteChunk(kFccFXUD, data, bytes) == 0;
    return mmioAscend(file, &list, 0) == 0 && ok;
}

bool WriteBuffer(HMMIO file, CAudioParameterBuffer* b, uint32_t mode) {
    if ((b->GetFlags() & kParamNotStored) != 0) return true;
    const int32_t kind = b->ElementType();
    const int32_t type = kind == 5 || kind == 8 ? kind : 2;
    if ((mode & 1) != 0 && b->HasPendingData()) {
        const bool ok = WriteUserData(file, b->Data(true), b->BufferSize(true), b->GetId(), type);
        b->FreePendingData();
        return ok;
    }
    return WriteUserData(file, b->Data(false), b->BufferSize(false), b->GetId(), type);
}

bool WriteEffectData(CAudioEffect* effect, const AfxRiffContext& ctx, ParameterRecords& records, bool failed) {
    bool ok = WriteParameters(ctx.file, records, failed);
    effect->LockParameterBuffers();
    for (CAudioParameterBuffer* b = effect->FindParameterBuffer(-10); b != nullptr;
         b = effect->FindParameterBuffer(-9)) {
        ok = WriteBuffer(ctx.file, b, ctx.mode) && ok;
        b->DecrementUseCount();
    }
    effect->UnlockParameterBuffers();
    const void* extra = nullptr;
    const int32_t bytes = effect->GetExtraSnapshotData(&extra);
    if (extra != nullptr && bytes > 0) ok = WriteUserData(ctx.file, extra, bytes, 0, 0) && ok;
    return ok;
}

// --- Reading

// A record sets the first parameter of its id, found through `index` (which
// is asked under the effect's lock).
void ApplyParameter(CAudioEffect* effect, ParameterIdIndex& index, StoredParameter p);

bool ReadParameter(CAudioEffect* effect, ParameterIdIndex& index, HMMIO file, DWORD size) {
    StoredParameter p{};
    const LONG bytes = size == 0 || size > sizeof p ? static_cast<LONG>(sizeof p) : static_cast<LONG>(size);
    if (mmioRead(file, &p, bytes) != bytes) return false;
    ApplyParameter(effect, index, p);
    return true;
}

// A stored parameter record given to the effect (one it does not know is ignored).
void ApplyParameter(CAudioEffect* effect, ParameterIdIndex& index, StoredParameter p) {
    p.name[sizeof p.name - 1] = '\0';
    const int32_t type = effect->GetEffectType();
    if ((type == 236 || type == 237) && (p.id == 17 || p.id == 25)) return;
    if ((type == 236 || type == 237) && p.id == 15 && p.value == 3.0f) p.value = 4.0f;
    if (type == 238 && (p.id == 76 || p.id == 86 || p.id == 96 || p.id == 106) && p.value == 3.0f) p.value = 2.0f;
    int32_t entry = -1;
    bool differs = false;
    {
        // The questions under one hold of the effect's lock (they nest in
        // it); the change passes on to linked objects after it is left.
        const CAudioEffect::ParameterLockHold hold(effect);
        entry = index.FirstIndexOf(p.id);
        const AudioEffectParameter* e = effect->HeldParameterAt(entry);
        if (e == nullptr) return;  // unknown here: ignored
        float min = 0, max = 0, def = 0;
        e->GetRange(&min, &max, &def);
        bool adopted = false;
        if (type == 41 && (min != p.min || max != p.max || def != p.def))
            adopted = effect->SetParameterRangeByIndex(entry, p.min, p.max, p.def) != 0;
        differs = adopted || effect->GetParameterValueByIndex(entry) != p.value;
    }
    if (differs) effect->SetParameterValueByIndexAndPropagate(entry, p.value, type != 150, true);
    effect->SetParameterLinkValueByIndex(entry, p.link);
}

// Stored user data (header.bytes of data) given to the effect: its extra
// data (false when refused) or a buffer's data; a buffer it does not have
// is ignored.
bool ApplyUserData(CAudioEffect* effect, const UserDataHeader& header, const char* data) {
    if (header.type == 0)
        return header.bytes == 0 || effect->ApplyExtraSnapshotData(data, header.bytes, header.id) == 0;
    if (header.id < 0 || header.bytes == 0) return true;
    CAudioParameterBuffer* b = effect->FindParameterBuffer(header.id);
    if (b == nullptr) return true;
    const int32_t kind = b->ElementType();
    if ((header.type == 2 || header.type == 5 || header.type == 8) && kind == header.type) {
        b->SetBufferData(data, header.bytes, 0, 1, header.bytes != b->BufferSize(false), false);
    } else if ((header.type == 3 || header.type == 6 || header.type == 9) && kind == header.type - 1) {
        b->SetBufferInitData(data, header.bytes);
    }
    b->DecrementUseCount();
    return true;
}

bool ReadUserData(CAudioEffect* effect, HMMIO file, MMCKINFO* list) {
    MMCKINFO ck{};
    ck.ckid = kFccFXUH;
    UserDataHeader header{};
    if (mmioDescend(file, &ck, list, MMIO_FINDCHUNK) != 0 || ck.cksize < sizeof header ||
        !ReadExactly(file, &header, sizeof header) || mmioAscend(file, &ck, 0) != 0)
        return false;
    ck = {};
    ck.ckid = kFccFXUD;
    if (mmioDescend(file, &ck, list, MMIO_FINDCHUNK) != 0) return false;
    // The header's length must lie inside the data chunk.
    if (header.bytes < 0 || static_cast<DWORD>(header.bytes) > ck.cksize) return false;
    std::vector<char> data(static_cast<size_t>(header.bytes));
    if (header.bytes > 0 && !ReadExactly(file, data.data(), header.bytes)) return false;
    mmioAscend(file, &ck, 0);
    return ApplyUserData(effect, header, data.data());
}

// A stored "Stereo Enhancer" (171) loads as a new "MB Stereo Enhancer"
// (235) with its settings carried over; without the multiband effect the
// stored one stays.
IAudioEffect* UpgradeStereoEnhancer(IAudioEffect* old, AudioEffectInitData init, CAudioHost* host) {
    IAudioEffect* mb = CreateAudioEffect(235, &init, 2, host);
    if (mb == nullptr) return old;
    static const int32_t kTargets[6] = {13, 27, 30, 33, 36, 39};
    for (int32_t i = 0; i < 6; ++i) mb->SetParameterValue(kTargets[i], old->GetParameterValue(i), false, true);
    mb->SetParameterValue(7, 0.0f, false, true);
    mb->SetParameterValue(9, 0.0f, false, true);
    mb->SetOn(old->IsOn(), 0, false);
    mb->SetBypass(old->IsBypassed(), 0, false);
    old->Release(false);
    return mb;
}

// The header an effect writes: count is its members' (a chain) or its
// parameters' number.
EffectHeader HeaderOf(CAudioEffect* effect, const AfxRiffContext& ctx, bool chain, size_t count) {
    EffectHeader h{};
    h.version = ctx.version != 0 ? ctx.version : GetAFXFormatVersion();
    h.count = static_cast<uint32_t>(count);
    h.type = static_cast<uint32_t>(effect->GetEffectType());
    if (effect->TestCapabilities(kCapStoredPlayMode)) h.type |= kHeaderCapability40000;
    if (effect->IsInterfaceOwner()) h.type |= kHeaderInterfaceOwner;
    h.switches = chain ? effect->GetSwitches() : effect->GetSwitches() & ~0x800u;
    h.capabilities = effect->GetCapabilities();
    h.extraA = h.extraB = chain ? 0 : 0x80000000u;
    return h;
}

// --- Members kept as their bytes
//
// A chain read from a file whose members all are effects the factory makes
// alike (EffectTypeIsMadeAlike), stored by this format version in the shape
// this writer gives them, keeps their bytes instead of making them: checked
// here for everything a reading of them could refuse, so that making them
// later from the bytes cannot fail and gives what reading them at once
// would have given. Anything else is read at once as before.

std::atomic<bool> g_keepMembers{true};

// A chunk of bytes [at, end): its id, size, data and the next chunk's place.
struct MemChunk {
    uint32_t id = 0;
    uint32_t size = 0;
    uint32_t listType = 0;  // lists: their type; their children start at data + 4
    size_t data = 0;
    size_t next = 0;
};

// The chunk at `at`, which (with its pad byte) must end by `end`.
bool ChunkAt(const uint8_t* b, size_t at, size_t end, MemChunk* c) {
    if (at > end || end - at < 8) return false;
    c->id = plat::LoadLe32(b + at);
    c->size = plat::LoadLe32(b + at + 4);
    c->data = at + 8;
    if (c->size > end - c->data) return false;
    c->next = c->data + c->size + (c->size & 1u);
    if (c->next > end) return false;
    c->listType = 0;
    if (c->id == FOURCC_LIST) {
        if (c->size < 4) return false;
        c->listType = plat::LoadLe32(b + c->data);
    }
    return true;
}

bool IsList(const MemChunk& c, FOURCC type) { return c.id == FOURCC_LIST && c.listType == type; }

EffectHeader HeaderAt(const uint8_t* b, size_t at) {
    EffectHeader h{};
    std::memcpy(&h, b + at, sizeof h);
    return h;
}

// The effect list `c` as { "FXHD", LIST "AFXD" } and nothing else: the
// header into *h, the data list into *data.
bool EffectListParts(const uint8_t* b, const MemChunk& c, EffectHeader* h, MemChunk* data) {
    MemChunk head;
    const size_t end = c.data + c.size;
    if (!IsList(c, kFccAFXE) || !ChunkAt(b, c.data + 4, end, &head) || head.id != kFccFXHD ||
        head.size != sizeof(EffectHeader))
        return false;
    *h = HeaderAt(b, head.data);
    return ChunkAt(b, head.next, end, data) && IsList(*data, kFccAFXD) && data->next == end;
}

bool SameRecord(const AudioEffectInitData& a, const AudioEffectInitData& b) {
    return a.playModes == b.playModes && a.maxBlockBytes == b.maxBlockBytes && a.minBlockBytes == b.minBlockBytes &&
           a.sampleRate == b.sampleRate && a.option == b.option && a.formatBytes == b.formatBytes &&
           a.runWord == b.runWord && a.ownerValue == b.ownerValue && a.monoRequest == b.monoRequest &&
           a.reserved == b.reserved && a.keepWord == b.keepWord;
}

// What a new effect of a type, made with a record, stores: its header
// fields, its parameter records (their values aside) and its buffers.
// Stored settings matching it are read back and written again unchanged.
struct TypeProfile {
    int32_t type = 0;
    uint32_t generation = 0;
    AudioEffectInitData init;
    bool keepable = false;
    uint32_t parameterCount = 0;
    uint32_t capabilities = 0;
    uint32_t refusedSwitches = 0;  // switch bits the effect drops
    std::vector<StoredParameter> records;
    struct Buffer {
        int32_t id;
        bool written;  // a new effect writes it (it holds data)
    };
    std::vector<Buffer> buffers;  // in the order written
};

TypeProfile MakeProfile(int32_t type, const AudioEffectInitData& record) {
    TypeProfile t;
    t.type = type;
    t.generation = BuiltInEffectsGeneration();
    t.init = record;
    if (!EffectTypeIsMadeAlike(type)) return t;
    AudioEffectInitData init = record;
    IAudioEffect* made = CreateAudioEffect(type, &init, 2, nullptr);
    auto* e = dynamic_cast<CAudioEffect*>(made);
    if (e == nullptr) {
        if (made != nullptr) made->Release(false);
        return t;
    }
    bool ok = e->GetEffectKind() == kEffectKindPlain && !e->TestCapabilities(kCapNoRiffSettings) &&
              !e->TestCapabilities(kCapStoredPlayMode) && !e->IsInterfaceOwner();
    t.capabilities = e->GetCapabilities();
    t.refusedSwitches = ((t.capabilities & kCapNoBypass) != 0 ? kSwitchBypass : 0u) |
                        ((t.capabilities & kCapNoOff) != 0 ? kSwitchOff : 0u) | 0x800u;
    ParameterRecords records;
    bool failed = false;
    t.parameterCount = static_cast<uint32_t>(GatherParameters(e, records, failed));
    ok = ok && !failed;
    for (const StoredParameter& r : records) {
        // One record per id: a second parameter of an id writes the first one's fields.
        for (const StoredParameter& seen : t.records) ok = ok && seen.id != r.id;
        t.records.push_back(r);
    }
    e->LockParameterBuffers();
    for (CAudioParameterBuffer* b = e->FindParameterBuffer(-10); b != nullptr; b = e->FindParameterBuffer(-9)) {
        if ((b->GetFlags() & kParamNotStored) == 0) {
            const int32_t kind = b->ElementType();
            const bool written = b->Data(false) != nullptr && b->BufferSize(false) > 0;
            // Data stored under another type than the buffer's own kind is not read back.
            if (kind != 2 && kind != 5 && kind != 8) ok = false;
            t.buffers.push_back({b->GetId(), written});
        }
        b->DecrementUseCount();
    }
    e->UnlockParameterBuffers();
    const void* extra = nullptr;
    ok = ok && e->GetExtraSnapshotData(&extra) <= 0 && extra == nullptr;
    e->Release(false);
    t.keepable = ok;
    return t;
}

// The profile of a type for a record, made once (again after a constructor
// was registered or for another record).
const TypeProfile* ProfileOf(int32_t type, const AudioEffectInitData& record) {
    constexpr int32_t kTypes = 402;
    static std::array<std::atomic<const TypeProfile*>, kTypes> profiles{};
    static std::mutex making;
    static std::vector<std::unique_ptr<TypeProfile>> all;  // every profile made stays valid
    if (type < 0 || type >= kTypes) return nullptr;
    const TypeProfile* p = profiles[static_cast<size_t>(type)].load(std::memory_order_acquire);
    if (p != nullptr && p->generation == BuiltInEffectsGeneration() && SameRecord(p->init, record)) return p;
    std::lock_guard<std::mutex> hold(making);
    auto made = std::make_unique<TypeProfile>(MakeProfile(type, record));
    p = made.get();
    all.push_back(std::move(made));
    profiles[static_cast<size_t>(type)].store(p, std::memory_order_release);
    return p;
}

// Whether the reader gives the effect the record as stored (ApplyParameter
// skips some records and changes some values of a few types): a skipped
// record must hold what a new effect has, a changed value is not kept.
bool ReadsBackAsStored(int32_t type, const StoredParameter& p, const StoredParameter& fresh) {
    if (type == 236 || type == 237) {
        if (p.id == 17 || p.id == 25) return p.value == fresh.value && p.link == fresh.link;
        if (p.id == 15 && p.value == 3.0f) return false;
    }
    if (type == 238 && (p.id == 76 || p.id == 86 || p.id == 96 || p.id == 106) && p.value == 3.0f) return false;
    return true;
}

// Whether a member stored as `c` can be kept: a plain effect of a type made
// alike, of this version, whose stored settings are those a new effect of
// its type writes with other values: read and written again they give the
// same bytes, and nothing in them can be refused.
bool KeepableMember(const uint8_t* b, const MemChunk& c, uint32_t version, const AudioEffectInitData& init) {
    EffectHeader h{};
    MemChunk data;
    if (!EffectListParts(b, c, &h, &data)) return false;
    if (h.version != version || h.zero != 0 || (h.type & kHeaderTypeFlags) != 0 || h.extraA != 0x80000000u ||
        h.extraB != 0x80000000u)
        return false;
    const int32_t type = static_cast<int32_t>(h.type);
    if (type == 41) return false;  // its reader takes the stored ranges
    const TypeProfile* t = ProfileOf(type, init);
    if (t == nullptr || !t->keepable || h.count != t->parameterCount || h.capabilities != t->capabilities ||
        (h.switches & t->refusedSwitches) != 0)
        return false;
    const size_t end = data.data + data.size;
    size_t record = 0;
    size_t buffer = 0;
    size_t at = data.data + 4;
    for (; at < end && record < t->records.size(); ++record) {
        MemChunk item;
        if (!ChunkAt(b, at, end, &item) || item.id != kFccAFXP || item.size != sizeof(StoredParameter)) return false;
        StoredParameter p{};
        std::memcpy(&p, b + item.data, sizeof p);
        const StoredParameter& d = t->records[record];
        if (std::memcmp(&p, &d, offsetof(StoredParameter, value)) != 0 || !(p.value >= p.min && p.value <= p.max) ||
            !ReadsBackAsStored(type, p, d))
            return false;
        at = item.next;
    }
    if (record != t->records.size()) return false;
    for (; at < end; ++buffer) {
        // { "FXUH", "FXUD" } exactly, the header's length the data's, the
        // buffers in the order the effect writes them, each holding data.
        MemChunk item;
        MemChunk uh;
        MemChunk ud;
        if (!ChunkAt(b, at, end, &item) || !IsList(item, kFccFXUL)) return false;
        const size_t listEnd = item.data + item.size;
        if (!ChunkAt(b, item.data + 4, listEnd, &uh) || uh.id != kFccFXUH || uh.size != sizeof(UserDataHeader) ||
            !ChunkAt(b, uh.next, listEnd, &ud) || ud.id != kFccFXUD || ud.next != listEnd)
            return false;
        UserDataHeader u{};
        std::memcpy(&u, b + uh.data, sizeof u);
        if (u.type == 0 || u.bytes <= 0 || static_cast<uint32_t>(u.bytes) != ud.size) return false;
        // A new effect's buffer with data is written even when the file has none for it.
        while (buffer < t->buffers.size() && t->buffers[buffer].id != u.id) {
            if (t->buffers[buffer].written) return false;
            ++buffer;
        }
        if (buffer == t->buffers.size()) return false;
        at = item.next;
    }
    for (; buffer < t->buffers.size(); ++buffer)
        if (t->buffers[buffer].written) return false;
    return true;
}

class KeptChainBytes final : public KeptChainMembers {
public:
    KeptChainBytes(std::vector<uint8_t> bytes, size_t membersAt, uint32_t count, uint32_t version,
                   const AudioEffectInitData& init)
        : bytes_(std::move(bytes)), membersAt_(membersAt), count_(count), version_(version), init_(init) {
        init_.host = nullptr;
    }
    // The members' lists, as the file held them and a writer writes them.
    const uint8_t* Members() const { return bytes_.data() + membersAt_; }
    size_t MembersBytes() const { return bytes_.size() - membersAt_; }
    uint32_t Count() const { return count_; }
    uint32_t Version() const { return version_; }

    void MakeMembers(CAudioEffChain* chain, std::vector<IAudioEffect*>* out) override {
        out->reserve(count_);
        const uint8_t* b = bytes_.data();
        for (size_t at = membersAt_; at < bytes_.size();) {
            MemChunk c;
            if (!ChunkAt(b, at, bytes_.size(), &c)) break;  // checked when kept: never
            out->push_back(MakeMember(chain, b, c));
            at = c.next;
        }
    }

private:
    // As LoadEffectWithHeader makes and reads a member of `chain`.
    IAudioEffect* MakeMember(CAudioEffChain* chain, const uint8_t* b, const MemChunk& c) {
        EffectHeader h{};
        MemChunk data;
        EffectListParts(b, c, &h, &data);
        const int32_t type = static_cast<int32_t>(h.type & ~kHeaderTypeFlags);
        AudioEffectInitData init = init_;
        const int32_t flags = (h.type & kHeaderInterfaceOwner) != 0 ? 10 : 2;
        IAudioEffect* made = CreateAudioEffect(type, &init, flags, chain->GetHost());
        auto* effect = dynamic_cast<CAudioEffect*>(made);
        if (effect == nullptr) {
            // The type was made when the bytes were kept; only a failed
            // allocation or a changed factory gets here.
            AudioTrace("chain member of type %d could not be made from its kept settings\n", type);
            if (made != nullptr) made->Release(false);
            return nullptr;
        }
        effect->SetUserValue(static_cast<int32_t>(h.version));
        effect->Lock(0, true);
        {
            ParameterIdIndex index(effect, ParameterIdIndex::CallerHoldsLock{});
            const size_t end = data.data + data.size;
            for (size_t at = data.data + 4; at < end;) {
                MemChunk item;
                ChunkAt(b, at, end, &item);
                if (item.id == kFccAFXP) {
                    StoredParameter p{};
                    std::memcpy(&p, b + item.data, sizeof p);
                    ApplyParameter(effect, index, p);
                } else {
                    MemChunk uh;
                    MemChunk ud;
                    ChunkAt(b, item.data + 4, item.data + item.size, &uh);
                    ChunkAt(b, uh.next, item.data + item.size, &ud);
                    UserDataHeader u{};
                    std::memcpy(&u, b + uh.data, sizeof u);
                    ApplyUserData(effect, u, reinterpret_cast<const char*>(b + ud.data));
                }
                at = item.next;
            }
        }
        CheckStoredCapabilities(effect, h.version, h.capabilities);
        // Made later than a load makes it, perhaps while a linked edit runs:
        // making is no edit, so the linked-edit mark it was saved with comes
        // after its other switches, whose change then passes on to no linked
        // object. The effect hears of the change once, as from one call.
        const uint32_t unmarked = h.switches & ~kSwitchLinkedEdit;
        const bool unchanged = effect->GetSwitches() == unmarked;
        effect->SetSwitches(unmarked, type != 150);
        if (unmarked != h.switches) effect->SetSwitches(h.switches, type != 150 && unchanged);
        effect->Unlock(0);
        return effect;
    }

    std::vector<uint8_t> bytes_;  // the chain's whole list
    size_t membersAt_;
    uint32_t count_;
    uint32_t version_;
    AudioEffectInitData init_;  // the chain's record when read: its members' first one
};

// A chain whose members are kept writes them as kept: the bytes a chain of
// the made members writes. -1 when the members are made (or kept for
// another version): the caller writes them.
int32_t WriteKeptChain(CAudioEffect* effect, const AfxRiffContext& ctx) {
    auto* chain = dynamic_cast<CAudioEffChain*>(effect);
    if (chain == nullptr || !chain->HasKeptMembers()) return -1;
    int32_t written = -1;
    chain->WithKeptMembers([&](KeptChainMembers& kept) {
        auto* bytes = dynamic_cast<KeptChainBytes*>(&kept);
        const uint32_t version = ctx.version != 0 ? ctx.version : GetAFXFormatVersion();
        if (bytes == nullptr || bytes->Version() != version) return;
        ParameterRecords records;
        bool failed = false;
        GatherParameters(effect, records, failed);
        const EffectHeader h = HeaderOf(effect, ctx, true, bytes->Count());
        const auto size = static_cast<LONG>(bytes->MembersBytes());
        const bool ok = WriteEffectLists(ctx.file, h, [&] {
            return WriteEffectData(effect, ctx, records, failed) && mmioWrite(ctx.file, bytes->Members(), size) == size;
        });
        written = ok ? 1 : 0;
    });
    if (written < 0) {
        // Made meanwhile, or kept for another version: written from the members.
        return -1;
    }
    return written;
}

}  // namespace

int32_t WriteEffectRiffSettings(CAudioEffect* effect, void* riff) {
    auto* ctx = static_cast<AfxRiffContext*>(riff);
    if (effect == nullptr || ctx == nullptr || ctx->file == nullptr) return 0;
    HMMIO file = ctx->file;
    const bool chain = IsChainKind(effect);
    if (chain) {
        if (const int32_t kept = WriteKeptChain(effect, *ctx); kept >= 0) return kept;
    }
    EffectList members;
    if (chain) {
        effect->LockChain();
        // Every kind that holds members is a CAudioEffChain: one walk of
        // its list instead of one per index.
        if (auto* list = dynamic_cast<CAudioEffChain*>(effect)) {
            EffectList all;
            all.resize(static_cast<size_t>(std::max(list->GetEffectCount(), 0)), nullptr);
            all.resize(static_cast<size_t>(std::min<int32_t>(list->CopyMembers(all.data(), static_cast<int32_t>(all.size())),
                                                             static_cast<int32_t>(all.size()))),
                       nullptr);
            for (IAudioEffect* m : all)
                if (m != nullptr && !m->TestCapabilities(kCapNoRiffSettings)) members.push_back(m->AddRefOrClone(0));
        } else {
            for (int32_t i = 0; i < effect->GetEffectCount(); ++i) {
                IAudioEffect* m = effect->GetEffectAt(i);
                if (m != nullptr && !m->TestCapabilities(kCapNoRiffSettings)) members.push_back(m->AddRefOrClone(0));
            }
        }
        effect->UnlockChain();
    }
    // The parameters as they stand now, their count in the header.
    ParameterRecords records;
    bool recordsFailed = false;
    const int32_t parameterCount = GatherParameters(effect, records, recordsFailed);
    const EffectHeader h = HeaderOf(effect, *ctx, chain, chain ? members.size() : static_cast<size_t>(parameterCount));
    const bool ok = WriteEffectLists(file, h, [&] {
        bool written = WriteEffectData(effect, *ctx, records, recordsFailed);
        for (IAudioEffect* m : members) written = written && m->WriteRiffSettings(ctx) != 0;
        return written;
    });
    for (IAudioEffect* m : members) m->Release(false);
    return ok ? 1 : 0;
}

int32_t ReadEffectRiffSettings(CAudioEffect* effect, void* riff) {
    auto* ctx = static_cast<AfxRiffContext*>(riff);
    if (effect == nullptr || ctx == nullptr || ctx->file == nullptr || ctx->list == nullptr) return 0;
    HMMIO file = ctx->file;
    MMCKINFO data{};
    data.fccType = kFccAFXD;
    if (mmioDescend(file, &data, ctx->list, MMIO_FINDLIST) != 0) return 0;
    const bool chain = IsChainKind(effect);
    const bool compound = effect->GetEffectKind() == kEffectKindCompound;
    bool ok = true;
    ParameterIdIndex index(effect, ParameterIdIndex::CallerHoldsLock{});
    MMCKINFO ck{};
    while (ok && mmioDescend(file, &ck, &data, 0) == 0) {
        if (ck.ckid == kFccAFXP) {
            ok = ReadParameter(effect, index, file, ck.cksize);
        } else if (ck.ckid == FOURCC_LIST && ck.fccType == kFccFXUL) {
            ok = ReadUserData(effect, file, &ck);
        } else if (ck.ckid == FOURCC_LIST && ck.fccType == kFccAFXE && chain) {
            if (ctx->depth + 1 >= kAfxMaxNesting) {
                AudioTrace("effect data nested deeper than %d levels refused\n", kAfxMaxNesting);
                ok = false;
                break;
            }
            IAudioEffect* member = LoadEffectFromRiff(file, &ck, effect, effect->GetHost(), ctx->depth + 1);
            if (member == nullptr) {
                ok = false;
            } else if (!compound && effect->AddEffect(member) != 0) {
                ok = false;
            }
        }
        if (ok && mmioAscend(file, &ck, 0) != 0) ok = false;
        ck = {};
    }
    mmioAscend(file, &data, 0);
    if (!ok) return 0;
    CheckStoredCapabilities(effect, ctx->version, ctx->storedCapabilities);
    return 1;
}

bool CheckStoredCapabilities(IAudioEffect* effect, uint32_t version, uint32_t stored) {
    if (effect == nullptr) return false;
    if (version < kAfxCompareCapabilitiesVersion) return true;
    if (stored == 0) return false;
    const uint32_t own = effect->GetCapabilities();
    if (own == stored) return true;
    static const struct {
        uint32_t bit;
        const char* name;
    } kFlags[] = {
        {0x1, "AFX_PROPERTY_SUPPORT_ASYNCHRON"},       {0x2, "AFX_PROPERTY_SUPPORT_SYNCHRON"},
        {0x8, "AFX_PROPERTY_FORCE_STEREO_CALC"},       {0x10, "AFX_PROPERTY_FORCE_FLOAT_CALC"},
        {0x4, "AFX_HAS_PROPERTY_PAGE"},                {0x20, "AFX_PROPERTY_FIXED_BUFFER_SIZE"},
        {0x40, "AFX_PROP_FIXED_ORIGINAL_BUFFER_SIZE"}, {0x80, "AFX_PROP_INVISIBLE"},
        {0x4000, "AFX_PROP_MODULE_IS_OPEN"},           {0x10000, "AFX_PROP_SUPPORT_MULTI_CHANNELS"},
        {0x20000, "AFX_PROP_SUPPORT_CHANNEL_GROUPS"},  {0x400000, "AFX_PROP_NEED_GLOBAL_PLAY_POSITION"},
        {0x1000000, "AFX_PROPERTY_SUPPORT_SIDE_CHAINING"},
    };
    const char* name = effect->GetName();
    std::string text = std::string("loading ") + (name != nullptr ? name : "") +
                       ": some of the effect properties are different than the default properties:\n";
    for (const auto& f : kFlags)
        if (((own ^ stored) & f.bit) != 0) text += std::string("   - ") + f.name + " flag\n";
    text += "\n";
    AudioTrace("%s", text.c_str());
    const uint32_t wanted = stored | (own & (0x1u | 0x2u | 0x4000u | 0x400000u | 0x1000000u));
    effect->RemoveCapabilities(0xFFFFFFFFu);
    effect->AddCapabilities(wanted);
    return effect->GetCapabilities() == wanted;
}

namespace {

// The effect of LIST "AFXE" list whose header h was just read (the file
// after its "FXHD").
IAudioEffect* LoadEffectWithHeader(HMMIO file, MMCKINFO* list, const EffectHeader& h, IAudioEffect* parent,
                                   CAudioHost* host, int32_t depth, const AudioEffectInitData* initData) {
    const int32_t type = static_cast<int32_t>(h.type & ~kHeaderTypeFlags);
    int32_t flags = (h.type & kHeaderInterfaceOwner) != 0 ? 10 : 2;

    IAudioEffect* effect = nullptr;
    bool reused = false;
    if (parent != nullptr && parent->GetEffectKind() == kEffectKindCompound) {
        parent->LockChain();
        effect = parent->FindFirstEff(type, 0);
        parent->UnlockChain();
        reused = effect != nullptr;
        if (!reused) return nullptr;
    } else {
        AudioEffectInitData init;
        if (parent != nullptr && parent->GetInitData() != nullptr) {
            init = *parent->GetInitData();
        } else if (initData != nullptr) {
            init = *initData;
        }
        init.host = nullptr;
        if ((h.capabilities & kCapStoredPlayMode) != 0) {
            flags = (flags & ~2) | 4;
            init.playModes |= 0x800;
        }
        effect = CreateAudioEffect(type, &init, flags, host != nullptr ? host : (parent ? parent->GetHost() : nullptr));
        if (effect == nullptr) return nullptr;
    }
    effect->SetUserValue(static_cast<int32_t>(h.version));
    AfxRiffContext ctx;
    ctx.file = file;
    ctx.list = list;
    ctx.version = h.version;
    ctx.storedCapabilities = h.capabilities;
    ctx.depth = depth;
    // A new effect is nobody else's yet: its settings are read under one hold
    // of its lock, so the many parameter calls on the way only nest.
    if (!reused) effect->Lock(0, true);
    const bool read = effect->ReadRiffSettings(&ctx) != 0;
    if (read) effect->SetSwitches(h.switches, type != 150);
    if (!reused) effect->Unlock(0);
    if (!read) {
        if (!reused) effect->Release(false);
        return nullptr;
    }
    if (type == 171 && !reused) {
        AudioEffectInitData init = *effect->GetInitData();
        init.host = nullptr;
        effect = UpgradeStereoEnhancer(effect, init, effect->GetHost());
    }
    return effect;
}

}  // namespace

IAudioEffect* LoadEffectFromRiff(HMMIO file, MMCKINFO* list, IAudioEffect* parent, CAudioHost* host, int32_t depth,
                                 const AudioEffectInitData* initData) {
    if (file == nullptr || list == nullptr || depth >= kAfxMaxNesting) return nullptr;
    EffectHeader h{};
    if (!ReadEffectHeader(file, list, &h)) return nullptr;
    return LoadEffectWithHeader(file, list, h, parent, host, depth, initData);
}

// --- Chain arrays

namespace {

AudioEffectInitData SlotContainerInit() {
    AudioEffectInitData init;
    init.playModes = 0x10;
    init.maxBlockBytes = -1;
    init.minBlockBytes = -1;
    init.sampleRate = 44100;  // the container is never played; a fixed rate keeps files alike
    init.ownerValue = -1;
    return init;
}

// The slots in a container made for the writing: every slot as its own
// member (an empty one as a "no effect"), one effect in two slots once, in
// its last place.
int32_t WriteSlotsThroughContainer(HMMIO file, IAudioEffect** copies, int32_t count) {
    AudioEffectInitData init = SlotContainerInit();
    auto* container = new CAudioEffChain(0, 3, &init);
    bool ok = true;
    for (int32_t i = 0; ok && i < count; ++i) {
        IAudioEffect* slot = copies[i] != nullptr ? copies[i]->AddRefOrClone(0)
                                                  : CreateAudioEffect(kTypeNoEffect, &init, 0, nullptr);
        ok = slot != nullptr && container->AddEffect(slot) == 0;
    }
    MMCKINFO aufx{};
    aufx.fccType = kFccAUFX;
    if (ok) ok = mmioCreateChunk(file, &aufx, MMIO_CREATELIST) == 0;
    if (ok) {
        AfxRiffContext ctx;
        ctx.file = file;
        ctx.version = GetAFXFormatVersion();
        ok = container->WriteRiffSettings(&ctx) != 0;
        ok = mmioAscend(file, &aufx, 0) == 0 && ok;
    }
    container->Release(false);
    return ok ? 1 : 0;
}

// What the container and an empty slot's "no effect" write, taken once from
// real ones: both are made from the same fixed record every time, so their
// bytes depend on nothing but the format version. Usable only when neither
// has data of its own (parameters, buffers, extra data) to write.
struct SlotRecords {
    bool usable = false;
    uint32_t containerType = 0;
    uint32_t containerSwitches = 0;
    uint32_t containerCapabilities = 0;
    bool emptyStored = true;  // false when a "no effect" writes no settings
    uint32_t emptyType = 0;
    uint32_t emptySwitches = 0;
    uint32_t emptyCapabilities = 0;
};

bool HasOwnData(CAudioEffect* effect) {
    if (effect->GetParameterCount() != 0) return true;
    effect->LockParameterBuffers();
    CAudioParameterBuffer* b = effect->FindParameterBuffer(-10);
    if (b != nullptr) b->DecrementUseCount();
    effect->UnlockParameterBuffers();
    const void* extra = nullptr;
    return b != nullptr || effect->GetExtraSnapshotData(&extra) > 0 || extra != nullptr;
}

uint32_t HeaderType(CAudioEffect* effect) {
    uint32_t type = static_cast<uint32_t>(effect->GetEffectType());
    if (effect->TestCapabilities(kCapStoredPlayMode)) type |= kHeaderCapability40000;
    if (effect->IsInterfaceOwner()) type |= kHeaderInterfaceOwner;
    return type;
}

SlotRecords TakeSlotRecords() {
    SlotRecords r;
    AudioEffectInitData init = SlotContainerInit();
    auto* container = new CAudioEffChain(0, 3, &init);
    auto* empty = dynamic_cast<CAudioEffect*>(CreateAudioEffect(kTypeNoEffect, &init, 0, nullptr));
    if (empty != nullptr && !HasOwnData(container) && !HasOwnData(empty) && !IsChainKind(empty)) {
        r.usable = true;
        r.containerType = HeaderType(container);
        r.containerSwitches = container->GetSwitches();
        r.containerCapabilities = container->GetCapabilities();
        r.emptyStored = !empty->TestCapabilities(kCapNoRiffSettings);
        r.emptyType = HeaderType(empty);
        r.emptySwitches = empty->GetSwitches() & ~0x800u;
        r.emptyCapabilities = empty->GetCapabilities();
    }
    if (empty != nullptr) empty->Release(false);
    container->Release(false);
    return r;
}

const SlotRecords& TheSlotRecords() {
    static const SlotRecords records = TakeSlotRecords();
    return records;
}

// An empty slot: LIST "AFXE" { "FXHD", LIST "AFXD" {} } in one write.
bool WriteEmptySlot(HMMIO file, const SlotRecords& r, uint32_t version) {
    uint8_t bytes[64];
    const EffectHeader h{version, 0, 0, r.emptyType, r.emptySwitches, r.emptyCapabilities, 0x80000000u, 0x80000000u};
    plat::StoreLe32(bytes, FOURCC_LIST);
    plat::StoreLe32(bytes + 4, 56);
    plat::StoreLe32(bytes + 8, kFccAFXE);
    plat::StoreLe32(bytes + 12, kFccFXHD);
    plat::StoreLe32(bytes + 16, sizeof h);
    const uint32_t words[8] = {h.version, h.zero, h.count, h.type, h.switches, h.capabilities, h.extraA, h.extraB};
    for (int i = 0; i < 8; ++i) plat::StoreLe32(bytes + 20 + 4 * i, words[i]);
    plat::StoreLe32(bytes + 52, FOURCC_LIST);
    plat::StoreLe32(bytes + 56, 4);
    plat::StoreLe32(bytes + 60, kFccAFXD);
    return mmioWrite(file, bytes, sizeof bytes) == static_cast<LONG>(sizeof bytes);
}

}  // namespace

// The container of the slots is written from its records, the slots' effects
// by themselves: the bytes of a container made and filled for the writing.
int32_t WriteAFXChainList(HMMIO file, IAudioEffect** copies, int32_t count) {
    if (file == nullptr || count < 0) return 0;
    const SlotRecords& r = TheSlotRecords();
    // Other settings services write other bytes: the container itself then.
    if (!r.usable || &EffectSettingsFileServices() != &EffectSettingsFiles())
        return WriteSlotsThroughContainer(file, copies, count);
    EffectList members;  // null: an empty slot
    members.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        IAudioEffect* c = copies[i];
        if (c != nullptr && std::find(copies + i + 1, copies + count, c) != copies + count) continue;
        if (c != nullptr ? !c->TestCapabilities(kCapNoRiffSettings) : r.emptyStored) members.push_back(c);
    }
    AfxRiffContext ctx;
    ctx.file = file;
    ctx.version = GetAFXFormatVersion();
    MMCKINFO aufx{};
    aufx.fccType = kFccAUFX;
    if (mmioCreateChunk(file, &aufx, MMIO_CREATELIST) != 0) return 0;
    const EffectHeader h{ctx.version, 0, static_cast<uint32_t>(members.size()), r.containerType,
                         r.containerSwitches, r.containerCapabilities, 0, 0};
    bool ok = WriteEffectLists(file, h, [&] {
        bool written = true;
        for (IAudioEffect* m : members)
            written = written && (m != nullptr ? m->WriteRiffSettings(&ctx) != 0 : WriteEmptySlot(file, r, ctx.version));
        return written;
    });
    ok = mmioAscend(file, &aufx, 0) == 0 && ok;
    return ok ? 1 : 0;
}

int32_t SaveAFXChainsToRiff(HMMIO file, IAudioEffect** chains, int32_t count, uint32_t flags) {
    if (count < 0 || file == nullptr) return 0;
    const plat::MmioFile::Hold fileHold(*file);  // many small chunks: the file's lock once
    bool any = false;
    for (int32_t i = 0; chains != nullptr && i < count; ++i) any = any || chains[i] != nullptr;
    if (!any) return 1;
    EffectList copies(static_cast<size_t>(count), nullptr);
    for (int32_t i = 0; i < count; ++i) {
        IAudioEffect* c = chains[i];
        if (c == nullptr) continue;
        if (IsEffectTypeFilterSet() && IsChainKind(c)) {
            AudioEffectInitData init = *c->GetInitData();
            init.host = nullptr;
            IAudioEffect* copy = CreateAudioEffect(c->GetEffectType(), &init, 0, c->GetHost());
            if (copy == nullptr) continue;
            copy->RemoveAllEffects();
            AudioEngineLockHold hold;
            for (int32_t m = 0; m < c->GetEffectCount(); ++m) {
                IAudioEffect* member = c->GetEffectAt(m);
                if (member != nullptr && IsEffectInFilter(member, nullptr))
                    copy->AddEffect(member->AddRefOrClone(4));
            }
            copies[static_cast<size_t>(i)] = copy;
        } else if ((flags & 1) != 0 && IsChainKind(c)) {
            IAudioEffect* copy = c->AddRefOrClone(4);
            if (copy == nullptr) continue;
            for (int32_t m = copy->GetEffectCount() - 1; m >= 0; --m) {
                IAudioEffect* member = copy->GetEffectAt(m);
                if (member != nullptr && EffectTypeMatches(member->GetEffectType(), 140) && member->IsSwitchedOn())
                    member->AddSwitches(kSwitchOff, false);
            }
            copy->RemoveIdleEffects();
            if (copy->GetEffectCount() == 0) {
                copy->Release(false);
                continue;
            }
            copies[static_cast<size_t>(i)] = copy;
        } else {
            copies[static_cast<size_t>(i)] = c->AddRefOrClone(0);
        }
    }
    const int32_t result = WriteAFXChainList(file, copies.data(), count);
    for (IAudioEffect* c : copies)
        if (c != nullptr) c->Release(false);
    return result;
}

namespace {

// Back at the start of a list's data, where Descend leaves the file.
bool Rewind(HMMIO file, const MMCKINFO& ck) { return mmioSeek(file, static_cast<int64_t>(ck.dwDataOffset) + 4, SEEK_SET) >= 0; }

// Whether the member of header h may be an empty slot as the writer stores
// it: a "no effect", which a reader would make only to drop it.
bool MayBeEmptySlot(const EffectHeader& h, uint32_t playModes) {
    // With channel grouping asked for, the factory answers otherwise.
    return (h.type & ~kHeaderTypeFlags) == kTypeNoEffect && (h.capabilities & kCapStoredPlayMode) == 0 &&
           (playModes & 0x800) == 0;
}

// Whether such a member in ck (the file after its header) has no data.
bool HasNoEffectData(HMMIO file, MMCKINFO* ck) {
    MMCKINFO data{};
    data.fccType = kFccAFXD;
    if (mmioDescend(file, &data, ck, MMIO_FINDLIST) != 0) return false;
    MMCKINFO inner{};
    return mmioDescend(file, &inner, &data, 0) != 0;
}

enum class SlotsRead { Read, Failed, OtherShape };

// The slot chain in LIST "AFXE" ck (its header h read, the file after it;
// parent the container's data list) with its members kept as bytes, made
// as LoadEffectWithHeader makes the chain; null when they are not to be
// kept (nothing read then, the file where it was): the caller reads it.
IAudioEffect* LoadChainKeepingMembers(HMMIO file, const MMCKINFO& ck, const MMCKINFO& parent, const EffectHeader& h,
                                      CAudioHost* host, const AudioEffectInitData& slotInit) {
    const uint32_t version = GetAFXFormatVersion();
    if (!g_keepMembers.load(std::memory_order_relaxed) || h.type != static_cast<uint32_t>(kTypeContainer) ||
        h.version != version || h.zero != 0 || h.count == 0 || h.extraA != 0 || h.extraB != 0 ||
        (h.capabilities & kCapStoredPlayMode) != 0 || (slotInit.playModes & 0x800) != 0 || IsEffectTypeFilterSet())
        return nullptr;
    // The whole list, inside its parent (a size the reader would cut is left to it).
    constexpr uint32_t kMostKept = 1u << 24;
    if (ck.cksize > kMostKept || ck.dwDataOffset < 8 ||
        static_cast<uint64_t>(ck.dwDataOffset) + ck.cksize > static_cast<uint64_t>(parent.dwDataOffset) + parent.cksize)
        return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(ck.cksize) + 8);
    if (!file->ReadAt(static_cast<int64_t>(ck.dwDataOffset) - 8, bytes.data(), static_cast<int64_t>(bytes.size())))
        return nullptr;
    const uint8_t* b = bytes.data();
    MemChunk whole;
    EffectHeader stored{};
    MemChunk data;
    if (!ChunkAt(b, 0, bytes.size(), &whole) || whole.size != ck.cksize || !EffectListParts(b, whole, &stored, &data) ||
        std::memcmp(&stored, &h, sizeof h) != 0)
        return nullptr;
    // Members only (the file has no data of the chain's own; a save writes
    // the chain's data as it stands), as many as the header says, each with
    // the record the chain will give it.
    AudioEffectInitData memberInit = slotInit;
    memberInit.host = nullptr;
    uint32_t count = 0;
    const size_t end = data.data + data.size;
    for (size_t at = data.data + 4; at < end; ++count) {
        MemChunk m;
        if (!ChunkAt(b, at, end, &m) || !KeepableMember(b, m, version, memberInit)) return nullptr;
        at = m.next;
    }
    if (count != h.count) return nullptr;

    AudioEffectInitData init = slotInit;
    init.host = nullptr;
    IAudioEffect* made = CreateAudioEffect(kTypeContainer, &init, 2, host);
    auto* chain = dynamic_cast<CAudioEffChain*>(made);
    if (chain == nullptr || typeid(*chain) != typeid(CAudioEffChain) || !SameRecord(*chain->GetInitData(), memberInit)) {
        if (made != nullptr) made->Release(false);
        return nullptr;
    }
    chain->SetUserValue(static_cast<int32_t>(h.version));
    chain->Lock(0, true);
    chain->KeepMembers(std::make_unique<KeptChainBytes>(std::move(bytes), data.data + 4, count, version,
                                                        *chain->GetInitData()));
    // What reading the chain's data does after its members joined.
    CheckStoredCapabilities(chain, h.version, h.capabilities);
    if (chain->GetSwitches() != h.switches) chain->SetSwitches(h.switches, true);  // the same bits change nothing
    chain->Unlock(0);
    chain->SetStateFlags(EFFECT_MODIFIED);  // as its members' joining marks it
    return chain;
}

// The members of the slot container in LIST "AFXE" list (its header h
// read), loaded as a container made for them would load them, without
// making it: with the record and host it would give them. Empty slots come
// back as null. OtherShape when the container holds data of its own or
// refuses members (the caller then reads it as an effect); Failed where that
// reading fails too. The caller releases what members holds in both cases.
SlotsRead ReadSlotContainer(HMMIO file, MMCKINFO* list, const EffectHeader& h, CAudioHost* host,
                            const AudioEffectInitData* initData, EffectList* members) {
    AudioEffectInitData init;
    if (initData != nullptr) init = *initData;
    if (init.option > 1) return SlotsRead::OtherShape;  // such a chain refuses single-channel members
    init.host = nullptr;
    if ((h.capabilities & kCapStoredPlayMode) != 0) init.playModes |= 0x800;
    if (init.sampleRate <= 0) init.sampleRate = GetDefaultSampleRate();
    CAudioHost* const global = GetGlobalAudioHost();
    CAudioHost* const memberHost = global != nullptr ? global : host;
    MMCKINFO data{};
    data.fccType = kFccAFXD;
    if (mmioDescend(file, &data, list, MMIO_FINDLIST) != 0) return SlotsRead::Failed;
    MMCKINFO ck{};
    while (mmioDescend(file, &ck, &data, 0) == 0) {
        if (ck.ckid == kFccAFXP || (ck.ckid == FOURCC_LIST && ck.fccType == kFccFXUL)) return SlotsRead::OtherShape;
        if (ck.ckid == FOURCC_LIST && ck.fccType == kFccAFXE) {
            // The member's header is read once, for the question and the load.
            EffectHeader mh{};
            if (!ReadEffectHeader(file, &ck, &mh)) return SlotsRead::Failed;
            const bool mayBeEmpty = MayBeEmptySlot(mh, init.playModes);
            if (mayBeEmpty && HasNoEffectData(file, &ck)) {
                members->push_back(nullptr);
            } else {
                IAudioEffect* m = nullptr;
                if (!mayBeEmpty) {
                    m = LoadChainKeepingMembers(file, ck, data, mh, memberHost, init);
                    if (m == nullptr) m = LoadEffectWithHeader(file, &ck, mh, nullptr, memberHost, 1, &init);
                } else {
                    // The question went into the member's data: it loads from its start.
                    if (!Rewind(file, ck)) return SlotsRead::OtherShape;
                    m = LoadEffectFromRiff(file, &ck, nullptr, memberHost, 1, &init);
                }
                if (m == nullptr) return SlotsRead::Failed;
                members->push_back(m);
            }
        }
        if (mmioAscend(file, &ck, 0) != 0) return SlotsRead::Failed;
        ck = {};
    }
    mmioAscend(file, &data, 0);
    return SlotsRead::Read;
}

// The stored chains of a LIST "AUFX" (one container's members), each with
// one reference; empty slots (type 3) come back as null. The container the
// writer stores is read without being made where it holds only members.
bool ReadAFXChainList(HMMIO file, MMCKINFO* list, EffectList* out, CAudioHost* host,
                      const AudioEffectInitData* init) {
    MMCKINFO ck{};
    IAudioEffect* container = nullptr;
    bool slotsRead = false;
    EffectList slots;
    auto releaseSlots = [&slots] {
        for (IAudioEffect* m : slots)
            if (m != nullptr) m->Release(false);
        slots.clear();
    };
    const bool ownSettings = &EffectSettingsFileServices() == &EffectSettingsFiles();
    bool ok = true;
    while (ok && mmioDescend(file, &ck, list, 0) == 0) {
        if (ck.ckid == FOURCC_LIST && ck.fccType == kFccAFXE) {
            EffectHeader h{};
            SlotsRead read = SlotsRead::OtherShape;
            if (ownSettings && container == nullptr && !slotsRead && ReadEffectHeader(file, &ck, &h) &&
                static_cast<int32_t>(h.type & ~kHeaderTypeFlags) == kTypeContainer) {
                read = ReadSlotContainer(file, &ck, h, host, init, &slots);
                if (read != SlotsRead::Read) releaseSlots();
            }
            if (read == SlotsRead::Read) {
                slotsRead = true;
            } else if (read == SlotsRead::Failed) {
                ok = false;
            } else if (!Rewind(file, ck)) {
                ok = false;
            } else if (IAudioEffect* e = LoadEffectFromRiff(file, &ck, nullptr, host, 0, init); e == nullptr) {
                ok = false;
            } else if (container == nullptr && !slotsRead) {
                container = e;
            } else {
                e->Release(false);  // one container per list; a second one is not ours to place
            }
        } else if (ck.ckid != kFccFXHD && ck.ckid != kFccFXST) {
            ok = false;
        }
        if (ok && mmioAscend(file, &ck, 0) != 0) ok = false;
        ck = {};
    }
    if (!ok || (container == nullptr && !slotsRead)) {
        if (container != nullptr) container->Release(false);
        releaseSlots();
        return false;
    }
    if (slotsRead) {
        for (IAudioEffect* m : slots) {
            if (m != nullptr && m->GetEffectType() == kTypeNoEffect) {
                m->Release(false);
                m = nullptr;
            }
            out->push_back(m);
        }
        return true;
    }
    if (container->GetEffectType() != kTypeContainer) {
        out->push_back(container);  // a bare effect or chain stands for slot 0
        return true;
    }
    for (int32_t i = 0; i < container->GetEffectCount(); ++i) {
        IAudioEffect* m = container->GetEffectAt(i);
        out->push_back(m != nullptr && m->GetEffectType() != kTypeNoEffect ? m->AddRefOrClone(0) : nullptr);
    }
    AudioEngineLockHold hold;
    container->Release(false);
    return true;
}

// The member of the chain of the same type, or of the same family.
IAudioEffect* Counterpart(IAudioEffect* chain, IAudioEffect* member) {
    if (chain == nullptr || !IsChainKind(chain)) return nullptr;
    const int32_t type = member->GetEffectType();
    const int32_t group = EffectTypeGroup(type);
    for (int32_t i = 0; i < chain->GetEffectCount(); ++i) {
        IAudioEffect* m = chain->GetEffectAt(i);
        if (m == nullptr) continue;
        if (m->GetEffectType() == type || (group != 0 && EffectTypeGroup(m->GetEffectType()) == group)) return m;
    }
    return nullptr;
}

// Older files stored the tempo/pitch effects as entries of their own.
bool IsBareTempoEffect(IAudioEffect* e) {
    return e != nullptr && e->GetEffectType() >= 141 && e->GetEffectType() <= 168;
}

void MergeMembers(IAudioEffect* source, IAudioEffect* target, bool appendMissing) {
    if (source == nullptr || target == nullptr || !IsChainKind(source)) return;
    for (int32_t i = 0; i < source->GetEffectCount(); ++i) {
        IAudioEffect* m = source->GetEffectAt(i);
        if (m == nullptr || !IsEffectInFilter(m, nullptr)) continue;
        AudioEngineLockHold hold;
        if (IAudioEffect* old = Counterpart(target, m)) {
            target->ReplaceEffect(old, m->AddRefOrClone(0), true, 0);
        } else if (appendMissing) {
            target->AddEffect(m->AddRefOrClone(0));
        }
    }
}

}  // namespace

int32_t LoadAFXChainsFromRiff(HMMIO file, MMCKINFO* list, IAudioEffect** chains, int32_t count, CAudioHost* host,
                              const AudioEffectInitData* init) {
    if (file == nullptr || list == nullptr || chains == nullptr || count <= 0) return 0;
    const plat::MmioFile::Hold fileHold(*file);
    EffectList loaded;
    if (!ReadAFXChainList(file, list, &loaded, host, init)) return 0;
    const bool filtered = IsEffectTypeFilterSet();
    EffectList tempo;
    size_t slot = 0;
    {
        // The slots change under the output lock (playback may be computing
        // the chains they held), taken once for all of them.
        AudioEngineLockHold hold;
        for (IAudioEffect*& entry : loaded) {
            if (IsBareTempoEffect(entry)) {
                if (IsEffectInFilter(entry, nullptr)) tempo.push_back(entry);
                continue;  // tempo effects never take a slot of their own
            }
            if (slot < static_cast<size_t>(count)) {
                if (filtered) {
                    MergeMembers(entry, chains[slot], false);
                } else {
                    if (chains[slot] != nullptr) chains[slot]->Release(false);
                    chains[slot] = entry;  // the load's reference moves into the slot
                    entry = nullptr;
                }
                ++slot;
            } else {
                MergeMembers(entry, chains[0], true);
            }
        }
    }
    // Into the container of the chains as they now stand, so a chain placed
    // after the tempo effect in the file cannot drop it again.
    for (IAudioEffect* e : tempo) {
        AudioEngineLockHold hold;
        if (!InsertTempoPitchEffect(e, chains, count))
            AudioTrace("LoadAFXChainsFromRiff: tempo effect %d dropped: no chain to hold it\n", e->GetEffectType());
    }
    for (IAudioEffect* e : loaded)
        if (e != nullptr) e->Release(false);
    return 1;
}

// --- Effect files

int32_t SaveChainsToEffectFile(const char* path, IAudioEffect** chains, int32_t count, bool master) {
    if (path == nullptr || *path == '\0') return 0;
    HMMIO file = mmioOpen(path, MMIO_CREATE | MMIO_WRITE);
    if (file == nullptr) return 0;
    MMCKINFO form{};
    form.fccType = kFccKTRV;
    bool ok = mmioCreateChunk(file, &form, MMIO_CREATERIFF) == 0;
    if (ok) {
        const char kind[kSafxBytes] = {};
        ok = file->WriteChunk(master ? kFccMAFX : kFccSAFX, kind, master ? 0 : kSafxBytes) == 0;
        ok = ok && SaveAFXChainsToRiff(file, chains, count, 0) != 0;
        ok = mmioAscend(file, &form, 0) == 0 && ok;
    }
    ok = mmioClose(file) == 0 && ok;
    if (!ok) plat::MmioFile::Delete(path);
    return ok ? 1 : 0;
}

namespace {

// The first LIST "AUFX" of the parent, directly in it or one list down.
bool FindEffectList(HMMIO file, MMCKINFO* parent, MMCKINFO* found) {
    MMCKINFO ck{};
    while (mmioDescend(file, &ck, parent, 0) == 0) {
        if (ck.ckid == FOURCC_LIST && ck.fccType == kFccAUFX) {
            *found = ck;
            return true;
        }
        if (ck.ckid == FOURCC_LIST) {
            MMCKINFO inner{};
            inner.fccType = kFccAUFX;
            if (mmioDescend(file, &inner, &ck, MMIO_FINDLIST) == 0) {
                *found = inner;
                return true;
            }
        }
        if (mmioAscend(file, &ck, 0) != 0) return false;
        ck = {};
    }
    return false;
}

}  // namespace

namespace {

// One legacy "FXST" table as an effect set; every count is bounded by the
// chunk. False when the table does not fit its chunk.
bool ReadEffectTable(HMMIO file, const MMCKINFO& ck, EffectTable* table) {
    std::vector<uint32_t> words(ck.cksize / 4);
    if (words.empty() || !ReadExactly(file, words.data(), static_cast<LONG>(words.size() * 4))) return false;
    size_t at = 1;
    const uint32_t n = words[0];
    if (n > (words.size() - 1) / 4) return false;
    table->pairs.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        if (words.size() - at < 4) return false;
        EffectSetEntry e{words[at], words[at + 1], words[at + 2], words[at + 3], nullptr};
        at += 4;
        if (e.pairCount > (words.size() - at) / 2) return false;
        table->pairs[i].assign(words.begin() + static_cast<std::ptrdiff_t>(at),
                               words.begin() + static_cast<std::ptrdiff_t>(at + 2 * e.pairCount));
        at += 2 * e.pairCount;
        table->entries.push_back(e);
    }
    for (size_t i = 0; i < table->entries.size(); ++i) table->entries[i].pairs = table->pairs[i].data();
    return true;
}

// Older files: each "FXST" table of the form rebuilds one chain (FXSet);
// chain i takes slot i, chains beyond the slots add their members to slot 0.
int32_t LoadLegacyEffectTables(HMMIO file, MMCKINFO* form, IAudioEffect** chains, int32_t count,
                               const AudioEffectInitData* init) {
    if (mmioSeek(file, form->dwDataOffset + 4, SEEK_SET) < 0) return 0;
    std::vector<IAudioEffect*> loaded;
    MMCKINFO ck{};
    bool ok = true;
    while (ok && mmioDescend(file, &ck, form, 0) == 0) {
        if (ck.ckid == kFccFXST) {
            EffectTable table;
            AudioEffectInitData record;
            if (init != nullptr) record = *init;
            record.host = nullptr;
            auto* chain = dynamic_cast<CAudioEffChain*>(CreateAudioEffect(kTypeContainer, &record, 0, nullptr));
            ok = chain != nullptr && ReadEffectTable(file, ck, &table);
            if (ok) {
                const EffectSetRecord set{static_cast<uint32_t>(table.entries.size()), table.entries.data()};
                chain->FXSet(&set);
                loaded.push_back(chain);
            } else if (chain != nullptr) {
                chain->Release(false);
            }
        }
        if (ok && mmioAscend(file, &ck, 0) != 0) ok = false;
        ck = {};
    }
    if (!ok || loaded.empty()) {
        for (IAudioEffect* c : loaded) c->Release(false);
        return 0;
    }
    for (size_t i = 0; i < loaded.size(); ++i) {
        AudioEngineLockHold hold;
        if (i < static_cast<size_t>(count)) {
            if (chains[i] != nullptr) chains[i]->Release(false);
            chains[i] = loaded[i];
            continue;
        }
        if (chains[0] != nullptr && IsChainKind(chains[0])) {
            for (int32_t m = 0; m < loaded[i]->GetEffectCount(); ++m)
                chains[0]->AddEffect(loaded[i]->GetEffectAt(m)->AddRefOrClone(0));
        }
        loaded[i]->Release(false);
    }
    return 1;
}

}  // namespace

int32_t LoadChainsFromEffectFile(const char* path, IAudioEffect** chains, int32_t count, CAudioHost* host,
                                 const AudioEffectInitData* init) {
    if (path == nullptr || *path == '\0' || chains == nullptr || count <= 0) return 0;
    HMMIO file = mmioOpen(path, MMIO_READ);
    if (file == nullptr) return 0;
    int32_t result = 0;
    MMCKINFO form{};
    if (mmioDescend(file, &form, nullptr, 0) == 0 && form.ckid == FOURCC_RIFF) {
        MMCKINFO list{};
        if (form.fccType == kFccAUFX) {
            // Older files: the form itself is the effect list, or holds
            // only the settings tables of still older versions.
            result = LoadAFXChainsFromRiff(file, &form, chains, count, host, init);
            if (result == 0) result = LoadLegacyEffectTables(file, &form, chains, count, init);
        } else if (form.fccType == kFccKTRV) {
            MMCKINFO kind{};
            if (mmioDescend(file, &kind, &form, 0) == 0 && (kind.ckid == kFccMAFX || kind.ckid == kFccSAFX) &&
                mmioAscend(file, &kind, 0) == 0 && FindEffectList(file, &form, &list))
                result = LoadAFXChainsFromRiff(file, &list, chains, count, host, init);
        }
    }
    mmioClose(file);
    return result;
}

bool ReadFirstEffectTable(const char* path, EffectTable* table) {
    if (path == nullptr || *path == '\0' || table == nullptr) return false;
    HMMIO file = mmioOpen(path, MMIO_READ);
    if (file == nullptr) return false;
    bool found = false;
    MMCKINFO form{};
    if (mmioDescend(file, &form, nullptr, 0) == 0 && form.ckid == FOURCC_RIFF && form.fccType == kFccAUFX) {
        MMCKINFO ck{};
        while (!found && mmioDescend(file, &ck, &form, 0) == 0) {
            if (ck.ckid == kFccFXST) {
                found = ReadEffectTable(file, ck, table);
                if (!found) break;  // a damaged table: nothing is applied
            }
            if (mmioAscend(file, &ck, 0) != 0) break;
            ck = {};
        }
    }
    mmioClose(file);
    return found;
}

void SetChainMembersKeptOnLoad(bool keep) { g_keepMembers.store(keep, std::memory_order_relaxed); }
bool ChainMembersKeptOnLoad() { return g_keepMembers.load(std::memory_order_relaxed); }
