/*
 * Converts the surround settings to and from a fixed 4,372-byte layout and carries those bytes
 * through the "surr" chunk. Encoder and decoder share one offset table, so moving an offset
 * changes the file format in both directions. The channel order and speaker angles are written as
 * constants and are not read back.
 */
#include "model/records/surround_record.h"

#include <algorithm>
#include <cstring>

#include "model/records/file_fields.h"

using namespace file_fields;

namespace {

// Byte offsets from the start of the record. Each block of 32 words takes 128 bytes, so panA at 20
// ends where panB starts, at 148; the 32 names of 100 bytes run from 412 to 3612.
constexpr size_t kOffPanA = 20, kOffPanB = 148, kOffWord276 = 276, kOffValueC = 280,
                 kOffWord408 = 408, kOffNames = 412, kNameBytes = 100, kOffWords3612 = 3612,
                 kOffWords3624 = 3624, kOffValueD = 3632, kOffValueE = 3760,
                 kOffChannelOrder = 3888, kOffAngles = 4016, kOffLayoutName = 4272;
constexpr float kSpeakerAngles[] = {-30.0f, 30.0f, -110.0f, 110.0f, 0.0f};

template <size_t N>
void PutWords(uint8_t* p, const std::array<int32_t, N>& words) {
    // N follows the array type in the record, so enlarging an array there without moving the
    // offsets would overwrite the next field.
    for (size_t i = 0; i < N; ++i) PutI32(p + 4 * i, words[i]);
}
template <size_t N>
void GetWords(const uint8_t* p, std::array<int32_t, N>& words) {
    for (size_t i = 0; i < N; ++i) words[i] = GetI32(p + 4 * i);
}

}  // namespace

std::array<uint8_t, kSurroundRecordSize> EncodeSurroundRecord(const SurroundRecord& r) {
    // Starts zeroed, which fills the parts not written below: the word at 3620 and the room after
    // the six channel numbers and the five angles.
    std::array<uint8_t, kSurroundRecordSize> out{};
    uint8_t* p = out.data();
    PutWords(p, r.head);
    PutWords(p + kOffPanA, r.panA);
    PutWords(p + kOffPanB, r.panB);
    PutI32(p + kOffWord276, r.word276);
    PutWords(p + kOffValueC, r.valueC);
    PutI32(p + kOffWord408, r.word408);
    for (size_t i = 0; i < kSurroundObjects; ++i) PutText(p + kOffNames + i * kNameBytes, kNameBytes, r.names[i]);
    PutWords(p + kOffWords3612, r.words3612);
    // 3620: a zero word.
    PutWords(p + kOffWords3624, r.words3624);
    PutWords(p + kOffValueD, r.valueD);
    PutWords(p + kOffValueE, r.valueE);
    for (int32_t i = 0; i < 6; ++i) PutI32(p + kOffChannelOrder + 4 * static_cast<size_t>(i), i);
    for (size_t i = 0; i < 5; ++i) PutF32(p + kOffAngles + 4 * i, kSpeakerAngles[i]);
    PutText(p + kOffLayoutName, kNameBytes, r.layoutName);
    return out;
}

void DecodeSurroundRecord(const uint8_t* data, uint64_t size, SurroundRecord& r) {
    // Missing bytes read as the writer would have written the record.
    std::array<uint8_t, kSurroundRecordSize> bytes = EncodeSurroundRecord(r);
    // Bytes beyond the record size are ignored. With 280 bytes, the fields up to word276 come from
    // the data and valueC onwards keep their values.
    std::memcpy(bytes.data(), data, static_cast<size_t>(std::min<uint64_t>(size, kSurroundRecordSize)));
    const uint8_t* p = bytes.data();
    GetWords(p, r.head);
    GetWords(p + kOffPanA, r.panA);
    GetWords(p + kOffPanB, r.panB);
    r.word276 = GetI32(p + kOffWord276);
    GetWords(p + kOffValueC, r.valueC);
    r.word408 = GetI32(p + kOffWord408);
    for (size_t i = 0; i < kSurroundObjects; ++i) r.names[i] = GetText(p + kOffNames + i * kNameBytes, kNameBytes);
    GetWords(p + kOffWords3612, r.words3612);
    GetWords(p + kOffWords3624, r.words3624);
    GetWords(p + kOffValueD, r.valueD);
    GetWords(p + kOffValueE, r.valueE);
    r.layoutName = GetText(p + kOffLayoutName, kNameBytes);
}

bool WriteSurroundChunk(plat::MmioFile& file, const SurroundRecord& record) {
    const auto bytes = EncodeSurroundRecord(record);
    return WriteRecordChunk(file, mmioFOURCC('s', 'u', 'r', 'r'), bytes.data(), bytes.size());
}

bool ReadSurroundChunk(plat::MmioFile& file, const MMCKINFO& chunk, SurroundRecord& record) {
    std::array<uint8_t, kSurroundRecordSize> bytes{};
    int64_t got = 0;
    if (!ReadChunkRecord(file, chunk, bytes.data(), kSurroundRecordSize, got)) return false;
    // Passing the count read, not the buffer size, keeps the zeros behind it from overwriting
    // fields the chunk did not supply.
    DecodeSurroundRecord(bytes.data(), static_cast<uint64_t>(got), record);
    return true;
}
