// Restarts, the apply-effects mark, key names and buffer sizes.

#include "engine/audio/chains/chain_services.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

namespace {

// Lives on the chain itself: FlagObjectChainForRestart sets the bit and StopChainIfRestartFlagged
// takes it back, so the two share no other data.
constexpr uint32_t kRestartInEngine = 0x10000;
std::atomic<bool> g_applyEffects{false};

// In semitone order, so a difference of indices is a distance: A is 9, B 10 and H 11. The sharp
// sign stands before the letter.
constexpr const char* kKeyNames[12] = {"C", "#C", "D", "#D", "E", "F", "#F", "G", "#G", "A", "B", "H"};

// The remainder of a negative number is negative in C++, hence the second step: -1 gives -1, then
// 11, which is "H".
const char* KeyAt(int32_t i) { return kKeyNames[((i % 12) + 12) % 12]; }

}  // namespace

bool StopChainIfRestartFlagged(IAudioEffect* chain) {
    if (chain == nullptr || chain->GetEffectKind() != kEffectKindChain) return false;
    if ((chain->GetStateFlags() & kRestartInEngine) == 0) return false;
    // The flag goes before the playing test, so a chain that is not playing both ways also loses
    // it and answers false.
    chain->ClearStateFlags(kRestartInEngine);
    const uint32_t playing = EFFECT_GLOBAL_PLAYING | EFFECT_LOCAL_PLAYING;
    // Compared with the whole mask because both bits are needed; a test for non-zero would accept
    // either one.
    if ((chain->GetStateFlags() & playing) != playing) return false;
    return chain->LocalPlayStop() >= 0;
}

void FlagObjectChainForRestart(PlayListEntry* ple) {
    IAudioEffect* main = GetObjectAFXChain(ple, 0);
    if (main != nullptr && (main->GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0) main->SetStateFlags(kRestartInEngine);
}

int32_t FlagSelectedObjectsForRestart(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    int32_t count = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if ((o->ple_Flags & PLE_SELECTED) == 0) continue;
            FlagObjectChainForRestart(o);
            // Counts selected objects, not flagged chains: an object whose main chain is missing
            // or not playing locally is counted too.
            ++count;
        }
    }
    return count;
}

// A plain mark without nesting: one Clear ends it, however often it was set.
void SetApplyEffectsRunning() { g_applyEffects.store(true); }
void ClearApplyEffectsRunning() { g_applyEffects.store(false); }
bool IsApplyEffectsRunning() { return g_applyEffects.load(); }

void SwitchOffEffect(IAudioEffect* effect) {
    if (effect == nullptr) return;
    effect->ResetToDefaults();
    // Comes last, so the effect ends up off whatever the reset does to its on state.
    effect->SetOn(false, 0, false);
}

IAudioEffect* FindVisibleEffect(IAudioEffect* chain, int32_t type) {
    return chain != nullptr ? chain->FindFirstEff(type, 0x08) : nullptr;
}

void TransposeKeyName(std::string* keyName, double semitones) {
    if (keyName == nullptr) return;
    // NaN fails the first comparison; infinity equals its own truncation and needs the second
    // test. This runs before the range check, so 12.5 clears the name while 13 leaves it alone.
    if (semitones != std::trunc(semitones) || !std::isfinite(semitones)) {
        keyName->clear();
        return;
    }
    if (semitones == 0.0 || semitones < -12.0 || semitones > 12.0) return;
    for (int32_t i = 0; i < 12; ++i) {
        // Compares at most two characters, the terminator included, and case counts, so "C" does
        // not match "Cm". For "A" and +4, i is 9 and KeyAt(13) gives "#C".
        if (std::strncmp(keyName->c_str(), kKeyNames[i], 2) == 0) {
            *keyName = KeyAt(i + static_cast<int32_t>(semitones));
            return;
        }
    }
}

bool KeyDistance(const std::string& keyA, const std::string& keyB, float* semitones) {
    if (keyA.empty() || keyB.empty()) return false;
    bool same = true;
    // At most three characters decide, regardless of case. Names that agree in them answer 0 here,
    // before the table is consulted.
    for (size_t i = 0; i < 3 && same; ++i) {
        const char a = i < keyA.size() ? keyA[i] : '\0';
        const char b = i < keyB.size() ? keyB[i] : '\0';
        same = std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        if (a == '\0') break;
    }
    if (same) {
        if (semitones != nullptr) *semitones = 0.0f;
        return true;
    }
    struct Key {
        char letter = 0;
        bool sharp = false;
    };
    // Takes the first letter from A to H and notes a sharp sign anywhere, so "C#", "#c" and "#C"
    // reduce to the same key.
    const auto reduce = [](const std::string& name) {
        Key k;
        for (char c : name) {
            const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (k.letter == 0 && u >= 'A' && u <= 'H') k.letter = u;
        }
        k.sharp = name.find('#') != std::string::npos;
        return k;
    };
    const auto matches = [](const Key& k, int32_t i) {
        const char* entry = KeyAt(i);
        return k.letter != 0 && std::strchr(entry, k.letter) != nullptr && (!k.sharp || std::strchr(entry, '#'));
    };
    const Key a = reduce(keyA);
    const Key b = reduce(keyB);
    int32_t at = -1;
    // Starting one octave up keeps at - d at 1 or more, so a downward hit cannot be confused with
    // the -1 that means not found.
    for (int32_t i = 12; i < 24 && at < 0; ++i)
        if (matches(a, i)) at = i;
    if (at < 0) return false;
    int32_t up = -1;
    int32_t down = -1;
    for (int32_t d = 0; d < 12; ++d) {
        if (up < 0 && matches(b, at + d)) up = at + d;
        if (down < 0 && matches(b, at - d)) down = at - d;
    }
    if (up < 0 || (down >= 0 && down >= up)) return false;
    const int32_t upward = up - at;
    // 13 is more than the longest upward way of 11, so a missing downward hit lets the upward one
    // win.
    const int32_t downward = down >= 0 ? at - down : 13;
    // From "C" to "E" the ways are 4 up and 8 down, which gives 4. A tie goes upwards: "C" to "#F"
    // is 6 either way and gives 6.
    if (semitones != nullptr) *semitones = static_cast<float>(downward < upward ? -downward : upward);
    return true;
}

