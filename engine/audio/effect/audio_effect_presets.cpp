// Presets of CAudioEffect: two lists, matching by tolerance, translated names.
#include <cmath>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "core/text/text_helpers.h"
#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/effect/preset_file_name.h"

namespace {
// Longest name a record stores, counted without the terminating zero.
constexpr size_t kPresetNameMax = 64;

// The string id base of an effect type's preset names; 0 for types that have
// no translation without saying so, -1 for types that have none at all.
int32_t PresetStringBase(int32_t type) {
    if (type >= 24 && type <= 30) return 3113;
    if (type == 41 || (type >= 43 && type <= 51) || type == 53 || type == 55) return 3098;
    if (type >= 62 && type <= 67) return 6707;
    if (type == 81 || type == 84 || type == 85 || type == 236) return 3047;
    if (type == 101) return 2947;
    if (type == 102) return 5600;
    if (type >= 122 && type <= 127) return 6732;
    if (type == 171) return 2972;
    if (type == 193) return 6150;
    if (type == 201 || type == 351 || type == 361) return 3022;
    if (type == 238) return 3072;
    if (type == 241) return 3138;
    // A base of 0 leaves TranslateByResource without an id, so it copies the name unchanged and
    // reports 0, not -1.
    if ((type >= 86 && type <= 88) || type == 237 || type == 400 || type == 401) return 0;
    // The ids of these types come from kNoiseSampleNames, not from a base. The answer must still
    // not be negative, because TranslateByResource tests for that first and would never reach the
    // name lookup.
    if (type == 200 || type == 350 || type == 360) return 0;
    return -1;
}

// The order is fixed by the string catalogue: entry i belongs to string id 2997 + i, so "Recorder"
// at index 9 is 3006. An entry inserted in the middle would shift the translations of all later
// ones.
constexpr const char* kNoiseSampleNames[] = {
    "TapeNoise_Weak",     "TapeNoise_Strong",   "Buzz_Hiss_1",        "Buzz_Hiss_2",      "Buzz_50Hz_Deep_1",
    "Buzz_50Hz_Deep_2",   "Buzz_50Hz_Bright_1", "Buzz_50Hz_Bright_2", "Mains_Humm_50Hz",  "Recorder",
    "Buzz_60Hz_Deep_1",   "Buzz_60Hz_Deep_2",   "Buzz_60Hz_Bright_1", "Buzz_60Hz_Bright_2", "Mains_Humm_60Hz",
};

// Copies at most 63 characters and a zero.
void CopyName(char* target, const char* text) { CopyStringTerminated(target, text != nullptr ? text : "", 64); }

// The pair matches within the tolerance: absolute near 0, relative elsewhere.
bool ValueMatches(float preset, float current, float t) {
    const float c = std::fabs(current);
    if (c < t) return std::fabs(preset - current) <= t;
    // With a tolerance of zero or more, current cannot be 0 here, so the division is defined. With
    // t = 0.01 and current 200, a preset value of 201 is off by 0.005 and matches, while 203 is
    // off by 0.015 and does not.
    if (c > t) return std::fabs(1.0f - preset / current) <= t;
    return true;
}

// Translation through the string catalogue; true when a string was used.
bool TranslateByResource(int32_t type, int32_t presetIndex, const char* name, char* target, int32_t* result) {
    *result = 0;
    const int32_t base = PresetStringBase(type);
    long id = 0;
    // This is the one case that reports -1. The name is still copied to target at the end, so the
    // caller has a text to show either way.
    if (base < 0) {
        AudioTrace("CAudioEffect::GetPresetTranslationFromResourceStringID called for effect without preset "
                   "translations\n");
        *result = -1;
    } else if (type == 200 || type == 350 || type == 360) {
        // Noise samples are found by name alone, and only when the caller passes a negative index.
        // Upper and lower case are treated alike, so "recorder" also gives id 3006.
        if (presetIndex < 0 && name != nullptr && name[0] != '\0') {
            for (size_t i = 0; i < std::size(kNoiseSampleNames); ++i) {
                if (strcasecmp(name, kNoiseSampleNames[i]) == 0) id = 2997 + static_cast<long>(i);
            }
        }
    } else if (base > 0) {
        // Names of a type lie one after another in the catalogue: preset 2 of type 24 is string
        // 3113 + 2 = 3115. The order of the presets in the list therefore has to follow the
        // catalogue.
        id = base + presetIndex;
    }
    if (id > 0) {
        const std::string text = LoadStringTemp(id);
        // An empty text or the placeholder "Reserved" counts as no translation and falls through
        // to the copy of the given name.
        if (!text.empty() && text != "Reserved") {
            // The target holds 63 characters and a zero, so a longer text keeps 60 characters and
            // gets three dots, which fills it exactly.
            if (text.size() >= 64) {
                CopyName(target, (text.substr(0, 60) + "...").c_str());
            } else {
                CopyName(target, text.c_str());
            }
            return true;
        }
    }
    // Without a string the caller gets its own name back, or an empty text for null. The false
    // answer lets TranslatePresetName try the file name translation next.
    CopyName(target, name);
    return false;
}
}  // namespace

