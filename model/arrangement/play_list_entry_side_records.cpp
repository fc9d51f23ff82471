// The small records an object owns: MIDI channel table, colour table,
// comment and extra texts, the loop over the media and the 3D path block.

#include <algorithm>
#include <cstring>
#include <string>

#include "core/memory/tracked_alloc.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/records/model_text.h"
#include "platform/fs/special_folders.h"

namespace {

// Creates, replaces, copies and frees the side records that hang off an object through owning
// pointers, mostly made on first use. Two helpers allocate the extra texts in two levels, and the
// setters, the copy and the log accessor go through them. The copy functions expect that the
// target may just have been duplicated bytewise from the source: a pointer equal to the source's
// is dropped, not freed, before the target gets its own data. MIDI transposition, the media loop
// and the path block for effect plug-ins work on the object's own fields.
constexpr int kMidiChannels = 16;

void InitChannelTable(PleChannelTable* t, int32_t transpose) {
    std::memset(t, 0, sizeof *t);
    for (int ch = 0; ch < kMidiChannels; ++ch) {
        // The mask keeps the low byte, so negative values survive the cast: -5 becomes 0xFB and
        // reads back as -5.
        t->pct_Transpose[ch] = static_cast<int8_t>(transpose & 0xFF);
        t->pct_Channel[ch] = static_cast<uint8_t>(ch);
        for (auto& column : t->pct_Columns) column[ch] = 255;
        t->pct_Pairs[ch][0] = 255;
        t->pct_Pairs[ch][1] = 255;
    }
    t->pct_Words[0] = -1;
    t->pct_Words[1] = -1;
    t->pct_Words[2] = 0;
    t->pct_Last = 0;
}

// A zero-filled side record of the object's counted memory.
template <class Record>
Record* AllocZeroedRecord() {
    auto* record = static_cast<Record*>(TrackedAlloc(sizeof(Record), kPleSideRecordMemType));
    // Zeroing matters because the records hold pointers: a null text or second part means not set,
    // and later calls test or replace those pointers.
    if (record != nullptr) std::memset(static_cast<void*>(record), 0, sizeof(Record));
    return record;
}

PleExtraTexts* EnsureExtraTexts(PlayListEntry* ple) {
    if (ple->ple_ExtraTexts == nullptr) ple->ple_ExtraTexts = AllocZeroedRecord<PleExtraTexts>();
    return ple->ple_ExtraTexts;
}

// Makes the outer record first, since the second part is reachable only through it. If the second
// allocation fails, the object keeps an outer record without a part, which the copy and free
// functions accept.
PleExtraTextsPart2* EnsureExtraTextsPart2(PlayListEntry* ple) {
    PleExtraTexts* record = EnsureExtraTexts(ple);
    if (record == nullptr) return nullptr;
    if (record->pet_Part2 == nullptr) record->pet_Part2 = AllocZeroedRecord<PleExtraTextsPart2>();
    return record->pet_Part2;
}

// Writes the lowest byte first whatever the host's byte order: 296 (0x128) is stored as 28 01 00
// 00.
void PutLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

PleChannelTable* GetObjectChannelTable(PlayListEntry* ple, bool create) {
    if (ple == nullptr) return nullptr;
    if (ple->ple_ChannelTable != nullptr || !create) return ple->ple_ChannelTable;
    auto* table = static_cast<PleChannelTable*>(TrackedAlloc(sizeof(PleChannelTable), kPleSideRecordMemType));
    if (table == nullptr) return nullptr;
    // A table made late starts from the transpose the object has now, so making it does not change
    // how notes are moved.
    InitChannelTable(table, ple->ple_Transpose);
    ple->ple_ChannelTable = table;
    return table;
}

void FreeObjectChannelTable(PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_ChannelTable == nullptr) return;
    TrackedFree(ple->ple_ChannelTable, sizeof(PleChannelTable), kPleSideRecordMemType);
    ple->ple_ChannelTable = nullptr;
}

// Overwrites the transpose of all sixteen channels, so individual channel settings are lost. It
// makes no table: the result is null when the object has none, although the object's value was
// still set.
PleChannelTable* SetObjectTranspose(PlayListEntry* ple, int32_t semitones) {
    if (ple == nullptr) return nullptr;
    ple->ple_Transpose = semitones;
    if (PleChannelTable* table = ple->ple_ChannelTable) {
        for (int8_t& t : table->pct_Transpose) t = static_cast<int8_t>(semitones & 0xFF);
    }
    return ple->ple_ChannelTable;
}

