#pragma once
// Effect chains as RIFF data: the chain array of one owner is a LIST "AUFX"
// holding one container chain (LIST "AFXE") whose members are the slots,
// an empty slot stored as a "no effect" (type 3). Each effect is
//   LIST "AFXE" { "FXHD" (32 bytes), LIST "AFXD" { "AFXP"..., LIST "FXUL"... } }
// and a chain's "AFXD" ends with one LIST "AFXE" per member.
// Effect files (".afx") are a RIFF form "KTRV" whose first chunk is "MAFX"
// (master effects) or "SAFX" (object effects), followed by the LIST "AUFX".
// Every reader here bounds what it reads by the chunk it is in and refuses
// nesting deeper than kAfxMaxNesting.

#include <cstdint>
#include <vector>

#include "engine/audio/effect/audio_eff_chain.h"
#include "platform/riff/mmio.h"

class CAudioEffect;
class CAudioHost;
struct AudioEffectInitData;
class IAudioEffect;

inline constexpr FOURCC kFccAUFX = mmioFOURCC('A', 'U', 'F', 'X');
inline constexpr FOURCC kFccAFXE = mmioFOURCC('A', 'F', 'X', 'E');
inline constexpr FOURCC kFccFXHD = mmioFOURCC('F', 'X', 'H', 'D');
inline constexpr FOURCC kFccAFXD = mmioFOURCC('A', 'F', 'X', 'D');
inline constexpr FOURCC kFccAFXP = mmioFOURCC('A', 'F', 'X', 'P');
inline constexpr FOURCC kFccFXUL = mmioFOURCC('F', 'X', 'U', 'L');
inline constexpr FOURCC kFccFXUH = mmioFOURCC('F', 'X', 'U', 'H');
inline constexpr FOURCC kFccFXUD = mmioFOURCC('F', 'X', 'U', 'D');
inline constexpr FOURCC kFccFXST = mmioFOURCC('F', 'X', 'S', 'T');
inline constexpr FOURCC kFccKTRV = mmioFOURCC('K', 'T', 'R', 'V');
inline constexpr FOURCC kFccMAFX = mmioFOURCC('M', 'A', 'F', 'X');
inline constexpr FOURCC kFccSAFX = mmioFOURCC('S', 'A', 'F', 'X');

inline constexpr int32_t kAfxMaxNesting = 16;
inline constexpr uint32_t kAfxCompareCapabilitiesVersion = 0x07160501;

// What IAudioEffect::ReadRiffSettings and WriteRiffSettings take as riff.
struct AfxRiffContext {
    HMMIO file = nullptr;
    MMCKINFO* list = nullptr;  // reading: the effect's LIST "AFXE" (its "FXHD" already read)
    uint32_t version = 0;      // reading: the stored version; writing: the version to write
    uint32_t storedCapabilities = 0;
    int32_t depth = 0;         // "AFXE" lists around this one
    uint32_t mode = 0;         // writing: bit 0 writes a buffer's pending data (and frees it)
};

// An effect's own data (parameters, buffers, user data and, for a chain, its
// members) read from or written into the effect's LIST "AFXE" (riff is an
// AfxRiffContext); non-zero when done in full. The effect base reaches them
// through its settings-file seam (effect_settings_files.h).
int32_t ReadEffectRiffSettings(CAudioEffect* effect, void* riff);
int32_t WriteEffectRiffSettings(CAudioEffect* effect, void* riff);

// The effect in the LIST "AFXE" list, created with the host (or its
// parent's), holding the stored parameters, buffers and switches; null when
// the data is damaged or the effect cannot be made. A member of a compound
// parent is the parent's own member, read in place (no new reference). init
// (copied) sets up an effect without parent; members take their parent's.
IAudioEffect* LoadEffectFromRiff(HMMIO file, MMCKINFO* list, IAudioEffect* parent, CAudioHost* host,
                                 int32_t depth = 0, const AudioEffectInitData* init = nullptr);
// Compares the stored capabilities with the effect's, logs the differing
// flags and takes the stored ones (keeping the effect's own bits of 1, 2,
// 0x4000, 0x400000 and 0x1000000). Versions below 0x07160501 are not
// compared (true); a stored 0 gives false.
bool CheckStoredCapabilities(IAudioEffect* effect, uint32_t version, uint32_t stored);

// Writes the chains of an array as LIST "AUFX". flags bit 0: family-140
// members that are on are left out (a copy is written). With the effect-type
// filter set only the members passing it are written. 1 when nothing is to
// be written, 0 for a negative count or a failed write.
int32_t SaveAFXChainsToRiff(HMMIO file, IAudioEffect** chains, int32_t count, uint32_t flags);
int32_t WriteAFXChainList(HMMIO file, IAudioEffect** copies, int32_t count);
// Reads LIST "AUFX" (the file positioned at its data) into the first count
// slots: with the effect-type filter set, members passing it replace the
// member of the same type (or family) in the slot's chain; without it each
// stored chain takes its slot (the old chain released). Slots beyond the
// array add their members to slot 0. 1 on success; on failure the slots are
// unchanged.
int32_t LoadAFXChainsFromRiff(HMMIO file, MMCKINFO* list, IAudioEffect** chains, int32_t count,
                              CAudioHost* host, const AudioEffectInitData* init = nullptr);

// A chain stored in a slot of such a list whose members are all plain
// effects of types the factory makes alike (EffectTypeIsMadeAlike), written
// by this format version in this writer's shape, is loaded with its
// members kept as their checked bytes (CAudioEffChain::KeepMembers): they
// are made on the chain's first use, as the load would have made them, and
// a save before that writes the kept bytes. Every other chain, and every
// file the check does not find in that shape (damaged ones among them), is
// read at once, with the errors it always had. On by default; off loads
// every chain at once (comparisons of the two).
void SetChainMembersKeptOnLoad(bool keep);
bool ChainMembersKeptOnLoad();

// ".afx" files. Save: 1 on success. Load: 1 on success, 0 when the file
// cannot be opened or holds no readable effect data (the slots unchanged).
// A bare "AUFX" form without effect lists is read as the settings tables
// ("FXST") of older versions: each table rebuilds one chain.
int32_t SaveChainsToEffectFile(const char* path, IAudioEffect** chains, int32_t count, bool master);
int32_t LoadChainsFromEffectFile(const char* path, IAudioEffect** chains, int32_t count, CAudioHost* host,
                                 const AudioEffectInitData* init = nullptr);
// The first "FXST" settings table of an older bare "AUFX" file as an effect
// set (every count bounded by its chunk; the entries point into pairs).
// False when the file holds no readable table.
struct EffectTable {
    std::vector<EffectSetEntry> entries;
    std::vector<std::vector<uint32_t>> pairs;
};
bool ReadFirstEffectTable(const char* path, EffectTable* table);