std::unique_ptr<AudioEffectPreset> CAudioEffect::CreatePresetRecord(const char* name, const float* values,
                                                                    const int32_t* ids, int32_t count) {
    auto record = std::make_unique<AudioEffectPreset>();
    const char* s = name != nullptr ? name : "";
    // Marks are taken off in any order and number: "--__Warm" sets both marks and stores "Warm".
    // The loop ends at the latest at the end of the text, since an empty rest matches neither
    // prefix.
    for (;;) {
        if (std::strncmp(s, "__", 2) == 0) {
            record->underscoreMark = 1;
        } else if (std::strncmp(s, "--", 2) == 0) {
            record->dashMark = 1;
        } else {
            break;
        }
        s += 2;
    }
    record->name = s;
    // A name of 64 characters stays whole, while one of 65 becomes 61 characters plus three dots,
    // again 64.
    if (record->name.size() > kPresetNameMax) {
        record->name.resize(kPresetNameMax - 3);  // cut to 61 characters and marked
        record->name.append("...");
    }
    // Without usable pairs the record carries only its name and marks. ApplyPreset skips such a
    // record because its vectors are empty.
    if (count > 0 && values != nullptr && ids != nullptr) {
        record->values.assign(values, values + count);
        record->ids.assign(ids, ids + count);
        // The count is kept in 16 bits. InsertPreset refuses more than 0x7FFF pairs beforehand, so
        // for its records count equals the size of both vectors.
        record->count = static_cast<int16_t>(std::min(count, 0x7FFF));
    }
    return record;
}

// The build's own AddPreset calls come back through PresetList on the
// building thread; other threads wait until the lists are complete.
void CAudioEffect::BuildDeferredPresets() {
    static thread_local const CAudioEffect* building = nullptr;
    // The test for building lets AddDeferredPresets call AddPreset on this same effect. Without it
    // the nested call would try to take buildLock a second time on the thread that already holds
    // it.
    if (!presetsDeferred_.load(std::memory_order_acquire) || building == this) return;
    static std::mutex buildLock;  // held only while one effect adds its presets
    std::lock_guard hold(buildLock);
    // A thread that waited for the lock finds the flag cleared here and leaves, so the presets are
    // not added twice.
    if (!presetsDeferred_.load(std::memory_order_acquire)) return;
    const CAudioEffect* outer = building;
    building = this;
    AddDeferredPresets();
    building = outer;
    // The flag falls only after the last preset is in. The release pairs with the acquire above,
    // so a thread that sees false also sees the finished lists.
    presetsDeferred_.store(false, std::memory_order_release);
}

CMRList<AudioEffectPreset>* CAudioEffect::PresetList(int32_t list, bool create) {
    if (list != 0 && list != 1) return nullptr;
    // The build comes before the null test because it may itself create the list asked for.
    // Methods that read or fill a list get it here, so they never see one without its deferred
    // presets.
    BuildDeferredPresets();
    if (presetLists_[list] == nullptr && create) {
        presetLists_[list] = new CMRList<AudioEffectPreset>(true);
        presetLists_[list]->SetUserWord(host_);
    }
    // With create false, a list that was never filled stays null, and the callers treat that as an
    // empty list.
    return presetLists_[list];
}

int32_t CAudioEffect::AddPreset(const char* name, const float* values, const int32_t* ids, int32_t count,
                                int32_t list) {
    return InsertPreset(-1, name, values, ids, count, list);
}