int32_t ScaleBufferSize(int32_t* size, int32_t minimum, double factor, bool unlimited) {
    if (size == nullptr) return 0;
    // The size is answered as it stands, without applying the minimum or the ceiling.
    if (std::fabs(factor) < 1e-6 || !std::isfinite(factor)) return *size;
    double scaled = std::max(*size / factor, static_cast<double>(minimum));
    // The ceiling follows the minimum and so wins over a larger one. A size of 8192 becomes 16384
    // with factor 0.5; factor 0.2 would give 40960 and is held at 32768.
    if (!unlimited) scaled = std::min(scaled, 32768.0);
    *size = static_cast<int32_t>(scaled);
    return *size;
}

bool SyncNoiseReductionEffects(IAudioEffect* chain, int32_t kind) {
    if (chain == nullptr) return false;
    constexpr uint32_t kHidden = 0x80;
    constexpr uint32_t kNoCreation = 0x40;
    struct Pair {
        int32_t from, to;
    };
    static constexpr Pair kPairs[] = {{200, 350}, {202, 362}, {237, 400}};
    bool moved = false;
    for (const Pair& p : kPairs) {
        // For kind 3 the test reads the track row, which starts as 84, 101, 24, 40; none of the
        // successors is in it, so track chains stay unchanged while the row does.
        if (!IsDefaultEffectType(p.to, kind)) continue;
        IAudioEffect* old = chain->FindFirstEff(p.from, kNoCreation);
        if (old == nullptr) continue;
        // Such an effect stays in use and gets no successor.
        if (p.from == 237 && old->GetParameterValue(31) > 8000.0f) continue;
        IAudioEffect* successor = chain->FindFirstEff(p.to, kNoCreation);
        if (successor == nullptr) {
            successor = AddEffectAtDefaultPlace(chain, p.to, kind, 0);
            if (successor == nullptr) continue;
            // Added before the old effect's on state is looked at, so it has to be off: when the
            // old one is off too, the sound must not change.
            successor->SetOn(false, 0, false);
        }
        // For the first two pairs a hidden old effect counts as already moved. Type 237 is moved
        // whenever it is on, hidden or not.
        if (!old->IsOn() || (p.from != 237 && old->TestCapabilities(kHidden))) continue;
        // The old effect goes off before the successor comes on, so the two do not both process
        // the sound.
        old->SetOn(false, 0, false);
        successor->CopyEffectSettings(old);
        successor->SetOn(true, 0, false);
        old->AddCapabilities(kHidden);
        moved = true;
    }
    return moved;
}

bool SyncProjectNoiseReduction(ProjektInfo* pi, SampleInfo* track, PlayListEntry* ple) {
    bool allFirstSlots = true;
    const auto sync = [&](IAudioEffect** slots, int32_t count, int32_t kind) {
        if (slots == nullptr || count < 1 || slots[0] == nullptr) {
            // A missing first slot only lowers the final answer; the remaining targets are still
            // handled.
            allFirstSlots = false;
            return;
        }
        SyncNoiseReductionEffects(slots[0], kind);
    };
    int32_t count = 0;
    if (pi != nullptr) {
        IAudioEffect** slots = GetMasterAFXChains(pi, &count);
        sync(slots, count, 6);
    }
    if (track != nullptr) {
        IAudioEffect** slots = GetTrackAFXChains(track, &count);
        sync(slots, count, 3);
    }
    if (ple != nullptr) {
        IAudioEffect** slots = GetObjectAFXChains(ple, &count);
        sync(slots, count, 0);
    }
    return allFirstSlots;
}

IAudioEffect* BackupChainSlot(IAudioEffect** slot) {
    return slot != nullptr && *slot != nullptr ? (*slot)->BackupAt(slot) : nullptr;
}

IAudioEffect* BackupEffectInChain(IAudioEffect* effect, IAudioEffect* chain) {
    return effect != nullptr && chain != nullptr ? effect->BackupInChain(chain) : nullptr;
}

bool RestoreChainSlot(IAudioEffect** slot) {
    // Success is exactly 0 here, while DiscardEffectBackup accepts any answer that is not
    // negative.
    return slot != nullptr && *slot != nullptr && (*slot)->RestoreAudioEffectBackup(slot) == 0;
}

bool DiscardEffectBackup(IAudioEffect* effect) { return effect != nullptr && effect->DiscardBackup() >= 0; }

bool ShareChainsOfObject(PlayListEntry* ple) {
    int32_t count = 0;
    IAudioEffect** slots = GetObjectAFXChains(ple, &count);
    bool any = false;
    for (int32_t i = 0; slots != nullptr && i < count; ++i) {
        // With a count of 1 the slot is the sole holder and a copy would gain nothing.
        if (slots[i] == nullptr || slots[i]->GetRefCount() <= 1) continue;
        // The copy in the slot is the object's own; the shared chain is let go.
        if (IAudioEffect* copy = BackupChainSlot(&slots[i])) {
            copy->DiscardBackup();
            any = true;
        }
    }
    return any;
}
