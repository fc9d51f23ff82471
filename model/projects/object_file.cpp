// The object writer and reader: LIST "objs".

#include "model/projects/object_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "core/log/logger.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_file_chunks.h"
#include "model/arrangement/object_range_records.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/plugin_curve_map.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/projects/object_curve_chunks.h"
#include "model/projects/effect_chain_bytes.h"
#include "model/projects/object_effect_record.h"
#include "model/projects/object_picture_services.h"
#include "model/projects/older_object_conversions.h"
#include "model/projects/placeholder_file.h"
#include "model/projects/preset_slot_file_services.h"
#include "model/projects/video_plugin_chain_bytes.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/file_fields.h"
#include "model/records/file_project_header.h"
#include "model/records/file_version.h"
#include "model/records/model_text.h"

using namespace file_fields;

namespace {

// Saves one arrangement object as a LIST of chunks and builds it again from such a list. Writing
// turns media and track pointers into numbers through ObjectWriteIndex, fills the fixed "objc"
// record and adds the chunks that the flags and the object's contents call for. Reading creates
// the object from "objc", lets later chunks change it, converts older contents and then links it
// into its track. Order matters: "objc" comes first, the older effect record before the fuller
// ones, a curve header before its points. Some chunks travel through the object as kept bytes and
// are written back unread.
constexpr FOURCC ObjectChunkId(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }

constexpr size_t kEffectArraySize = 4 * kEffectIdCount;  // 476
constexpr size_t kEffectFlagsSize = 20;
constexpr int32_t kEffectRecordVersion = 9;
constexpr size_t kSourceNameMax = 259;
constexpr uint32_t kFlagsBOlderEffects = 0x8000000;  // the effects came from a record before version 5
// Media with one of these bits gets the effect chunks "oeff", "oefa", "oefc" and "gfxl".
constexpr uint32_t kVisualMaterial = 0x32010;
// "fo_Flags" carries the two fade curves "*default2" (cosine) in the bits
// the edit decision lists give them. The disabled mark of temporary objects
// (ple_Flags 0x2000000) is not saved: a saved object is a real one.
constexpr uint32_t kFileFadeInCurve2 = 0x2000000;
constexpr uint32_t kFileFadeOutCurve2 = 0x4000000;
// "omix": how the mixer plays an audio object beyond "objc" (stereo
// balance, fade shapes, the tail word), written only when one differs from
// its default; readers that do not know the chunk pass over it.
constexpr size_t kObjectMixSize = 16;
constexpr int32_t kFadeShapeLimit = 100;
constexpr size_t kPluginCurveSwitchSize = 40;
[[maybe_unused]] constexpr uint32_t kAudioMaterial = 0x8003;  // the sound objects' kind, for the reader to come

// The first message wins, so a general text does not cover a more exact one. A caller that passes
// in a string with text in it gets no new message either.
void Fail(std::string* error, const std::string& text) {
    if (error != nullptr && error->empty()) *error = text;
}

// An object without media gives 0, so the bit tests on the result come out false.
uint32_t Material(const PlayListEntry* ple) { return ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0; }

// Walks the list from the start. ObjectWriteIndex falls back on it for lists it has not entered.
int32_t PositionInList(NodeList* list, const void* node) {
    int32_t i = 0;
    for (ListNode* n = ListFirst(list); n != nullptr; n = ListNext(n), ++i) {
        if (n == node) return i;
    }
    return -1;
}

// Ratios smaller than a millionth in size are stored as exactly 0.
double RatioOrZero(double v) { return std::fabs(v) < 1e-6 ? 0.0 : v; }

// --- writing ---------------------------------------------------------------

bool WriteChunk(plat::MmioFile& file, FOURCC id, const void* data, size_t size) {
    return WriteRecordChunk(file, id, static_cast<const uint8_t*>(data), size);
}

// A text with its terminator; with `even`, one more zero byte for an odd length.
bool WriteTextChunk(plat::MmioFile& file, FOURCC id, const char* text, bool even) {
    std::string data(text);
    data.push_back('\0');
    if (even && data.size() % 2 != 0) data.push_back('\0');
    return WriteChunk(file, id, data.data(), data.size());
}

bool WriteKept(plat::MmioFile& file, const PlayListEntry* ple, FOURCC id, FOURCC listType = 0) {
    if (ple->ple_FileChunks == nullptr) return true;  // most objects: no search, no list
    for (const OpaqueChunk* c : FindObjectFileChunks(ple, id, listType)) {
        if (!WriteOpaqueChunk(file, *c)) return false;
    }
    return true;
}

// LIST "AUFX": kept bytes the engine could not read go back as they were;
// otherwise the engine writes the live chains.
bool WriteEffectChains(plat::MmioFile& file, PlayListEntry* ple) {
    const bool kept = ple->ple_FileChunks != nullptr && !FindObjectFileChunks(ple, FOURCC_LIST, ObjectChunkId("AUFX")).empty();
    // Without an engine and without kept bytes nothing is written, and that counts as success.
    if (kept || !EffectChainBytes().Available()) return WriteKept(file, ple, FOURCC_LIST, ObjectChunkId("AUFX"));
    return EffectChainBytes().WriteObjectChains(file, ple);
}

// LIST "vpli": kept bytes the plug-in code could not read go back as they
// were; otherwise the plug-in code writes the live chain.
bool WriteVideoPluginChain(plat::MmioFile& file, PlayListEntry* ple) {
    const bool kept = ple->ple_FileChunks != nullptr && !FindObjectFileChunks(ple, FOURCC_LIST, ObjectChunkId("vpli")).empty();
    if (kept || !VideoPluginChainBytes().Available()) return WriteKept(file, ple, FOURCC_LIST, ObjectChunkId("vpli"));
    return VideoPluginChainBytes().WriteObjectChain(file, ple);
}

// LIST "gfxl": one "gfxd" per plug-in curve switch, in the map's order; none
// for an object without switches.
bool WritePluginCurveSwitches(plat::MmioFile& file, PlayListEntry* ple) {
    const PluginCurveMap* map = GetPluginCurveMap(ple, false);
    if (map == nullptr || map->empty()) return true;
    MMCKINFO list{};
    list.fccType = ObjectChunkId("gfxl");
    if (file.CreateChunk(&list, MMIO_CREATELIST) != MMSYSERR_NOERROR) return false;
    for (const PluginCurveSwitch& s : *map) {
        // The layout is key 1 at 0, key 2 at 16 and the two switches as 32-bit words at 32 and 36.
        // ReadPluginCurveSwitches uses the same offsets and takes a non-zero word as on.
        uint8_t record[kPluginCurveSwitchSize] = {};
        std::memcpy(record, s.Key1.data(), 16);
        std::memcpy(record + 16, s.Key2.data(), 16);
        PutU32(record + 32, s.On ? 1 : 0);
        PutU32(record + 36, s.Second ? 1 : 0);
        if (!WriteChunk(file, ObjectChunkId("gfxd"), record, sizeof record)) return false;
    }
    // Leaving the list fills in its size, so a failed ascend is a failed write.
    return file.Ascend(&list, 0) == MMSYSERR_NOERROR;
}

// Fills the "objc" record by fixed offsets that ReadObjc shares. Some places, such as 32, 68, 92
// and 104, are not written, so the caller has to pass a zeroed buffer.
void FillFileObject(uint8_t* r, PlayListEntry* ple, int32_t sourceNum, int32_t sampleInfoNum, int32_t trackNum) {
    ProjektInfo* source = ple->ple_Projekt;
    PutI32(r + 0, sourceNum);
    PutI32(r + 4, sampleInfoNum);
    PutI32(r + 8, ple->ple_StartSample);
    PutI32(r + 12, ple->ple_EndSample);
    PutI64(r + 16, ple->ple_StartZeit);
    PutI64(r + 24, ple->ple_EndZeit);
    PutU32(r + 36, (Material(ple) & SI_FLAG_DISK) ? 0x80 : 0);
    PutI64(r + 40, ple->ple_HotOffset);
    // The two fade bits are masked out of the live flags first, so in the file they come from
    // ple_MixFlags alone. ReadObjc moves them back there and clears them in ple_Flags.
    PutU32(r + 48, (ple->ple_Flags & ~(PLE_DISABLED | kFileFadeInCurve2 | kFileFadeOutCurve2)) |
                       ((ple->ple_MixFlags & PLE_MIX_COSINE_START_FADE) != 0 ? kFileFadeInCurve2 : 0) |
                       ((ple->ple_MixFlags & PLE_MIX_COSINE_END_FADE) != 0 ? kFileFadeOutCurve2 : 0));
    PutU32(r + 52, ple->ple_ForeColor);
    PutU32(r + 56, ple->ple_BackColor);
    PutI32(r + 60, ple->ple_GroupNumber);
    PutI32(r + 64, ple->ple_SavedGroupNumber);
    PutI64(r + 72, ple->ple_StartOffset);
    PutI64(r + 80, ple->ple_EndOffset);
    PutI32(r + 88, ple->ple_Volume);
    PutI32(r + 96, ple->ple_LoopStart);
    PutI32(r + 100, ple->ple_LoopEnd);
    PutI32(r + 108, ple->ple_Value3);
    PutI32(r + 112, ple->ple_ByteValues[0]);
    PutI32(r + 116, ple->ple_ByteValues[1]);
    PutText(r + 120, kPleNameSize, std::string_view(ple->ple_Name, strnlen(ple->ple_Name, kPleNameSize)));
    PutI32(r + 164, ple->ple_Value4);
    PutF64(r + 168, ple->ple_Value5);
    PutI32(r + 176, -1);
    PutI32(r + 180, ple->ple_Value6);
    PutI32(r + 184, ple->ple_Value7);
    // The total factor is the tempo given here with the pitch: one look-up for both.
    double tempo = 1.0, pitch = 0.0;
    GetPlayListEntryTSPSResParams(ple, &tempo, &pitch);
    PutF32(r + 188, static_cast<float>(tempo));
    PutI32(r + 192, ple->ple_OrigLoopStart);
    PutI32(r + 196, ple->ple_OrigLoopEnd);
    PutF32(r + 200, static_cast<float>(pitch));
    PutU32(r + 208, ple->ple_ExtFlags);
    for (int32_t w = 0; w < 4; ++w) PutU32(r + 212 + 4 * w, ple->ple_CurveFXFlags.GetDWord(w));
    // The reader takes this field as the curve selected for editing; with -1 the selection is not
    // carried over into the file.
    PutI32(r + 228, -1);
    PutI32(r + 232, trackNum);
    PutI32(r + 236, ple->ple_Value8);
    PutI32(r + 240, ple->ple_Value9);
    PutI32(r + 244, ple->ple_Value10);
    PutF64(r + 248, source != nullptr ? source->pi_AspectRatio : 0.0);
    PutI32(r + 264, ple->ple_Value11);
    PutU32(r + 268, ple->ple_Switch != 0 ? 1 : 0);
    // Synth and MIDI media store 1.0. For other media a pi_BPMInitial of 120 and a pi_BPM of 100
    // give 1.2, and 0.0 remains when either is unusable, which includes a pi_BPM of 1.0 or less.
    double sourceRatio = 0.0;
    if (Material(ple) & (SI_FLAG_SYNTH | SI_FLAG_MIDI)) {
        sourceRatio = 1.0;
    } else if (source != nullptr && source->pi_BPM > 1.0 && source->pi_BPMInitial > 0.0) {
        sourceRatio = source->pi_BPMInitial / source->pi_BPM;
    }
    PutF64(r + 272, RatioOrZero(sourceRatio));
    PutF64(r + 280, RatioOrZero(source != nullptr ? source->pi_BPMMultipleToVIP : 0.0));
    PutF64(r + 288, RatioOrZero(GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, source)));
    PutI32(r + 296, ple->ple_AudioStream);
    PutI32(r + 312, ple->ple_Value12);
    PutI32(r + 316, ple->ple_OrigStartSample);
    PutI32(r + 320, ple->ple_OrigEndSample);
}

