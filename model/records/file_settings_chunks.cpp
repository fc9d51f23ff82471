/*
 * Writes and reads small settings chunks, one pair of functions for each kind. Writers lay out the
 * bytes in a local buffer and pass them to `WriteRecordChunk`; readers expect the file to be
 * descended into the chunk, fetch the bytes with `ReadChunkRecord` and decode them. The caller's
 * variable is assigned only after the reads have succeeded, so a failure leaves its earlier value.
 * Where a short chunk is accepted, the zeroed buffer stands in for the bytes it lacks.
 */
#include "model/records/file_settings_chunks.h"

#include "model/records/file_fields.h"

using namespace file_fields;

// The slot number is stored as given and must already be 0..7, since the reader refuses others.
bool WriteDvdAudioSlotChunk(plat::MmioFile& file, const DvdAudioTrackSlot& slot) {
    std::vector<uint8_t> bytes(kDvdAudioSlotHeaderSize, 0);
    PutI32(bytes.data(), slot.slot);
    // The name takes bytes 4..39, right up to the length word. One that is too long is cut, not
    // refused, so the result of `PutText` is not looked at.
    PutText(bytes.data() + 4, kDvdAudioSlotNameBytes, slot.name);
    PutU32(bytes.data() + 40, static_cast<uint32_t>(slot.data.size()));
    // Bytes 44..47: a pointer word in older files, always 0 here.
    bytes.insert(bytes.end(), slot.data.begin(), slot.data.end());
    return WriteRecordChunk(file, mmioFOURCC('m', 'a', 'u', 'd'), bytes.data(), bytes.size());
}

bool ReadDvdAudioSlotChunk(plat::MmioFile& file, const MMCKINFO& chunk,
                           std::array<DvdAudioTrackSlot, kDvdAudioSlotCount>& slots) {
    uint8_t header[kDvdAudioSlotHeaderSize] = {};
    int64_t got = 0;
    // The whole header is required here, because the data length sits near its end at offset 40.
    if (!ReadChunkRecord(file, chunk, header, kDvdAudioSlotHeaderSize, got) ||
        got < kDvdAudioSlotHeaderSize)
        return false;
    const int32_t number = GetI32(header);
    // Checked before the number is used as an index into `slots`.
    if (number < 0 || number >= static_cast<int32_t>(kDvdAudioSlotCount)) return false;
    DvdAudioTrackSlot slot;
    slot.slot = number;
    slot.name = GetText(header + 4, kDvdAudioSlotNameBytes);
    const uint64_t length = GetU32(header + 40);
    // What the chunk holds past the header, in 64 bits: a lying length never
    // makes a large allocation.
    const int64_t rest = file.ChunkSize64(chunk) - static_cast<int64_t>(kDvdAudioSlotHeaderSize);
    // The data follows the header directly. In a chunk of 148 bytes, a length of 100 is loaded,
    // while 101 exceeds the rest and the slot is kept with its name only.
    if (length != 0 && rest >= 0 && static_cast<uint64_t>(rest) >= length) {
        slot.data.resize(static_cast<size_t>(length));
        if (file.Read(slot.data.data(), static_cast<int64_t>(length)) !=
            static_cast<int64_t>(length))
            return false;
    }
    // Replaces the whole slot, so a later chunk with the same number also drops the earlier one's
    // data.
    slots[static_cast<size_t>(number)] = std::move(slot);
    return true;
}