void ApplyChannelTranspose(uint8_t* event, const PlayListEntry* ple, int32_t channel) {
    if (event == nullptr || ple == nullptr) return;
    // The low nibble of the status byte is masked off; the table entry is chosen by the channel
    // argument instead.
    const uint8_t status = event[0] & 0xF0;
    if (status != 0x90 && status != 0x80) return;
    const bool perChannel = ple->ple_ChannelTable != nullptr && channel >= 0 && channel < kMidiChannels;
    const int64_t transpose = perChannel ? ple->ple_ChannelTable->pct_Transpose[channel] : ple->ple_Transpose;
    // The sum is taken in 64 bits so that an extreme object transpose cannot overflow before the
    // clamp. Note 120 moved by 12 gives 132 and is stored as 127.
    event[1] = static_cast<uint8_t>(std::clamp<int64_t>(int64_t{event[1]} + transpose, 0, 127));
}

// With zeroFill an existing table is cleared too. Without it a new table has undefined contents,
// so the caller must fill all of it, as the copy below does.
void AllocObjectColorTable(PlayListEntry* ple, bool zeroFill) {
    if (ple == nullptr) return;
    if (ple->ple_ColorTable == nullptr) {
        ple->ple_ColorTable = static_cast<uint8_t*>(TrackedAlloc(kPleColorTableBytes, kPleColorTableMemType));
    }
    if (ple->ple_ColorTable != nullptr && zeroFill) std::memset(ple->ple_ColorTable, 0, kPleColorTableBytes);
}

void FreeObjectColorTable(PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_ColorTable == nullptr) return;
    TrackedFree(ple->ple_ColorTable, kPleColorTableBytes, kPleColorTableMemType);
    ple->ple_ColorTable = nullptr;
}

void CopyObjectColorTable(PlayListEntry* target, const PlayListEntry* source) {
    if (target == nullptr || source == nullptr || target == source || source->ple_ColorTable == nullptr) return;
    // The shared pointer still belongs to the source. Keeping it would make the copy write onto
    // itself and leave two objects freeing one table.
    if (target->ple_ColorTable == source->ple_ColorTable) target->ple_ColorTable = nullptr;  // a record copy
    AllocObjectColorTable(target, false);
    if (target->ple_ColorTable != nullptr) std::memcpy(target->ple_ColorTable, source->ple_ColorTable, kPleColorTableBytes);
}

void SetObjectComment(PlayListEntry* ple, const char* text) {
    // A null text leaves the present comment as it is.
    if (ple == nullptr || text == nullptr) return;
    ReplaceModelText(ple->ple_Comment, text);
}

void CopyObjectComment(const PlayListEntry* source, PlayListEntry* target) {
    if (source == nullptr || target == nullptr || source == target) return;
    if (target->ple_Comment == source->ple_Comment) target->ple_Comment = nullptr;  // a record copy
    ReplaceModelText(target->ple_Comment, source->ple_Comment);
}

void FreeObjectComment(PlayListEntry* ple) {
    if (ple != nullptr) FreeModelText(ple->ple_Comment);
}

void SetObjectExtraText(PlayListEntry* ple, const char* text) {
    if (ple == nullptr) return;
    // Drops the whole record, including both texts and the value of the second part, so this text
    // must be set before the others. The argument must not point into the object's own extra
    // texts, which are gone before it is duplicated.
    FreeObjectExtraTexts(ple);
    if (PleExtraTexts* record = EnsureExtraTexts(ple)) record->pet_Text = DuplicateModelText(text);
}

PleExtraTextsPart2* GetObjectLogRecord(PlayListEntry* ple) { return ple != nullptr ? EnsureExtraTextsPart2(ple) : nullptr; }

uint8_t* AllocObjectSpecialParams(PlayListEntry* ple) {
    if (ple == nullptr) return nullptr;
    // Only a new block is zeroed; an existing one is returned with its contents.
    if (ple->ple_Block48 == nullptr) {
        ple->ple_Block48 = TrackedAlloc(kPleBlock48Bytes, kPleSideRecordMemType);
        if (ple->ple_Block48 != nullptr) std::memset(ple->ple_Block48, 0, kPleBlock48Bytes);
    }
    return static_cast<uint8_t*>(ple->ple_Block48);
}

void FreeObjectSpecialParams(PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_Block48 == nullptr) return;
    TrackedFree(ple->ple_Block48, kPleBlock48Bytes, kPleSideRecordMemType);
    ple->ple_Block48 = nullptr;
}

void SetObjectExtraText2(PlayListEntry* ple, const char* text) {
    if (ple == nullptr) return;
    if (PleExtraTextsPart2* part = EnsureExtraTextsPart2(ple)) ReplaceModelText(part->pet_Text1, text);
}