// Nests LIST "logp" in LIST "comp". An empty or missing text leaves out its chunk, while "logr" is
// written whenever the second part exists. Lists are closed from the inside out, so "logp" has to
// be ascended before "comp".
bool WriteCommentLog(plat::MmioFile& file, const PleExtraTexts& texts) {
    MMCKINFO comp{};
    comp.fccType = ObjectChunkId("comp");
    if (file.CreateChunk(&comp, MMIO_CREATELIST) != MMSYSERR_NOERROR) return false;
    if (texts.pet_Text != nullptr && texts.pet_Text[0] != '\0' && !WriteTextChunk(file, ObjectChunkId("comc"), texts.pet_Text, false))
        return false;
    if (const PleExtraTextsPart2* log = texts.pet_Part2) {
        MMCKINFO logp{};
        logp.fccType = ObjectChunkId("logp");
        if (file.CreateChunk(&logp, MMIO_CREATELIST) != MMSYSERR_NOERROR) return false;
        if (log->pet_Text1 != nullptr && log->pet_Text1[0] != '\0' && !WriteTextChunk(file, ObjectChunkId("logs"), log->pet_Text1, false))
            return false;
        if (log->pet_Text2 != nullptr && log->pet_Text2[0] != '\0' && !WriteTextChunk(file, ObjectChunkId("logt"), log->pet_Text2, false))
            return false;
        uint8_t value[4];
        PutI32(value, log->pet_Value);
        if (!WriteChunk(file, ObjectChunkId("logr"), value, 4) || file.Ascend(&logp, 0) != MMSYSERR_NOERROR) return false;
    }
    return file.Ascend(&comp, 0) == MMSYSERR_NOERROR;
}

