// Chain lists and preset files (see plugin_chain_storage.h).
#include "engine/video/vfx_chains/plugin_chain_storage.h"

#include <cstring>
#include <fstream>

#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_modules/vfx_instance.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/base/byte_order.h"
#include "platform/fs/atomic_file.h"

namespace {

// Copies exactly four characters without a terminator, so the id must be at least four long.
void PutId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }
// The size field holds the length without padding. A 5-byte payload is written as 8 header bytes,
// 5 data bytes and one zero, with 5 in the size field. Data may be null when the size is 0.
void PutChunk(std::vector<uint8_t>& out, const char* id, const uint8_t* data, size_t size) {
    PutId(out, id);
    plat::AppendLe32(out, static_cast<uint32_t>(size));
    if (size > 0) out.insert(out.end(), data, data + size);
    if ((size & 1) != 0) out.push_back(0);
}

// One chunk inside a byte range; false when its size runs past the end.
struct Chunk {
    const uint8_t* id;
    const uint8_t* data;
    uint64_t size;
};
// On success p moves to the next chunk; on failure it stays where it was. The chunk's pointers
// lead into the caller's buffer and live no longer than it does.
bool NextChunk(const uint8_t*& p, const uint8_t* end, Chunk* chunk) {
    if (end - p < 8) return false;
    chunk->id = p;
    chunk->size = plat::LoadLe32(p + 4);
    chunk->data = p + 8;
    // Computed in 64 bits, so rounding up a size of 0xFFFFFFFF does not wrap to 0.
    const uint64_t padded = chunk->size + (chunk->size & 1);
    if (chunk->size > static_cast<uint64_t>(end - chunk->data)) return false;
    // A last chunk of odd size may lack its pad byte. With size 5 and exactly 5 bytes left, p
    // moves by 5 and stops at the end instead of one past it.
    p = chunk->data + (padded > static_cast<uint64_t>(end - chunk->data) ? chunk->size : padded);
    return true;
}
bool IdIs(const uint8_t* id, const char* text) { return std::memcmp(id, text, 4) == 0; }

// The flag tells an empty text from one without a terminator, since both return an empty string.
// The search stays inside the field.
std::string FieldText(const uint8_t* field, bool* terminated) {
    const void* zero = std::memchr(field, 0, kVideoPluginTextSize);
    *terminated = zero != nullptr;
    if (zero == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(field), static_cast<const uint8_t*>(zero) - field);
}

// A preset file whole; false for a file that cannot be read (a folder
// among them) or one larger than any preset.
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    constexpr size_t kMaxPresetFile = 64u << 20;
    std::string read;
    if (!plat::ReadFileWhole(path, kMaxPresetFile, read)) return false;
    bytes->assign(read.begin(), read.end());
    return true;
}

// The payload of the RIFF form "VDFP", or false.
bool FindPresetForm(const std::vector<uint8_t>& file, const uint8_t** begin, const uint8_t** end) {
    const uint8_t* p = file.data();
    Chunk riff{};
    // The size is tested before the form id is read, because a payload under 4 bytes has no id. An
    // empty file already fails in NextChunk. The range handed back points into the file's bytes,
    // so the vector must outlive it.
    if (!NextChunk(p, file.data() + file.size(), &riff) || !IdIs(riff.id, "RIFF") || riff.size < 4 ||
        !IdIs(riff.data, "VDFP")) {
        return false;
    }
    *begin = riff.data + 4;
    *end = riff.data + riff.size;
    return true;
}

}  // namespace