int32_t CAudioEffect::AddPresetAllParameters(const char* name, const float* values, int32_t count, int32_t list) {
    // The count is checked before it sizes the vector, since a negative one would turn into a huge
    // size_t. The codes keep InsertPreset's order: a missing name wins over a bad count.
    if (count < 1) return name == nullptr ? -11 : -12;
    std::vector<int32_t> ids(static_cast<size_t>(count));
    // The ids are simply 0 to count - 1, so values[i] belongs to parameter i.
    for (int32_t i = 0; i < count; ++i) ids[static_cast<size_t>(i)] = i;
    return AddPreset(name, values, ids.data(), count, list);
}

// position < 0 appends.
int32_t CAudioEffect::InsertPreset(int32_t position, const char* name, const float* values, const int32_t* ids,
                                   int32_t count, int32_t list) {
    // The arguments are checked before PresetList is called, so a refused call neither starts the
    // deferred build nor creates a list.
    if (name == nullptr) return -11;
    if (values == nullptr || ids == nullptr || count < 1 || count > 0x7FFF) return -12;
    CMRList<AudioEffectPreset>* l = PresetList(list, true);
    if (l == nullptr) return -2;
    std::unique_ptr<AudioEffectPreset> record = CreatePresetRecord(name, values, ids, count);
    // The list has one cursor, which the name walks also use. Saving it here keeps an insertion
    // from moving a walk in progress.
    l->PushCursor();
    if (position < 0 || l->GetCount() == 0) {
        if (position < 0) l->AddTail(record.release());
        else l->AddHead(record.release());
    } else {
        // The new record goes behind the record at position, not in front of it. Position 2 steps
        // from record 0 to record 2 and inserts after it, so the new preset gets index 3; position
        // 0 gives index 1.
        l->FindFirst();
        for (int32_t i = 0; i < position && l->FindNext() != nullptr; ++i) {
        }
        l->InsertAfterCurrent(record.release());
    }
    l->PopCursor();
    return 0;
}

void CAudioEffect::DeletePresets(int32_t list) {
    // Deleting both lists drops presets not yet built; one list keeps the other's.
    if (list == -1) {
        presetsDeferred_.store(false, std::memory_order_release);
    } else {
        // If the build were left pending, the next access would fill the list that is being
        // deleted here.
        BuildDeferredPresets();
    }
    for (int32_t i = 0; i < 2; ++i) {
        if (list != -1 && list != i) continue;
        if (presetLists_[i] != nullptr) {
            presetLists_[i]->RemoveAll(true);
            delete presetLists_[i];
            presetLists_[i] = nullptr;
        }
        // The index of the display name walk starts over together with its list.
        currentPreset_[i] = 0;
    }
}

int32_t CAudioEffect::GetPresetCount(int32_t list) {
    CMRList<AudioEffectPreset>* l = PresetList(list, false);
    return l == nullptr ? 0 : static_cast<int32_t>(l->GetCount());
}

AudioEffectPreset* CAudioEffect::GetPreset(int32_t index, int32_t list) {
    CMRList<AudioEffectPreset>* l = PresetList(list, false);
    if (l == nullptr) return nullptr;
    l->PushCursor();
    AudioEffectPreset* p = l->FindFirst(true);
    // An index past the end runs into null. Index 0 and negative indices do not enter the loop and
    // give the first record.
    for (int32_t i = 0; p != nullptr && i < index; ++i) p = l->FindNext(true);
    l->PopCursor();
    return p;
}

bool CAudioEffect::HasPresetList(int32_t list) {
    if (list != 0 && list != 1) return false;
    // A list the deferred build does not fill is answered without building.
    if (PresetsDeferred()) return (deferredLists_ & (1u << list)) != 0 || presetLists_[list] != nullptr;
    return presetLists_[list] != nullptr;
}

void CAudioEffect::ApplyPreset(int32_t index, int32_t /*reserved*/, int32_t list) {
    AudioEffectPreset* p = GetPreset(index, list);
    if (p == nullptr || p->values.empty() || p->ids.empty() || p->count < 1) return;
    // The index goes along with the values because ApplyPresetValues treats the first two presets
    // specially.
    ApplyPresetValues(index, p->values.data(), p->ids.data(), p->count);
}