bool WriteDescriptionChunk(plat::MmioFile& file, const std::string& text) {
    // Text after an embedded zero is dropped, as the reader would stop there too. The added zero
    // counts towards the reader's limit of 2,000 bytes, which leaves 1,999 for the text.
    const std::string bytes = text.substr(0, text.find('\0')) + '\0';
    return WriteRecordChunk(file, mmioFOURCC('d', 'c', 'r', 't'),
                            reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool ReadDescriptionChunk(plat::MmioFile& file, const MMCKINFO& chunk, std::string& text) {
    uint8_t bytes[kMaxDescriptionBytes + 1] = {};
    int64_t got = 0;
    // One byte more than allowed tells an oversized chunk without reading it all.
    if (!ReadChunkRecord(file, chunk, bytes, kMaxDescriptionBytes + 1, got) ||
        got > kMaxDescriptionBytes)
        return false;
    text = GetText(bytes, static_cast<size_t>(got));
    return true;
}

bool WriteTitleAreaChunk(plat::MmioFile& file, const TitleArea& area) {
    uint8_t bytes[kTitleAreaSize];
    // This order is the file layout, with `left` at 0 and `on` at 16; the reader picks the words
    // by the same offsets.
    const int32_t words[] = {area.left, area.top, area.right, area.bottom, area.on};
    for (size_t i = 0; i < 5; ++i) PutI32(bytes + 4 * i, words[i]);
    return WriteRecordChunk(file, mmioFOURCC('a', 't', 'c', 'r'), bytes, sizeof bytes);
}

bool ReadTitleAreaChunk(plat::MmioFile& file, const MMCKINFO& chunk, TitleArea& area) {
    uint8_t bytes[kTitleAreaSize] = {};
    int64_t got = 0;
    if (!ReadChunkRecord(file, chunk, bytes, kTitleAreaSize, got)) return false;
    // Filled in the order the members of `TitleArea` are declared, so reordering them would swap
    // values without an error. A chunk of 12 bytes leaves `bottom` and `on` at 0.
    area = {GetI32(bytes), GetI32(bytes + 4), GetI32(bytes + 8), GetI32(bytes + 12),
            GetI32(bytes + 16)};
    return true;
}

bool WriteBackupStateChunk(plat::MmioFile& file, int32_t state) {
    uint8_t bytes[4];
    PutI32(bytes, state);
    return WriteRecordChunk(file, mmioFOURCC('b', 'a', 'u', 'p'), bytes, sizeof bytes);
}

bool ReadBackupStateChunk(plat::MmioFile& file, const MMCKINFO& chunk, int32_t& state) {
    uint8_t bytes[4] = {};
    int64_t got = 0;
    if (!ReadChunkRecord(file, chunk, bytes, sizeof bytes, got)) return false;
    state = GetI32(bytes);
    return true;
}

bool WriteOriginalFileNameChunk(plat::MmioFile& file, const std::string& name) {
    uint8_t bytes[kOriginalFileNameBytes] = {};
    if (!PutText(bytes, sizeof bytes, name)) return false;
    return WriteRecordChunk(file, mmioFOURCC('o', 'f', 'n', 'm'), bytes, sizeof bytes);
}

bool ReadOriginalFileNameChunk(plat::MmioFile& file, const MMCKINFO& chunk, std::string& name) {
    uint8_t bytes[kOriginalFileNameBytes] = {};
    int64_t got = 0;
    if (!ReadChunkRecord(file, chunk, bytes, sizeof bytes, got)) return false;
    name = GetText(bytes, static_cast<size_t>(got));
    return true;
}

bool WriteCarriedRecordChunk(plat::MmioFile& file, const CarriedRecord& record, int32_t slot) {
    // The slot number goes into a copy, which keeps the caller's record unchanged; whatever the
    // record held in bytes 4..7 is not written.
    CarriedRecord bytes = record;
    PutI32(bytes.data() + 4, slot);
    return WriteRecordChunk(file, mmioFOURCC('m', 'p', 'r', 'i'), bytes.data(), bytes.size());
}

bool ReadCarriedRecordChunk(plat::MmioFile& file, const MMCKINFO& chunk,
                            std::array<std::optional<CarriedRecord>, kCarriedRecordSlots>& slots) {
    CarriedRecord bytes{};
    int64_t got = 0;
    if (!ReadChunkRecord(file, chunk, bytes.data(), kCarriedRecordSize, got)) return false;
    const int32_t slot = GetI32(bytes.data() + 4);
    // Of two records naming the same slot, the later one wins. The stored record keeps its slot
    // word.
    if (slot >= 0 && slot < static_cast<int32_t>(kCarriedRecordSlots)) slots[static_cast<size_t>(slot)] = bytes;
    return true;
}