void SetObjectExtraText3(PlayListEntry* ple, const char* text) {
    if (ple == nullptr) return;
    if (PleExtraTextsPart2* part = EnsureExtraTextsPart2(ple)) ReplaceModelText(part->pet_Text2, text);
}

void CopyObjectExtraTexts(const PlayListEntry* source, PlayListEntry* target) {
    if (source == nullptr || target == nullptr || source == target) return;
    if (target->ple_ExtraTexts == source->ple_ExtraTexts) {
        target->ple_ExtraTexts = nullptr;  // a record copy
    } else {
        // Here the target has a record of its own, or none, so it can be freed without touching
        // the source. It goes even when the source has no extra texts, leaving the target without
        // any.
        FreeObjectExtraTexts(target);
    }
    const PleExtraTexts* from = source->ple_ExtraTexts;
    if (from == nullptr) return;
    PleExtraTexts* record = EnsureExtraTexts(target);
    if (record == nullptr) return;
    record->pet_Text = DuplicateModelText(from->pet_Text);
    if (from->pet_Part2 == nullptr) return;
    PleExtraTextsPart2* part = EnsureExtraTextsPart2(target);
    // When memory runs out here the target keeps the first text without the second part.
    if (part == nullptr) return;
    part->pet_Text1 = DuplicateModelText(from->pet_Part2->pet_Text1);
    part->pet_Text2 = DuplicateModelText(from->pet_Part2->pet_Text2);
    part->pet_Value = from->pet_Part2->pet_Value;
}

void FreeObjectExtraTexts(PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_ExtraTexts == nullptr) return;
    PleExtraTexts* record = ple->ple_ExtraTexts;
    // Inner texts and part go before the outer record, which holds the only pointers to them.
    if (PleExtraTextsPart2* part = record->pet_Part2) {
        FreeModelText(part->pet_Text1);
        FreeModelText(part->pet_Text2);
        TrackedFree(part, sizeof *part, kPleSideRecordMemType);
    }
    FreeModelText(record->pet_Text);
    TrackedFree(record, sizeof *record, kPleSideRecordMemType);
    ple->ple_ExtraTexts = nullptr;
}

bool IsObjectMuted(const PlayListEntry* ple) { return ple != nullptr && (ple->ple_Flags & PLE_MUTED) != 0; }

void EnableObjectLoop(PlayListEntry* ple) {
    // A loop that is already on keeps its range.
    if (ple == nullptr || (ple->ple_Flags & PLE_LOOP_ON)) return;
    ple->ple_Flags |= PLE_LOOP_ON;
    const int32_t length = GetObjectMediaLength(ple);
    // The unstretched range is kept beside the scaled one, so the loop end can be derived again
    // from the media length when the tempo factor changes.
    ple->ple_OrigLoopStart = 0;
    ple->ple_OrigLoopEnd = length;
    ple->ple_LoopStart = 0;
    ple->ple_LoopEnd =
        ScaleByStretchFactor(length, GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, nullptr));
}

// The header fields and an empty path are written before the project is looked at, so a false
// result with valid arguments still leaves a block whose path is empty.
bool Make3DEffectPathBlock(uint8_t* block, const PlayListEntry* ple) {
    if (block == nullptr || ple == nullptr) return false;
    PutLE32(block, k3DEffectPathBlockSize);
    block[4] = 2;
    std::memset(block + 5, 0, 255);
    block[260] = 0;
    block[261] = 0;
    std::memset(block + 264, 0, 28);
    const ProjektInfo* media = ple->ple_Projekt;
    if (media == nullptr || media->pi_SourceFileName[0] == '\0') return false;

    std::string base = plat::ProgramDataFolder();
    const size_t slash = base.find_last_of('/');
    // Without a slash there is no parent, and a slash only at position 0 would make the root the
    // base.
    if (slash == std::string::npos || slash == 0) return false;
    base.resize(slash + 1);  // the parent folder, with its '/'
    const std::string path = media->pi_SourceFileName;
    // The prefix must match byte for byte, including the final slash, and something must follow
    // it. With the program in /opt/suite/app the base is /opt/suite/, and /opt/suite/media/a.x is
    // stored as media/a.x.
    if (path.size() <= base.size() || path.compare(0, base.size(), base) != 0) return false;
    const std::string relative = path.substr(base.size());
    // The path field spans bytes 5 to 259, so 254 characters and the terminator just fill it.
    if (relative.size() > 254) return false;  // never a cut path
    std::memcpy(block + 5, relative.c_str(), relative.size() + 1);
    return true;
}