void CAudioEffect::ApplyPresetValues(int32_t index, const float* values, const int32_t* ids, int32_t count) {
    for (int32_t i = 0; i < count; ++i) SetParameterValue(ids[i], values[i], false, false);
    const int32_t t = effectType_;
    // The notification follows once, after all values are set, so it meets the complete preset and
    // not a mixture of old and new values.
    OnParameterChanged(t == 235 || t == 237 || t == 239 || t == 400 || t == 401 ? -3 : -1);
    if (index == 1) SetStateFlags(EFFECT_DEFAULT);
    // Preset 0 stands for the reset state. MODIFIED is cleared after OnParameterChanged, so the
    // mark is gone at the end even if that call has set it.
    if (index == 0) {
        SetStateFlags(EFFECT_WAS_RESETED);
        ClearStateFlags(EFFECT_MODIFIED);
    }
}

namespace {
// Except leaves out the pairs whose parameter id is in the given list, Among leaves out those
// whose id is not in it.
enum class Compare { All, Except, Among };
// The ids compared are parameter ids. A null array lists nothing, so Except then compares every
// pair and Among none.
bool IsListedPreset(int32_t id, const int32_t* ids, int32_t count) {
    for (int32_t i = 0; ids != nullptr && i < count; ++i) {
        if (ids[i] == id) return true;
    }
    return false;
}
}  // namespace

// The first record of the list whose compared pairs all match; its index or -1.
static int32_t FindMatching(CAudioEffect* e, CMRList<AudioEffectPreset>* l, float tolerance, Compare how,
                            const int32_t* ids, int32_t count, AudioEffectPreset** found) {
    *found = nullptr;
    if (l == nullptr) return -1;
    int32_t index = 0;
    l->PushCursor();
    for (AudioEffectPreset* p = l->FindFirst(true); p != nullptr; p = l->FindNext(true), ++index) {
        // The match holds until a compared pair contradicts it. A record with no pair to compare,
        // because it has none or all are left out, therefore matches any state of the effect.
        bool match = true;
        for (size_t i = 0; match && i < p->ids.size() && i < p->values.size(); ++i) {
            const int32_t id = p->ids[i];
            if ((how == Compare::Except && IsListedPreset(id, ids, count)) || (how == Compare::Among && !IsListedPreset(id, ids, count))) {
                continue;
            }
            match = ValueMatches(p->values[i], e->GetParameterValue(id), tolerance);
        }
        if (match) {
            *found = p;
            // The cursor is restored on both ways out, so a search can run in the middle of a name
            // walk.
            l->PopCursor();
            return index;
        }
    }
    l->PopCursor();
    return -1;
}

AudioEffectPreset* CAudioEffect::FindMatchingPreset(int32_t* outIndex, int32_t list) {
    AudioEffectPreset* found = nullptr;
    const int32_t index = FindMatching(this, PresetList(list, false), presetTolerance_, Compare::All, nullptr, 0, &found);
    if (outIndex != nullptr) *outIndex = index;
    return found;
}

int32_t CAudioEffect::FindMatchingPresetIndex(int32_t list) {
    int32_t index = -1;
    FindMatchingPreset(&index, list);
    return index;
}

int32_t CAudioEffect::FindMatchingPresetExcept(const int32_t* ids, int32_t count, int32_t list) {
    AudioEffectPreset* found = nullptr;
    return FindMatching(this, PresetList(list, false), presetTolerance_, Compare::Except, ids, count, &found);
}

int32_t CAudioEffect::FindMatchingPresetAmong(const int32_t* ids, int32_t count, int32_t list) {
    AudioEffectPreset* found = nullptr;
    return FindMatching(this, PresetList(list, false), presetTolerance_, Compare::Among, ids, count, &found);
}

const char* CAudioEffect::GetPresetName(int32_t index, int32_t list) {
    AudioEffectPreset* p = GetPreset(index, list);
    // The text belongs to the record and is not copied, so it must not be used after the preset
    // has been deleted.
    return p != nullptr ? p->name.c_str() : "";
}

const char* CAudioEffect::GetMatchingPresetName(int32_t* outIndex, int32_t list) {
    AudioEffectPreset* p = FindMatchingPreset(outIndex, list);
    return p != nullptr ? p->name.c_str() : "";
}

const char* CAudioEffect::GetMatchingPresetDisplayName(int32_t* outIndex, int32_t list) {
    // The translation needs the index even when the caller does not ask for it, hence the local
    // variable.
    int32_t index = -1;
    AudioEffectPreset* p = FindMatchingPreset(&index, list);
    if (outIndex != nullptr) *outIndex = index;
    return p != nullptr ? TranslatePresetName(index, p->name.c_str(), nullptr, 0) : "";
}