// A null object or an empty chain still gives a valid list of 12 bytes: "LIST", the size 4, and
// "vpli".
std::vector<uint8_t> WriteVideoPluginChainList(PlayListEntry* object) {
    std::vector<uint8_t> body;
    PutId(body, "vpli");
    if (object != nullptr) {
        // Held for the whole walk, since the names and settings blocks are copied straight out of
        // the live entries.
        std::lock_guard<std::recursive_mutex> hold(VideoPluginChainLock());
        for (auto* e = ListFirstAs<VideoPluginChainEntry>(&object->ple_VideoPlugins); e != nullptr;
             e = ListNextAs(e)) {
            // An entry with a VFX instance stores the instance's settings block.
            const auto* instance = static_cast<const VfxInstance*>(e->vfxInstance);
            const void* block = instance != nullptr ? instance->GetPrivateDataPointer() : e->data;
            const int32_t blockSize = instance != nullptr ? instance->GetPrivateDataSize() : e->dataSize;
            // A null block or a size of 0 or less becomes 0. The entry is still written, with an
            // empty "vdpd", so that each header keeps its partner chunk.
            const int32_t size = block != nullptr && blockSize > 0 ? blockSize : 0;
            // Name at 0, path at 260, then type, data size and enabled flag as 32-bit values at
            // 520, 524 and 528, which ends at 532.
            uint8_t header[kVideoPluginHeaderSize] = {};
            std::memcpy(header, e->name, kVideoPluginTextSize);
            std::memcpy(header + 260, e->path, kVideoPluginTextSize);
            // Forces an end on both texts, because the reader skips an entry whose name or path
            // has no zero byte in its field.
            header[kVideoPluginTextSize - 1] = 0;
            header[260 + kVideoPluginTextSize - 1] = 0;
            const uint32_t fields[3] = {static_cast<uint32_t>(e->type), static_cast<uint32_t>(size),
                                        e->enabled != 0 ? 1u : 0u};
            for (int i = 0; i < 3; ++i) {
                // Low byte first on any host: a size of 300 (0x12C) is stored from offset 524 as
                // 2C 01 00 00.
                for (int b = 0; b < 4; ++b) header[520 + 4 * i + b] = static_cast<uint8_t>(fields[i] >> (8 * b));
            }
            PutChunk(body, "vdpf", header, sizeof header);
            PutChunk(body, "vdpd", static_cast<const uint8_t*>(block), static_cast<size_t>(size));
        }
    }
    std::vector<uint8_t> out;
    PutChunk(out, "LIST", body.data(), body.size());
    return out;
}

namespace {

// Walks a chain list; with a connection, adds its usable entries to it.
// False when the bytes are not a well-formed chain list.
bool WalkChainList(const uint8_t* bytes, size_t size, VideoPluginTuvoConnection* connection, bool makerOnly) {
    if (bytes == nullptr) return false;
    const uint8_t* p = bytes;
    Chunk list{};
    if (!NextChunk(p, bytes + size, &list) || !IdIs(list.id, "LIST") || list.size < 4 ||
        !IdIs(list.data, "vpli")) {
        return false;
    }
    const uint8_t* q = list.data + 4;
    const uint8_t* end = list.data + list.size;
    Chunk chunk{};
    while (q < end) {
        // A chunk that overruns the list fails the whole walk, whereas an unusable entry is only
        // skipped. Entries added before such a failure stay in the chain.
        if (!NextChunk(q, end, &chunk)) return false;
        if (!IdIs(chunk.id, "vdpf")) continue;
        // Fields start as type 1, empty texts, size 0, enabled; at most 532 bytes are read.
        uint8_t header[kVideoPluginHeaderSize] = {};
        std::memcpy(header, chunk.data, chunk.size < sizeof header ? chunk.size : sizeof header);
        int32_t type = 1, announced = 0;
        uint8_t enabled = 1;
        // Each field counts only if the chunk is long enough to hold it. A 520-byte header keeps
        // type 1, size 0 and enabled, and so needs an empty "vdpd" after it.
        if (chunk.size >= 524) type = static_cast<int32_t>(plat::LoadLe32(header + 520));
        if (chunk.size >= 528) announced = static_cast<int32_t>(plat::LoadLe32(header + 524));
        if (chunk.size >= 532) enabled = plat::LoadLe32(header + 528) != 0 ? 1 : 0;
        Chunk data{};
        // The chunk after a header is consumed whatever its id is. If it is not "vdpd", the entry
        // is dropped and the walk goes on behind that chunk. A header with nothing after it makes
        // the list malformed.
        if (q >= end || !NextChunk(q, end, &data)) return false;
        if (!IdIs(data.id, "vdpd") || announced < 0 || data.size != static_cast<uint64_t>(announced)) continue;
        bool nameEnds = false, pathEnds = false;
        const std::string name = FieldText(header, &nameEnds);
        const std::string path = FieldText(header + 260, &pathEnds);
        if (!nameEnds || !pathEnds || name.empty()) continue;
        if (makerOnly && type != 2 && type != 6) continue;
        // A dry run ends here for each entry: it has checked the structure but allocated and added
        // nothing.
        if (connection == nullptr) continue;
        void* block = nullptr;
        // A separate copy, because AddPlugin receives its address and may change it. The free
        // below needs the size that was allocated, which stays in announced.
        int32_t blockSize = announced;
        if (announced > 0) {
            block = AllocateVideoPluginBlock(announced);
            if (block == nullptr) continue;
            std::memcpy(block, data.data, static_cast<size_t>(announced));
        }
        connection->AddPlugin(name, path, type, &block, &blockSize, nullptr, enabled);
        // A block the new entry did not take over is ours to free.
        if (block != nullptr) FreeVideoPluginBlock(block, announced);
    }
    // True speaks for the structure only; it is also the answer when every entry was skipped.
    return true;
}

}  // namespace