// Stops at the first failed chunk and leaves the list open; SaveObjectInFile then reports the
// whole write as failed.
bool WriteObjectChunks(plat::MmioFile& file, PlayListEntry* ple, uint32_t flags, const uint8_t* fileObject) {
    const uint32_t material = Material(ple);
    // This has to be the first chunk, since ObjectReader passes over whatever comes before it.
    if (!WriteChunk(file, ObjectChunkId("objc"), fileObject, kFileObjectSize)) return false;
    if (material & kVisualMaterial) {
        // The older record goes before "oefa" and "oefc" because ApplyFileEffects clears several
        // values and replaces the switch words. Read after them, it would undo what they brought.
        if (!(flags & SOF_NO_OEFF)) {
            const auto record = EncodeFileEffects(ple, (flags & SOF_STRIP_MIX) != 0);
            if (!WriteChunk(file, ObjectChunkId("oeff"), record.data(), record.size())) return false;
        }
        if (!(flags & SOF_NO_OEFA)) {
            uint8_t values[kEffectArraySize];
            // The effect id is the index, 4 bytes each: effect 15 sits at byte 60.
            for (int32_t id = 0; id < kEffectIdCount; ++id) PutI32(values + 4 * id, ple->ple_FXValues[id]);
            if (!WriteChunk(file, ObjectChunkId("oefa"), values, sizeof values)) return false;
        }
        if (!(flags & SOF_NO_OEFC)) {
            uint8_t set[kEffectFlagsSize];
            for (int32_t w = 0; w < 4; ++w) PutU32(set + 4 * w, ple->ple_ActiveFXFlags.GetDWord(w));
            // The version tells the reader that the fourth switch word counts; with 0 here it
            // would take that word as 0.
            PutI32(set + 16, kEffectRecordVersion);
            if (!WriteChunk(file, ObjectChunkId("oefc"), set, sizeof set)) return false;
        }
        if (!WritePluginCurveSwitches(file, ple)) return false;
    }
    if (!(flags & SOF_NO_VFX) && !WriteKept(file, ple, ObjectChunkId("vfx "))) return false;
    if (!WriteVideoPluginChain(file, ple)) return false;
    // These are the same numbers that the reader passes for LIST "cfxu", "ifxu" and "pfxu".
    for (uint32_t slotFlags : {0u, 1u, 2u}) {
        if (PresetSlotFileServices().WritePresetSlot(ple, file, slotFlags) != 1) return false;
    }
    if (ple->ple_PlaceHolder != nullptr) {
        const auto record = EncodePlaceHolderRecord(ToFileRecord(*ple->ple_PlaceHolder));
        if (!WriteChunk(file, kPlaceHolderRecordId, record.data(), record.size())) return false;
    }
    if (!(flags & SOF_NO_SYNTH) && !WriteKept(file, ple, ObjectChunkId("synt"))) return false;
    // "exta" has no flag of its own, so it is written back whatever the caller leaves out.
    if (!WriteKept(file, ple, ObjectChunkId("exta"))) return false;
    if (!(flags & SOF_NO_TITLE) && !WriteKept(file, ple, ObjectChunkId("titl"))) return false;
    if (!(flags & SOF_NO_TITLE_TEXT) && !WriteKept(file, ple, ObjectChunkId("ttxt"))) return false;
    if (!(flags & SOF_NO_TEMPO)) {
        uint8_t trn[8];
        PutF32(trn, ple->ple_BPM);
        PutI32(trn + 4, ple->ple_Transpose);
        if (!WriteChunk(file, ObjectChunkId("otrn"), trn, sizeof trn)) return false;
    }
    // A failed audio effect chain fails the object: a file without it would
    // lose the user's effects silently.
    if (!(flags & SOF_NO_AUDIO_FX) && (!WriteEffectChains(file, ple) || !WriteKept(file, ple, ObjectChunkId("AUFX")))) {
        TraceLevel(2, "SaveObjectInFile: error while writing audio fx chunk\n");
        return false;
    }
    if (!(flags & SOF_NO_DX_PLUGINS) && (!WriteKept(file, ple, ObjectChunkId("nodx")) || !WriteKept(file, ple, ObjectChunkId("obdx"))))
        return false;
    if (!WriteKept(file, ple, ObjectChunkId("omid"))) return false;
    if (ple->ple_Balance != 0.0f || ple->ple_StartFadeShape != 0 || ple->ple_EndFadeShape != 0 ||
        ple->ple_TailWord != 0) {
        uint8_t mix[kObjectMixSize];
        PutF32(mix, ple->ple_Balance);
        PutI32(mix + 4, ple->ple_StartFadeShape);
        PutI32(mix + 8, ple->ple_EndFadeShape);
        PutU32(mix + 12, ple->ple_TailWord);
        if (!WriteChunk(file, ObjectChunkId("omix"), mix, sizeof mix)) return false;
    }
    if (!(flags & SOF_NO_CURVES)) {
        for (ListNode* n = ListFirst(&ple->ple_CurveList); n != nullptr; n = ListNext(n)) {
            // The cast relies on the list node standing at the start of ObjectCurve. List order is
            // kept, and each header is followed directly by its own points.
            if (!WriteObjectCurve(*reinterpret_cast<ObjectCurve*>(n), file)) return false;
        }
    }
    for (ListNode* n = ListFirst(&ple->ple_RangeRecords); n != nullptr; n = ListNext(n)) {
        // The buffer holds eight 4-byte values and has to grow together with
        // kObjectRangeRecordValues.
        uint8_t rec[32];
        for (int i = 0; i < kObjectRangeRecordValues; ++i)
            PutI32(rec + 4 * i, reinterpret_cast<ObjectRangeRecord*>(n)->orr_Values[i]);
        if (!WriteChunk(file, ObjectChunkId("recs"), rec, sizeof rec)) return false;
    }
    // This mask is narrower than kVisualMaterial: media with just bit 0x10000 or 0x20000 gets no
    // colour table chunk.
    if (!(flags & SOF_NO_COLOR_MASK) && (material & 0x2010) && ple->ple_ColorTable != nullptr &&
        !WriteChunk(file, ObjectChunkId("ocmc"), ple->ple_ColorTable, kPleColorTableBytes))
        return false;
    if ((flags & SOF_WITH_SOURCE_NAME) && ple->ple_SourceFileName[0] != '\0') {
        const std::string_view name(ple->ple_SourceFileName, strnlen(ple->ple_SourceFileName, kPleSourceFileNameSize));
        // The name is limited to 259 bytes and stored without a terminator; the reader's buffer,
        // zeroed and one byte longer, supplies it.
        const size_t n = plat::Utf8CutPoint(name, kSourceNameMax);
        if (!WriteChunk(file, ObjectChunkId("sfnm"), name.data(), n)) return false;
    }
    if (!(flags & SOF_NO_SPECIAL_PARAMS) && ple->ple_Block48 != nullptr &&
        !WriteChunk(file, ObjectChunkId("ospi"), ple->ple_Block48, kPleBlock48Bytes))
        return false;
    if (!(flags & SOF_NO_INSTANCE) && ple->ple_InstanceNumber != 0) {
        // The number takes the first 4 bytes; the other 4 stay zero.
        uint8_t hcin[8] = {};
        PutU32(hcin, ple->ple_InstanceNumber);
        if (!WriteChunk(file, ObjectChunkId("hcin"), hcin, sizeof hcin)) return false;
    }
    const char* texts[3] = {ple->ple_Album, ple->ple_Artist, ple->ple_Title};
    const FOURCC textIds[3] = {ObjectChunkId("tnf1"), ObjectChunkId("tnf2"), ObjectChunkId("tnf3")};
    for (int i = 0; i < 3; ++i) {
        // A null text is left out, but an empty one is written as two zero bytes, the terminator
        // and the one that makes the length even.
        if (texts[i] != nullptr && !WriteTextChunk(file, textIds[i], texts[i], true)) return false;
    }
    uint8_t link[12];
    PutI32(link, ple->ple_LinkNumber);
    PutI32(link + 4, ple->ple_LinkMaster);
    PutI32(link + 8, ple->ple_ObjectType);
    if (!WriteChunk(file, ObjectChunkId("usgr"), link, sizeof link)) return false;
    if (ple->ple_Comment != nullptr && !WriteTextChunk(file, ObjectChunkId("ocom"), ple->ple_Comment, false)) return false;
    if (ple->ple_ExtraTexts != nullptr && !WriteCommentLog(file, *ple->ple_ExtraTexts)) return false;
    return true;
}

}  // namespace

// Enters the media and their sample infos once, so that saving many objects does not walk the
// lists for each of them. The tables hold bare pointers and the places found now, so the index has
// to be built anew after the lists change.
ObjectWriteIndex::ObjectWriteIndex(const PhysicalProjectTable& sources, ProjektInfo* vip) : vip_(vip) {
    for (size_t i = 0; i < sources.size(); ++i) {
        const auto number = static_cast<int32_t>(i);
        sources_.Add(sources[i], number, number);
        // An empty place still uses up its number, which keeps the numbers equal to the table's
        // indexes: in {A, null, B}, B is 2.
        if (sources[i] == nullptr) continue;
        int32_t place = 0;
        for (ListNode* n = ListFirst(&sources[i]->pi_SampleInfoList); n != nullptr; n = ListNext(n))
            sampleInfos_.Add(n, place++, number);
    }
    if (vip != nullptr) {
        int32_t place = 0;
        // The track look-up compares no owner, hence the -1.
        for (ListNode* n = ListFirst(&vip->pi_SampleInfoList); n != nullptr; n = ListNext(n)) tracks_.Add(n, place++, -1);
    }
}

// A multiplicative hash. The low three bits are dropped because they hardly differ between aligned
// pointers, and the top bits_ bits of the product select the slot. bits_ has to be at least 1, as
// a shift by 64 is undefined; with bits_ = 4 the shift is 60 and the slots are 0 to 15.
size_t ObjectWriteIndex::Table::Slot(const void* key) const {
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
    return static_cast<size_t>(((bits >> 3) * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
}

// Starts with 16 slots and doubles them after that. A key's slot depends on bits_, so the entries
// are placed anew; they stay in entries_ themselves, and the slots hold their indexes, with -1 for
// a free one.
void ObjectWriteIndex::Table::Grow() {
    bits_ = bits_ == 0 ? 4 : bits_ + 1;
    slots_.assign(size_t{1} << bits_, -1);
    const size_t mask = slots_.size() - 1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        size_t at = Slot(entries_[i].key);
        while (slots_[at] >= 0) at = (at + 1) & mask;
        slots_[at] = static_cast<int32_t>(i);
    }
}

void ObjectWriteIndex::Table::Add(const void* key, int32_t place, int32_t owner) {
    if (Find(key) != nullptr) return;  // the first entry of a key counts
    entries_.push_back({key, place, owner});
    // Keeps the table at most half full, so probing is sure to meet a free slot and end. With 16
    // slots, the ninth entry makes it grow to 32.
    if (entries_.size() * 2 > slots_.size()) {
        Grow();  // places every entry, the new one too
        return;
    }
    const size_t mask = slots_.size() - 1;
    size_t at = Slot(key);
    while (slots_[at] >= 0) at = (at + 1) & mask;
    slots_[at] = static_cast<int32_t>(entries_.size() - 1);
}

// Probes from the key's slot onwards and wraps around at the end. A free slot means the key is
// absent, because Add would have used it. The result points into entries_, so it can become
// invalid with the next Add.
const ObjectWriteIndex::Entry* ObjectWriteIndex::Table::Find(const void* key) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t at = Slot(key);; at = (at + 1) & mask) {
        const int32_t i = slots_[at];
        if (i < 0) return nullptr;
        if (entries_[static_cast<size_t>(i)].key == key) return &entries_[static_cast<size_t>(i)];
    }
}

