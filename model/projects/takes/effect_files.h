#pragma once
// Effect, title and object-group presets (".ifx" "SIFX", ".tfx" "STFX",
// ".cfx" "SCFX", ".afx" "SAFX"): "KTRV" files whose first chunk names the
// kind, holding one saved object (or, for a linked object's group kinds, a
// combined object file) whose effects are taken over by another object.

#include <cstdint>
#include <string>

#include "platform/riff/mmio_file.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

inline constexpr FOURCC kVideoEffectsHeaderId = mmioFOURCC('S', 'I', 'F', 'X');
inline constexpr FOURCC kAudioEffectsHeaderId = mmioFOURCC('S', 'A', 'F', 'X');
inline constexpr FOURCC k3DEffectsHeaderId = mmioFOURCC('S', '3', 'F', 'X');
inline constexpr FOURCC kMasterEffectsHeaderId = mmioFOURCC('M', 'A', 'F', 'X');
// Writer flag every effect file adds to the caller's: the object list is an effect carrier.
inline constexpr uint32_t kEffectFileWriterFlag = 0x2;

// Writes the object's effects under the header id: one object list, or for
// a linked object and any id but "SIFX" its whole link group as a combined
// file (the group is the selection afterwards). 1, or 0 at the first failure.
int SaveObjectEffectsFile(ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple, const std::string& path,
                          plat::MmioFile& file, FOURCC headerId, uint32_t writerFlags, const char* description,
                          std::string* error = nullptr);
// The same into a file of that path through the crash-safe writer.
bool WriteObjectEffectsFileAt(ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple, const std::string& path,
                              FOURCC headerId, uint32_t writerFlags, const char* description,
                              std::string* error = nullptr);

// Reads the effects of a single-object preset into the object. The set is
// read aside first: a file that is not a "KTRV" preset, holds no object or
// is cut short changes nothing (false, the reason in *error). With `apply`
// the preset is recorded in the object's combined preset slot (title and
// group kinds) before its effects are given to the object; without, the
// effects simply replace the object's. A group preset ("SCOI") inserts its
// objects with their leader on the target's track and start: the leader's
// effects (recorded in the combined slot with `apply`) and link number go to
// the target, which leads the group from then on, the leader is removed and
// the others join the target's group; each track's members share how much
// longer the target is than the leader, except those named "SINGLE" (only
// cut to the span's end), "LOOP" (looped to the span's end) or "RIGHTALIGN"
// (also moved by the difference).
// Members named "KEEPAR" give their media the arrangement's aspect ratio;
// plain members that grow push the group's later members on their track.
// A group preset from the intro/outro template folder whose members reach
// before the leader further than the target's start, with the target first
// on its track, moves everything else from the target on later to make room.
// A bare "AUFX" audio chain is not read here: false, nothing changed.
bool LoadObjectEffectsFromFile(const std::string& path, plat::MmioFile& file, PlayListEntry* target, bool apply,
                               std::string* error = nullptr);
// The intro/outro template folder (default "IntroOutro/" in the content
// folder; empty when unknown); presets from inside it ripple as above.
void SetIntroOutroTemplateFolder(const std::string& folder);
std::string IntroOutroTemplateFolder();
bool LoadEffectFileIntoObject(PlayListEntry* target, const std::string& path, bool apply,
                              std::string* error = nullptr);