bool ReadVideoPluginChainList(const uint8_t* bytes, size_t size, VideoPluginTuvoConnection& connection,
                              bool makerOnly) {
    return WalkChainList(bytes, size, &connection, makerOnly);
}

// The form holds its id, the 20-byte "vpbi" chunk and the list. For an empty chain that is 4 + 20
// + 12 = 36 bytes, so the file has 44 with the RIFF header.
bool SaveVideoPluginPreset(const std::string& path, PlayListEntry* object, int32_t width, int32_t height) {
    if (object == nullptr) return false;
    std::vector<uint8_t> body;
    PutId(body, "VDFP");
    std::vector<uint8_t> info;
    plat::AppendLe32(info, 0);
    plat::AppendLe32(info, static_cast<uint32_t>(width));
    plat::AppendLe32(info, static_cast<uint32_t>(height));
    PutChunk(body, "vpbi", info.data(), info.size());
    const std::vector<uint8_t> list = WriteVideoPluginChainList(object);
    body.insert(body.end(), list.begin(), list.end());
    std::vector<uint8_t> file;
    PutChunk(file, "RIFF", body.data(), body.size());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // Closed before the state is read, so that a failure while flushing the last bytes also
    // returns false.
    out.close();
    return out.good();
}

bool LoadVideoPluginPreset(const std::string& path, VideoPluginTuvoConnection& connection) {
    std::vector<uint8_t> file;
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    if (!ReadFile(path, &file) || !FindPresetForm(file, &begin, &end)) return false;
    const uint8_t* p = begin;
    Chunk chunk{};
    while (p < end) {
        // NextChunk moves p past the chunk, so its start is kept: WalkChainList expects the list
        // with its 8-byte header.
        const uint8_t* at = p;
        if (!NextChunk(p, end, &chunk)) return false;
        if (IdIs(chunk.id, "LIST") && chunk.size >= 4 && IdIs(chunk.data, "vpli")) {
            // The whole list is checked before the chain it replaces goes.
            const size_t listSize = static_cast<size_t>(p - at);
            if (!WalkChainList(at, listSize, nullptr, false)) return false;
            // The first pass has accepted these same bytes, so the second cannot fail on structure
            // once the old chain is gone.
            connection.ResetChain(nullptr, true);
            return WalkChainList(at, listSize, &connection, false);
        }
    }
    // A form without a plug-in list leaves the chain as it was.
    return false;
}

// True does not mean that info was filled. When the first chunk is not "vpbi" the three values
// stay untouched, so callers should set them beforehand. From a short block the missing values
// read as 0: 8 bytes give info[2] = 0.
bool ReadVideoPluginPresetInfo(const std::string& path, int32_t info[3]) {
    std::vector<uint8_t> file;
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    if (!ReadFile(path, &file) || !FindPresetForm(file, &begin, &end)) return false;
    const uint8_t* p = begin;
    Chunk chunk{};
    if (NextChunk(p, end, &chunk) && IdIs(chunk.id, "vpbi")) {
        uint8_t block[12] = {};
        std::memcpy(block, chunk.data, chunk.size < 12 ? chunk.size : 12);
        for (int i = 0; i < 3; ++i) info[i] = static_cast<int32_t>(plat::LoadLe32(block + 4 * i));
    }
    return true;
}