// Null means that the index has no list for this track, which is not the same as an empty list.
const std::vector<PlayListEntry*>* ObjectWriteIndex::TrackObjects(const SampleInfo* track) const {
    for (const TrackObjectList& list : trackObjects_)
        if (list.track == track) return &list.objects;
    return nullptr;
}

// The -1 for null or unlisted media makes SaveObjectInFile refuse the object.
int32_t ObjectWriteIndex::SourceNumber(const ProjektInfo* media) const {
    const Entry* e = media != nullptr ? sources_.Find(media) : nullptr;
    return e != nullptr ? e->place : -1;
}

int32_t ObjectWriteIndex::SampleInfoNumber(ProjektInfo* media, const SampleInfo* si) const {
    if (media == nullptr || si == nullptr) return -1;
    const Entry* e = sampleInfos_.Find(si);
    // A sample info is entered once, under the first media that holds it, so its place is good
    // only if that media is the one asked for.
    if (e != nullptr && e->owner == SourceNumber(media)) return e->place;
    // Media outside the table, or a track of another media: counted in the list.
    return PositionInList(&media->pi_SampleInfoList, si);
}

// Only the project given to the constructor has its tracks indexed; for another one the list is
// walked.
int32_t ObjectWriteIndex::TrackNumber(ProjektInfo* vip, const SampleInfo* track) const {
    if (vip == nullptr || track == nullptr) return -1;
    if (vip != vip_) return PositionInList(&vip->pi_SampleInfoList, track);
    const Entry* e = tracks_.Find(track);
    return e != nullptr ? e->place : -1;
}

// Meant for a single object: it builds an index for this one call, which walks the sample infos of
// the whole source table. To save several objects, build the index once and use the other
// overload.
int SaveObjectInFile(ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple, const std::string& fileName,
                     plat::MmioFile& file, uint32_t flags, const PhysicalProjectTable& sources, std::string* error) {
    return SaveObjectInFile(vip, track, ple, fileName, file, flags, ObjectWriteIndex(sources, vip), error);
}

// Looks up the numbers and fills the record before the list is opened, so an object whose media
// cannot be numbered leaves nothing in the file. A null object gives 0 without an error text.
int SaveObjectInFile(ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple, const std::string& fileName,
                     plat::MmioFile& file, uint32_t flags, const ObjectWriteIndex& index, std::string* error) {
    if (ple == nullptr) return 0;
    const int32_t sourceNum = index.SourceNumber(ple->ple_Projekt);
    const int32_t sampleInfoNum = index.SampleInfoNumber(ple->ple_Projekt, ple->ple_SampleInfo);
    // The reader cannot find the media again without these two numbers. A track number of -1, on
    // the other hand, is accepted and stored.
    if (sourceNum < 0 || sampleInfoNum < 0) {
        Fail(error, "Trouble with PI and SI number in SaveObject!");
        return 0;
    }
    const int32_t trackNum = index.TrackNumber(vip, track);
    uint8_t fileObject[kFileObjectSize] = {};
    FillFileObject(fileObject, ple, sourceNum, sampleInfoNum, trackNum);

    plat::MmioFile::Hold hold(file);  // one lock for the whole list
    MMCKINFO list{};
    list.fccType = kObjectListType;
    if (file.CreateChunk(&list, MMIO_CREATELIST) != MMSYSERR_NOERROR || !WriteObjectChunks(file, ple, flags, fileObject) ||
        file.Ascend(&list, 0) != MMSYSERR_NOERROR) {
        Fail(error, "Write error in file \n" + fileName + "\n");
        return 0;
    }
    return 1;
}

// --- reading ---------------------------------------------------------------

namespace {

// Sets what a shorter record of an older file leaves unfilled. ReadObjc looks for the -1 at 192,
// 196, 316 and 320 and derives those values itself; the factor 1.0 at 188 stands for an unchanged
// tempo.
void DefaultFileObject(uint8_t* r) {
    std::memset(r, 0, kFileObjectSize);
    for (size_t at : {176u, 192u, 196u, 228u, 232u, 264u, 296u, 316u, 320u}) PutI32(r + at, -1);
    PutF32(r + 188, 1.0f);
    PutF32(r + 160, 100.0f);
}

// Reads the whole chunk; false when it claims more than the file holds.
bool ReadWhole(plat::MmioFile& file, const MMCKINFO& chunk, std::string& out) {
    OpaqueChunk whole;
    if (!ReadOpaqueChunk(file, chunk, whole)) return false;
    out.assign(whole.data.begin(), whole.data.end());
    return true;
}

// A text chunk's text up to its terminator; bytes that are not UTF-8 are CP1252.
std::string TextOf(const std::string& bytes) { return plat::TextFromLegacyBytes(std::string_view(bytes.c_str())); }

// Values of older files: a gamma brightness kept in the brightness value
// moves to its own effect; programs of kinds 1, 2, 4, 8 and 9 kept sizes on a
// tenfold scale.
void ApplyOlderEffectValues(PlayListEntry* ple, int32_t programKind) {
    int32_t* v = ple->ple_FXValues;
    // The move switches FX_BRIGHT_GAMMA on, and the second test looks for exactly that, so a
    // repeated call does not move the value again.
    if ((v[FX_GAMMA_TYPE] & 2) != 0 && !SFXIsActive(ple, FX_BRIGHT_GAMMA)) {
        v[FX_BRIGHT_GAMMA] = v[RFX_BRIGHTNESS];
        v[RFX_BRIGHTNESS] = 0;
        SFXSetActive(ple, FX_BRIGHT_GAMMA);
        SFXSetPassive(ple, RFX_BRIGHTNESS);
    }
    if (programKind == 1 || programKind == 2 || programKind == 4 || programKind == 8 || programKind == 9) {
        // The scale begins at -32768, so it is shifted to begin at 0 for the division: 32767
        // becomes 65535 / 10 - 32768 = -26215. The sum is made in 64 bits so that it cannot
        // overflow.
        for (int32_t id : {RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION})
            v[id] = static_cast<int32_t>((static_cast<int64_t>(v[id]) + 32768) / 10 - 32768);
    }
}

// Carries the state from one chunk of an object list to the next: the half-built object, the curve
// that takes the points and whether the rest is skipped. LoadObjectFromFile feeds it the children
// in file order and then calls Take. Without that call the destructor deletes the object, which is
// how failed reads clean up.
class ObjectReader {
public:
    ObjectReader(const std::string& fileName, plat::MmioFile& file, ProjektInfo* vip, int32_t position,
                 const ObjectLoadContext& context)
        : fileName_(fileName), file_(file), vip_(vip), position_(position), context_(context),
          programKind_(context.version != nullptr ? context.version->fvr_ProgramKind : kOwnProgramKind) {}
    ~ObjectReader() {
        if (ple_ != nullptr) DeleteUnlinkedPlayListEntry(ple_);
    }