namespace {
// The preset of a name walk, with its marks.
AudioEffectPreset* Marked(AudioEffectPreset* p, bool* underscoreMark, bool* dashMark) {
    // The marks are written even without a record, so a caller at the end of a walk reads false
    // and not a leftover value.
    if (underscoreMark != nullptr) *underscoreMark = p != nullptr && p->underscoreMark != 0;
    if (dashMark != nullptr) *dashMark = p != nullptr && p->dashMark != 0;
    return p;
}
}  // namespace

const char* CAudioEffect::GetFirstPresetName(bool* dashMark, int32_t list) {
    CMRList<AudioEffectPreset>* l = PresetList(list, false);
    // This sets the list's cursor to the start, so it has to come before GetNextPresetName. Both
    // name walks share that cursor and cannot be interleaved on one list.
    AudioEffectPreset* p = Marked(l != nullptr ? l->FindFirst() : nullptr, nullptr, dashMark);
    return p != nullptr ? p->name.c_str() : "";
}

const char* CAudioEffect::GetNextPresetName(bool* underscoreMark, bool* dashMark, int32_t list) {
    CMRList<AudioEffectPreset>* l = PresetList(list, false);
    AudioEffectPreset* p = Marked(l != nullptr ? l->FindNext() : nullptr, underscoreMark, dashMark);
    return p != nullptr ? p->name.c_str() : "";
}

const char* CAudioEffect::GetPresetDisplayName(int32_t index, int32_t list) {
    AudioEffectPreset* p = GetPreset(index, list);
    return p != nullptr ? TranslatePresetName(index, p->name.c_str(), nullptr, 0) : "";
}

const char* CAudioEffect::GetFirstPresetDisplayName(bool* dashMark, int32_t list) {
    if (list == 0 || list == 1) currentPreset_[list] = 0;
    CMRList<AudioEffectPreset>* l = PresetList(list, false);
    AudioEffectPreset* p = Marked(l != nullptr ? l->FindFirst() : nullptr, nullptr, dashMark);
    return p != nullptr ? TranslatePresetName(0, p->name.c_str(), nullptr, 0) : "";
}

const char* CAudioEffect::GetNextPresetDisplayName(bool* underscoreMark, bool* dashMark, int32_t list) {
    if (list != 0 && list != 1) return "";
    CMRList<AudioEffectPreset>* l = PresetList(list, false);
    AudioEffectPreset* p = Marked(l != nullptr ? l->FindNext() : nullptr, underscoreMark, dashMark);
    if (p == nullptr) return "";
    // The index advances only when a record was found, so it stays the position of the current
    // record. Stepping with GetNextPresetName moves the cursor without counting, and later
    // translations would use the wrong index.
    ++currentPreset_[list];
    return TranslatePresetName(currentPreset_[list], p->name.c_str(), nullptr, 0);
}

int32_t CAudioEffect::GetPresetTranslationFromResourceStringID(int32_t effectType, int32_t presetIndex,
                                                               const char* name, char* target, bool* flagOut) {
    if (flagOut != nullptr) *flagOut = false;
    char local[64];
    int32_t result = 0;
    // Target must have room for 64 characters; the local buffer serves callers that want only the
    // code. A result of 0 does not prove that a translation was found.
    TranslateByResource(effectType, presetIndex, name, target != nullptr ? target : local, &result);
    return result;
}

const char* CAudioEffect::TranslatePresetName(int32_t presetIndex, const char* name, bool* flagOut, int32_t slot) {
    if (flagOut != nullptr) *flagOut = false;
    if (slot != 0 && slot != 1) return "";
    char target[64];
    int32_t result = 0;
    const bool translated = TranslateByResource(effectType_, presetIndex, name, target, &result);
    // The file name translation gets its turn only when the catalogue had nothing and the name
    // fitted into target uncut.
    if (!translated && std::strcmp(target, name != nullptr ? name : "") == 0) {
        char file[64];
        TranslatePresetFileName(name, file, sizeof file, false, false);
        CopyName(target, file);
    }
    // The text is kept in the buffer of its slot, and a later translation into the same slot
    // replaces it. Two slots allow two names to be held side by side.
    NameBuffers& names = Names();
    names.presetNames[slot] = target;
    return names.presetNames[slot].c_str();
}