    // False ends the reading with failure.
    bool Chunk(const MMCKINFO& ck);
    PlayListEntry* Take() {
        PlayListEntry* p = ple_;
        // Clearing the pointer is what hands the object over; the destructor then has nothing to
        // delete.
        ple_ = nullptr;
        return p;
    }
    bool HasObject() const { return ple_ != nullptr; }
    int32_t EffectVersion() const { return effectVersion_; }
    int32_t CurveEffect() const { return curveEffect_; }
    bool Skipping() const { return skip_; }
    int32_t TrackNumber() const { return trackNumber_; }
    int32_t droppedPoints = 0;

private:
    bool ReadObjc(const MMCKINFO& ck);
    bool ReadCommentLog(const MMCKINFO& list);
    // Each "gfxd" of non-zero size (at most 40 bytes read) enters its pair
    // and sets both switches; other chunks are passed over.
    bool ReadPluginCurveSwitches(const MMCKINFO& list) {
        MMCKINFO child{};
        while (file_.Descend(&child, &list, 0) == MMSYSERR_NOERROR) {
            if (child.ckid == ObjectChunkId("gfxd") && child.cksize > 0) {
                uint8_t record[kPluginCurveSwitchSize] = {};
                if (!Record(child, record, sizeof record)) return false;
                CurveKey key1, key2;
                std::memcpy(key1.data(), record, 16);
                std::memcpy(key2.data(), record + 16, 16);
                // The entry is looked up by its key pair, so when a pair occurs twice the switches
                // of the later record stay.
                PluginCurveSwitch* s = FindOrAddPluginCurveSwitch(ple_, key1, key2);
                if (s == nullptr) return false;
                s->On = GetU32(record + 32) != 0;
                s->Second = GetU32(record + 36) != 0;
            }
            if (file_.Ascend(&child, 0) != MMSYSERR_NOERROR) return false;
        }
        return true;
    }
    // Chains the engine cannot read (or no engine) stay kept bytes, written back as read.
    bool ReadEffectChains(const MMCKINFO& ck) {
        // A failed engine read may leave the file anywhere in the chunk, so the start of the data
        // is noted; Keep has to read from there.
        const int64_t data = file_.Tell();
        if (EffectChainBytes().ReadObjectChains(file_, ck, vip_, ple_)) return true;
        return file_.Seek(data, SEEK_SET) == data && Keep(ck);
    }
    // Entries go into the object's live chain; a list the plug-in code cannot
    // read (or no plug-in code) stays kept bytes, written back as read.
    bool ReadVideoPluginChain(const MMCKINFO& ck) {
        if (!VideoPluginChainBytes().Available()) return Keep(ck);
        OpaqueChunk c;
        // Here the bytes are read first and decoded from memory. When that fails, the same chunk
        // moves to the kept ones and no seek is needed.
        if (!ReadOpaqueChunk(file_, ck, c)) return false;
        return VideoPluginChainBytes().ReadObjectChain(c.data, vip_, ple_, context_.makerPluginsOnly) ||
               Keep(std::move(c));
    }
    bool Keep(const MMCKINFO& ck) {
        OpaqueChunk c;
        return ReadOpaqueChunk(file_, ck, c) && Keep(std::move(c));
    }
    bool Keep(OpaqueChunk&& c) {
        ObjectFileChunks* kept = GetObjectFileChunks(ple_, true);
        if (kept == nullptr) return false;
        kept->chunks.push_back(std::move(c));
        return true;
    }
    // Reads over what the buffer already holds. Callers fill it with defaults beforehand, and a
    // chunk shorter than `capacity` leaves the rest of them in place.
    bool Record(const MMCKINFO& ck, uint8_t* buffer, int64_t capacity, int64_t* got = nullptr) {
        int64_t n = 0;
        const bool ok = ReadChunkRecord(file_, ck, buffer, capacity, n);
        if (got != nullptr) *got = n;
        return ok;
    }

    [[maybe_unused]] const std::string& fileName_;
    plat::MmioFile& file_;
    ProjektInfo* vip_;
    int32_t position_;
    // The context is held by reference, like the file and its name, so they all have to outlive
    // the reader.
    const ObjectLoadContext& context_;
    const int32_t programKind_;
    int32_t effectVersion_ = kEffectRecordVersion;  // of the older effect record, when there is one
    PlayListEntry* ple_ = nullptr;
    ObjectCurve* lastCurve_ = nullptr;  // the curve the following "orup" chunks belong to
    bool skip_ = false;                 // no media found: the rest is passed over
    int32_t trackNumber_ = -1;
    int32_t curveEffect_ = -1;  // the curve selected for editing (fo_CurveEffect)
    PlaceHolderIdMap ownPlaceHolders_;  // when the caller gives no map
};

namespace {

bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// A sample position from a product of a stored position and a tempo, held to 32 bits.
int32_t SampleCount(double v) {
    // A value that is not a number fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    if (v <= INT32_MIN) return INT32_MIN;
    return v >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

}  // namespace

// Creates the object from its record. Missing media is not an error: skip_ is set, the rest of the
// list is passed over, and the load ends without an object or a message. The times are checked
// before the object is created.
bool ObjectReader::ReadObjc(const MMCKINFO& ck) {
    uint8_t r[kFileObjectSize];
    DefaultFileObject(r);
    if (!Record(ck, r, sizeof r)) return false;
    const int32_t sourceNum = GetI32(r + 0);
    ProjektInfo* source = nullptr;
    if (context_.sources != nullptr && sourceNum >= 0 && static_cast<size_t>(sourceNum) < context_.sources->size())
        source = (*context_.sources)[static_cast<size_t>(sourceNum)];
    if (source == nullptr) {
        skip_ = true;
        return true;
    }
    // The first sample info serves for number 0 and also for a number out of range: 7 in a list of
    // 2 gives the first one.
    SampleInfo* si = ListFirstAs<SampleInfo>(&source->pi_SampleInfoList);
    const int32_t siNum = GetI32(r + 4);
    if (siNum >= 1 && siNum < source->pi_SampleInfoCount)
        si = reinterpret_cast<SampleInfo*>(ListNth(&source->pi_SampleInfoList, source->pi_SampleInfoCount, siNum));
    if (si == nullptr) {
        skip_ = true;
        return true;
    }
    // Positions are 32-bit on the time line: a record whose times (after the
    // shift to the insert position) lie outside it is damaged and refused.
    int64_t startZeit = GetI64(r + 16), endZeit = GetI64(r + 24);
    int64_t shift = 0;
    // The shift brings the start to position_ and moves the end by the same amount: start 5000,
    // end 8000 and position 1000 give a shift of 4000 and the times 1000 and 4000. A negative
    // position_ keeps the stored times. The checked subtractions catch 64-bit values near the
    // limits.
    if (position_ >= 0 && __builtin_sub_overflow(startZeit, position_, &shift)) return false;
    if (__builtin_sub_overflow(startZeit, shift, &startZeit) || __builtin_sub_overflow(endZeit, shift, &endZeit) ||
        !FitsInt32(startZeit) || !FitsInt32(endZeit))
        return false;
    const float storedTempo = GetF32(r + 188);
    // The factor multiplies sample positions below, so one that is zero, negative or not finite
    // counts as 1.0.
    const double t = storedTempo > 0.0f && std::isfinite(storedTempo) ? storedTempo : 1.0;

    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    if (ple == nullptr) return false;
    // From here on the destructor deletes the object if a later step or chunk fails.
    ple_ = ple;
    ple->ple_SampleInfo = LockSample(si);
    ple->ple_Projekt = source;
    ple->ple_StartSample = GetI32(r + 8);
    ple->ple_EndSample = GetI32(r + 12);
    ple->ple_StartZeit = static_cast<int32_t>(startZeit);
    ple->ple_EndZeit = static_cast<int32_t>(endZeit);
    ple->ple_HotOffset = static_cast<int32_t>(GetI64(r + 40));
    const uint32_t fileFlags = GetU32(r + 48);
    ple->ple_Flags = fileFlags & ~(kFileFadeInCurve2 | kFileFadeOutCurve2);
    if ((fileFlags & kFileFadeInCurve2) != 0) ple->ple_MixFlags |= PLE_MIX_COSINE_START_FADE;
    if ((fileFlags & kFileFadeOutCurve2) != 0) ple->ple_MixFlags |= PLE_MIX_COSINE_END_FADE;
    ple->ple_ForeColor = GetU32(r + 52);
    ple->ple_BackColor = GetU32(r + 56);
    ple->ple_GroupNumber = GetI32(r + 60);
    ple->ple_SavedGroupNumber = GetI32(r + 64);
    const int64_t startOffset = GetI64(r + 72), endOffset = GetI64(r + 80);
    // Both times are 32-bit here, so the length cannot overflow; a fade longer than it is none.
    const int64_t length = endZeit - startZeit;
    // With a length of 3000, a stored offset of 3500 becomes 0, not 3000. If the end lies before
    // the start, both offsets become 0.
    ple->ple_StartOffset = startOffset < 0 || startOffset > length ? 0 : static_cast<int32_t>(startOffset);
    ple->ple_EndOffset = endOffset < 0 || endOffset > length ? 0 : static_cast<int32_t>(endOffset);
    ple->ple_Volume = std::max(GetI32(r + 88), 0);
    ple->ple_OldValue = GetU32(r + 92);
    ple->ple_LoopStart = GetI32(r + 96);
    ple->ple_LoopEnd = GetI32(r + 100);
    ple->ple_Value3 = GetI32(r + 108);
    // The low byte is kept with its sign, so a stored 255 becomes -1.
    ple->ple_ByteValues[0] = static_cast<int8_t>(GetI32(r + 112));
    ple->ple_ByteValues[1] = static_cast<int8_t>(GetI32(r + 116));
    const std::string name = GetText(r + 120, kPleNameSize);
    std::memset(ple->ple_Name, 0, kPleNameSize);
    // The field was cleared and its last byte is not copied into, so the name stays terminated.
    std::memcpy(ple->ple_Name, name.data(), plat::Utf8CutPoint(name, kPleNameSize - 1));
    ple->ple_Value4 = GetI32(r + 164);
    ple->ple_Value5 = GetF64(r + 168);
    ple->ple_Value6 = GetI32(r + 180);
    ple->ple_Value7 = GetI32(r + 184);
    const int32_t origLoopStart = GetI32(r + 192), origLoopEnd = GetI32(r + 196);
    // Here -1 means that the record holds no original loop points; the current ones are taken, so
    // they have to be read before this.
    ple->ple_OrigLoopStart = origLoopStart == -1 ? ple->ple_LoopStart : origLoopStart;
    ple->ple_OrigLoopEnd = origLoopEnd == -1 ? ple->ple_LoopEnd : origLoopEnd;
    ple->ple_ExtFlags = GetU32(r + 208);
    // Files of the programs that numbered curves differently take the default set.
    if (!IsOldCurveNumbering(programKind_)) {
        ple->ple_CurveFXFlags = CEffFlags(GetU32(r + 212), GetU32(r + 216), GetU32(r + 220), GetU32(r + 224));
        curveEffect_ = GetI32(r + 228);
    }
    trackNumber_ = GetI32(r + 232);
    if (context_.readValues8And9) {
        ple->ple_Value8 = GetI32(r + 236);
        ple->ple_Value9 = GetI32(r + 240);
    }
    ple->ple_Value10 = GetI32(r + 244);
    const double aspect = GetF64(r + 248);
    // The ratio belongs to the media, which several objects can share, so the last accepted record
    // sets it. Values outside 0.1 to 10 are ignored, as is one that is not a number, and `refit`
    // leaves the media's ratio alone.
    if (aspect >= 0.1 && aspect <= 10.0 && !context_.refit) source->pi_AspectRatio = aspect;
    ple->ple_Value11 = GetI32(r + 264);
    ple->ple_Switch = GetU32(r + 268) != 0 ? 1 : 0;
    ple->ple_AudioStream = GetI32(r + 296);
    ple->ple_Value12 = GetI32(r + 312);
    int32_t origStart = GetI32(r + 316), origEnd = GetI32(r + 320);
    // Older files kept no original positions: they follow from the tempo.
    if (origStart == -1 || origEnd == -1) {
        // A start sample of 1000 with a factor of 1.5 gives 1500. Both ends are worked out anew
        // even if just one is missing, so that they fit together.
        origStart = SampleCount(ple->ple_StartSample * t);
        origEnd = SampleCount(ple->ple_EndSample * t);
    }
    ple->ple_OrigStartSample = origStart;
    ple->ple_OrigEndSample = origEnd;
    // A factor within a millionth of 1.0 counts as no change and is not set.
    if (std::fabs(t - 1.0) > 1e-6) SetPlayListEntryTSPSResParams(ple, t, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, source);
    return true;
}

// Serves LIST "comp" and, by calling itself, the "logp" inside it, so the text chunks are accepted
// on either level. Unknown children are passed over.
bool ObjectReader::ReadCommentLog(const MMCKINFO& list) {
    MMCKINFO child{};
    while (file_.Descend(&child, &list, 0) == MMSYSERR_NOERROR) {
        std::string bytes;
        if (child.ckid == FOURCC_LIST && child.fccType == ObjectChunkId("logp")) {
            // The inner call stops when "logp" has no more children; the ascend at the end of this
            // loop then leaves "logp" itself.
            if (!ReadCommentLog(child)) return false;
        } else if (child.ckid == ObjectChunkId("comc")) {
            if (!ReadWhole(file_, child, bytes)) return false;
            const std::string text = TextOf(bytes);
            // One stored text fills two places, the comment and the extra text. The "ocom" chunk
            // does the same, so the later of the two chunks decides.
            SetObjectComment(ple_, text.c_str());
            SetObjectExtraText(ple_, text.c_str());
        } else if (child.ckid == ObjectChunkId("logs") || child.ckid == ObjectChunkId("logt")) {
            if (!ReadWhole(file_, child, bytes)) return false;
            const std::string text = TextOf(bytes);
            if (child.ckid == ObjectChunkId("logs")) {
                SetObjectExtraText2(ple_, text.c_str());
            } else {
                SetObjectExtraText3(ple_, text.c_str());
            }
        } else if (child.ckid == ObjectChunkId("logr")) {
            uint8_t v[4] = {};
            if (!Record(child, v, 4)) return false;
            PleExtraTextsPart2* log = GetObjectLogRecord(ple_);
            if (log == nullptr) return false;
            log->pet_Value = GetI32(v);
        }
        if (file_.Ascend(&child, 0) != MMSYSERR_NOERROR) return false;
    }
    return true;
}

// Handles one child of the object list. True means carry on, which includes chunks that are
// ignored; false makes the caller give up the object. A branch need not read its chunk to the end,
// because the caller ascends from it.
bool ObjectReader::Chunk(const MMCKINFO& ck) {
    const FOURCC id = ck.ckid;
    if (id == ObjectChunkId("objc")) {
        if (ple_ != nullptr || skip_) return true;  // one object per list
        return ReadObjc(ck);
    }
    if (ple_ == nullptr) return true;  // nothing before "objc" has an effect
    if (id == FOURCC_LIST) {
        const FOURCC type = ck.fccType;
        if (type == ObjectChunkId("comp")) return ReadCommentLog(ck);
        if (type == ObjectChunkId("cfxu")) return PresetSlotFileServices().ReadPresetSlots(ple_, file_, ck, 0) == 1;
        if (type == ObjectChunkId("ifxu")) return PresetSlotFileServices().ReadPresetSlots(ple_, file_, ck, 1) == 1;
        if (type == ObjectChunkId("pfxu")) return PresetSlotFileServices().ReadPresetSlots(ple_, file_, ck, 2) == 1;
        if (type == ObjectChunkId("gfxl")) return ReadPluginCurveSwitches(ck);
        if (type == ObjectChunkId("AUFX")) return ReadEffectChains(ck);
        if (type == ObjectChunkId("vpli")) return ReadVideoPluginChain(ck);
        return true;
    }
    if (id == ObjectChunkId("oeff")) {
        // A shorter record of an older version keeps what the object would write.
        std::array<uint8_t, kFileEffectsSize> record;
        // The array starts out uninitialised. A chunk of full size overwrites the whole of it, so
        // the encoding is needed just for a shorter one.
        if (ck.cksize < kFileEffectsSize) record = EncodeFileEffects(ple_, false);
        if (!Record(ck, record.data(), record.size())) return false;
        // This version selects the steps in ConvertLoadedObject. A list without "oeff" keeps
        // kEffectRecordVersion and so skips the steps for older effects.
        effectVersion_ = ApplyFileEffects(ple_, record.data(), context_.preview);
        ple_->ple_Flags |= PLE_NEEDS_REDRAW;
        if (Material(ple_) & (SI_FLAG_PICTURE | SI_FLAG_TITLE))
            ObjectPictureServices().FlushObjectPictureCache(ple_, kPictureCacheFlushEffects);
        return true;
    }
    if (id == kPlaceHolderRecordId) {
        // The first placeholder record counts; further ones are passed over.
        if (ple_->ple_PlaceHolder != nullptr) return true;
        auto bytes = EncodePlaceHolderRecord(PlaceHolderFileRecord{});
        int64_t got = 0;
        if (!Record(ck, bytes.data(), bytes.size(), &got)) return false;
        // The caller's map lives longer than this reader, so objects loaded with the same context
        // can share it.
        PlaceHolderIdMap& map = context_.placeHolders != nullptr ? *context_.placeHolders : ownPlaceHolders_;
        ple_->ple_PlaceHolder = map.RecordFor(DecodePlaceHolderRecord(bytes.data(), bytes.size()));
        return ple_->ple_PlaceHolder != nullptr;
    }
    if (id == ObjectChunkId("vfx ") || id == ObjectChunkId("synt") || id == ObjectChunkId("exta") ||
        id == ObjectChunkId("titl") || id == ObjectChunkId("ttxt") || id == ObjectChunkId("AUFX") || id == ObjectChunkId("nodx") || id == ObjectChunkId("obdx") ||
        id == ObjectChunkId("omid"))
        return Keep(ck);
    if (id == ObjectChunkId("oefa")) {
        uint8_t values[kEffectArraySize];
        // The present values go in first, so a shorter array changes just the effects it holds:
        // 400 bytes cover ids 0 to 99.
        for (int32_t i = 0; i < kEffectIdCount; ++i) PutI32(values + 4 * i, ple_->ple_FXValues[i]);
        if (!Record(ck, values, sizeof values)) return false;
        for (int32_t i = 0; i < kEffectIdCount; ++i) ple_->ple_FXValues[i] = GetI32(values + 4 * i);
        ApplyOlderEffectValues(ple_, programKind_);
        ple_->ple_Flags |= PLE_NEEDS_REDRAW;
        return true;
    }
    if (id == ObjectChunkId("oefc")) {
        uint8_t set[kEffectFlagsSize];
        for (int32_t w = 0; w < 4; ++w) PutU32(set + 4 * w, ple_->ple_ActiveFXFlags.GetDWord(w));
        // The version is preset so that a chunk of 16 bytes, which ends before it, still has its
        // fourth switch word accepted. Only a stored 0 drops that word.
        PutI32(set + 16, kEffectRecordVersion);
        if (!Record(ck, set, sizeof set)) return false;
        const uint32_t word3 = GetI32(set + 16) != 0 ? GetU32(set + 12) : 0;
        ple_->ple_ActiveFXFlags = CEffFlags(GetU32(set), GetU32(set + 4), GetU32(set + 8), word3);
        ple_->ple_Flags |= PLE_NEEDS_REDRAW;
        return true;
    }
    if (id == ObjectChunkId("omix")) {
        uint8_t mix[kObjectMixSize] = {};
        if (!Record(ck, mix, sizeof mix)) return false;
        // Values out of their ranges are brought into them (a balance that is no number is centred).
        const float balance = GetF32(mix);
        ple_->ple_Balance = std::isfinite(balance) ? std::clamp(balance, -1.0f, 1.0f) : 0.0f;
        ple_->ple_StartFadeShape = std::clamp(GetI32(mix + 4), -kFadeShapeLimit, kFadeShapeLimit);
        ple_->ple_EndFadeShape = std::clamp(GetI32(mix + 8), -kFadeShapeLimit, kFadeShapeLimit);
        ple_->ple_TailWord = GetU32(mix + 12);
        return true;
    }
    if (id == ObjectChunkId("otrn")) {
        uint8_t trn[8] = {};
        if (!Record(ck, trn, sizeof trn)) return false;
        const float bpm = GetF32(trn);
        ple_->ple_BPM = std::isfinite(bpm) ? bpm : 0.0f;  // a damaged tempo is none
        SetObjectTranspose(ple_, GetI32(trn + 4));
        return true;
    }
    if (id == kCurveHeaderId) {
        CurveHeaderRecord header;
        if (!ReadCurveHeader(file_, ck, programKind_, header)) return false;
        // Assigned even when null: after a header with an unusable id the curve before it is no
        // longer the target, and the points that follow are looked up by their own ids.
        lastCurve_ = CreateCurveFromHeader(header);
        if (lastCurve_ != nullptr) {
            // The object takes the curve here, so lastCurve_ only borrows it and must not free it.
            ORFXInsertCurve(ple_, lastCurve_);
            // ReadObjc takes no curve switches from files with the older numbering, so their 3D
            // position curves are switched on here.
            if (IsOldCurveNumbering(programKind_) && header.EffectId >= FX_3D_XPOSITION &&
                header.EffectId <= FX_3D_ZPOSITION)
                ORFXSetActive(ple_, header.EffectId, true);
        }
        return true;
    }
    if (id == kCurvePointId) {
        CurvePointRecord rec;
        if (!ReadCurvePointRecord(file_, ck, programKind_, rec)) return false;
        // The curve of the last header comes first because curves of one effect can differ in
        // their keys, and a search by id alone could pick the wrong one.
        ObjectCurve* curve = lastCurve_ != nullptr && lastCurve_->oc_EffectId == rec.EffectId
                                 ? lastCurve_
                                 : ORFXFindCurve(ple_, rec.EffectId);
        // A point without a matching curve is counted, not treated as a read error;
        // LoadObjectFromFile logs the total once.
        if (curve == nullptr || !AddCurvePointFromRecord(curve, rec)) ++droppedPoints;
        return true;
    }
    if (id == ObjectChunkId("recs")) {
        uint8_t rec[32] = {};
        if (!Record(ck, rec, sizeof rec)) return false;
        int32_t values[kObjectRangeRecordValues];
        for (int i = 0; i < kObjectRangeRecordValues; ++i) values[i] = GetI32(rec + 4 * i);
        return AppendRangeRecord(ple_, values) != nullptr;
    }
    if (id == ObjectChunkId("ocmc")) {
        // The table is created for the first such chunk; a further one is read over the same
        // table.
        if (ple_->ple_ColorTable == nullptr) AllocObjectColorTable(ple_, true);
        if (ple_->ple_ColorTable == nullptr) return false;
        return Record(ck, ple_->ple_ColorTable, kPleColorTableBytes);
    }
    if (id == ObjectChunkId("sfnm")) {
        uint8_t name[kSourceNameMax + 1] = {};
        if (!Record(ck, name, kSourceNameMax)) return false;
        std::memset(ple_->ple_SourceFileName, 0, kPleSourceFileNameSize);
        const std::string text = GetText(name, sizeof name);
        std::memcpy(ple_->ple_SourceFileName, text.data(), plat::Utf8CutPoint(text, kSourceNameMax));
        return true;
    }
    if (id == ObjectChunkId("ospi")) {
        uint8_t* block = AllocObjectSpecialParams(ple_);
        int64_t got = 0;
        // An empty chunk counts as a failure too. The block is given back before the object is
        // refused.
        if (block == nullptr || !Record(ck, block, kPleBlock48Bytes, &got) || got == 0) {
            FreeObjectSpecialParams(ple_);
            return false;
        }
        return true;
    }
    if (id == ObjectChunkId("hcin")) {
        uint8_t hcin[8] = {};
        if (!Record(ck, hcin, sizeof hcin)) return false;
        ple_->ple_InstanceNumber = GetU32(hcin);
        return true;
    }
    if (id == ObjectChunkId("tnf1") || id == ObjectChunkId("tnf2") || id == ObjectChunkId("tnf3")) {
        std::string bytes;
        if (!ReadWhole(file_, ck, bytes)) return false;
        // Takes off the byte that WriteTextChunk adds for an even length. "ab" is stored as a, b,
        // 0, 0 and loses one zero; in "abc" the last byte but one is c and nothing is removed.
        if (bytes.size() > 1 && bytes[bytes.size() - 2] == '\0') bytes.pop_back();
        // A reference to the object's own pointer, so that ReplaceModelText changes the field
        // itself and not a copy.
        char*& text = id == ObjectChunkId("tnf1") ? ple_->ple_Album : id == ObjectChunkId("tnf2") ? ple_->ple_Artist : ple_->ple_Title;
        return ReplaceModelText(text, TextOf(bytes).c_str());
    }
    if (id == ObjectChunkId("usgr")) {
        uint8_t link[12] = {};
        if (!Record(ck, link, sizeof link)) return false;
        ple_->ple_LinkNumber = GetI32(link);
        ple_->ple_LinkMaster = GetI32(link + 4);
        ple_->ple_ObjectType = GetI32(link + 8);
        return true;
    }
    if (id == ObjectChunkId("ocom")) {
        std::string bytes;
        if (!ReadWhole(file_, ck, bytes)) return false;
        const std::string text = TextOf(bytes);
        SetObjectComment(ple_, text.c_str());
        SetObjectExtraText(ple_, text.c_str());
        return true;
    }
    return true;  // unknown chunks are passed over
}

}  // namespace

// Runs the children through an ObjectReader and then finishes the object: selection, conversions,
// insertion. Null without a message means that the list gave no object or that its media is
// missing; a failed read sets the message. With a null track the object is returned unlinked, for
// the caller to place.
PlayListEntry* LoadObjectFromFile(const std::string& fileName, plat::MmioFile& file, const MMCKINFO& list,
                                  SampleInfo* track, ProjektInfo* vip, int32_t position,
                                  const ObjectLoadContext& context, std::string* error) {
    ObjectReader reader(fileName, file, vip, position, context);
    plat::MmioFile::Hold hold(file);  // one lock for the whole list
    MMCKINFO child{};
    while (file.Descend(&child, &list, 0) == MMSYSERR_NOERROR) {
        // When the media is missing, the remaining chunks are still ascended from, so the walk
        // goes on to the end of the list.
        if (!reader.Skipping() && !reader.Chunk(child)) {
            Fail(error, "Read error in file \n" + fileName + "\n");
            return nullptr;  // the reader frees the half-read object
        }
        if (file.Ascend(&child, 0) != MMSYSERR_NOERROR) {
            Fail(error, "Read error in file \n" + fileName + "\n");
            return nullptr;
        }
    }
    if (reader.droppedPoints > 0)
        TraceLevel(4, "LoadObjectFromFile: %d curve points of another effect dropped (%s)\n", reader.droppedPoints,
                   fileName.c_str());
    if (!reader.HasObject()) return nullptr;
    // The reader gives up the object here, so its destructor no longer deletes it.
    PlayListEntry* ple = reader.Take();
    // The selection lives on the curve, so it is made once the curves are read.
    if (reader.CurveEffect() != -1) ORFXSelectCurve(ple, reader.CurveEffect());
    LoadedObjectPlace place;
    place.track = track;
    place.vip = vip;
    place.curveEffect = reader.CurveEffect();
    place.pasted = context.pasted;
    place.pastedWithoutMix = context.pastedWithoutMix;
    ConvertLoadedObject(ple, reader.EffectVersion(), context.version, place);
    // Linked into the track last, once the conversions have finished changing the object.
    if (track != nullptr) InsertObjectSorted(ple, track, true);
    return ple;
}

// Brings an object from an older file into the present form. `effectVersion` controls the steps on
// effects and `version` those on program releases. The effect steps run from the oldest record
// version to the newest, so a record of version 5 goes through those below 6, 8 and 9 but not
// through the earlier ones.
void ConvertLoadedObject(PlayListEntry* ple, int32_t effectVersion, const FileVersionRecord* version,
                         const LoadedObjectPlace& place) {
    if (ple == nullptr) return;
    ConvertOldPictureGeometry(ple, place.track, place.vip, version);
    const bool title = (Material(ple) & SI_FLAG_TITLE) != 0;
    if (title && (CompareFileVersion(version, 16, 4, 5, 0, 0) < 0 || CompareFileVersion(version, 15, 4, 0, 0, 0) < 0 ||
                  CompareFileVersion(version, 14, 4, 0, 0, 0) < 0)) {
        if (!ObjectPictureServices().ScaleOldTitleFonts(ple))
            TraceLevel(2, "ConvertLoadedObject: the title's older font sizes are kept (no title code to scale them)\n");
    }
    if (effectVersion <= 2) ConvertToJan06TitlePositioning(ple, place.vip, effectVersion);
    // Titles of other programs' files keep only the curves that are switched
    // on (and the plug-in ones); our own files keep what they hold.
    const bool olderProgram = version != nullptr && version->fvr_ProgramKind != kOwnProgramKind;
    // Tests for equality, not for the bit: media that carries another flag besides SI_FLAG_TITLE
    // keeps its curves.
    if (olderProgram && Material(ple) == SI_FLAG_TITLE) {
        for (ListNode* n = ListFirst(&ple->ple_CurveList); n != nullptr;) {
            auto* curve = reinterpret_cast<ObjectCurve*>(n);
            // The next node is fetched first, because the curve and its links may be gone after
            // the deletion.
            n = ListNext(n);
            if (curve->oc_EffectId != FX_GENERAL_VFX_PLUGIN_EFFECT && !ORFXIsActive(ple, curve->oc_EffectId))
                ORFXDeleteCurve(ple, curve);
        }
    }
    if (effectVersion < 5) ple->ple_EffectFlagsB |= kFlagsBOlderEffects;
    ConvertRelease75Geometry(ple, place.vip, effectVersion, version);
    if (effectVersion < 6) {
        ConvertResizePosV1ToResizePosV2(ple, place.vip, place.pasted);
        MigrateDefaultValues(ple);
        // These effects go back to their defaults in all four parts: switch, value, curve switch
        // and curve. A part left behind could still influence the object.
        for (int32_t id : {36, 37, 38, 39, 40, 41, 60, 61, 63, 72, 73, 91}) {
            SFXSetPassive(ple, id);
            ple->ple_FXValues[id] = SFXGetDefaultValue(id, 0);
            ORFXSetActive(ple, id, false);
            ORFXDeleteCurve(ple, ORFXFindCurve(ple, id));
        }
        if (Material(ple) & kVisualMaterial) {
            // Moves the effect from RFX_PANORAMA to FX_DIGITIZE1: value, switch, curve switch and
            // curve points. Each part is copied before its source is reset, since the copy would
            // otherwise receive the default.
            const bool on = SFXIsActive(ple, RFX_PANORAMA);
            ple->ple_FXValues[FX_DIGITIZE1] = ple->ple_FXValues[RFX_PANORAMA];
            if (on) SFXSetActive(ple, FX_DIGITIZE1);
            SFXSetPassive(ple, RFX_PANORAMA);
            ple->ple_FXValues[RFX_PANORAMA] = SFXGetDefaultValue(RFX_PANORAMA, 0);
            ORFXSetActive(ple, FX_DIGITIZE1, ORFXIsActive(ple, RFX_PANORAMA));
            ORFXSetActive(ple, RFX_PANORAMA, false);
            if (ObjectCurve* old = ORFXFindCurve(ple, RFX_PANORAMA)) {
                ObjectCurve* moved = ORFXFindOrCreateCurve(ple, FX_DIGITIZE1, nullptr, nullptr);
                // The points are copied before the old curve is deleted below; the new curve keeps
                // its own id and takes no keys.
                if (moved != nullptr) moved->oc_Points = old->oc_Points;
                ORFXDeleteCurve(ple, old);
            }
        }
    }
    // The steps above may have deleted or replaced the curve that LoadObjectFromFile selected, so
    // the selection is made again if the effect's curve is switched on.
    if (effectVersion < 6 && place.curveEffect != -1 && ORFXIsActive(ple, place.curveEffect))
        ORFXSelectCurve(ple, place.curveEffect);
    if (effectVersion < 8) ConvertZoomCurve(ple);
    if (effectVersion < 9) ConvertColorCorrectionCurves(ple);
    // These steps depend on pasting and not on the file's age, so they also run for an object from
    // a current file.
    if (place.pasted) {
        AddNeutralResizePosCurves(ple);
        if (ple->ple_LinkMaster == 1 && place.pastedWithoutMix) ClearMixEffectBits(ple);
    }
    // Up to this version, an object that does not loop loses its loop points. The original ones
    // are cleared as well, because ReadObjc may have filled them from the current ones.
    if (version != nullptr && CompareFileVersion(version, 14, 2, 0, 0, 0) <= 0 && (ple->ple_Flags & PLE_LOOP_ON) == 0) {
        ple->ple_OrigLoopStart = ple->ple_OrigLoopEnd = 0;
        ple->ple_LoopStart = ple->ple_LoopEnd = 0;
    }
}
