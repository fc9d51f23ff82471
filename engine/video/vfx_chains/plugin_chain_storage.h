// The stored forms of an object's plug-in chain: the LIST "vpli" of project
// files ("vdpf" 532-byte header + "vdpd" instance data per entry) and the
// ".vdp" preset file (RIFF "VDFP": "vpbi" 12 bytes, then the LIST).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PlayListEntry;
class VideoPluginTuvoConnection;

inline constexpr size_t kVideoPluginHeaderSize = 532;

// The whole LIST chunk (header included) for the object's chain.
std::vector<uint8_t> WriteVideoPluginChainList(PlayListEntry* object);

// Adds the entries of a LIST "vpli" chunk (header included) to the
// connection's object. Entries whose "vdpd" size differs from the announced
// one, with a negative size, or whose texts are unterminated or not bare file
// names are skipped. `makerOnly`: only entries of types 2 and 6. False when
// the bytes are not a well-formed chain list.
bool ReadVideoPluginChainList(const uint8_t* bytes, size_t size, VideoPluginTuvoConnection& connection,
                              bool makerOnly);

bool SaveVideoPluginPreset(const std::string& path, PlayListEntry* object, int32_t width, int32_t height);
// The chain is reset only after the file was opened and its form checked.
bool LoadVideoPluginPreset(const std::string& path, VideoPluginTuvoConnection& connection);
// Copies the "vpbi" block when it is the form's first chunk; false when the
// file or the form is missing.
bool ReadVideoPluginPresetInfo(const std::string& path, int32_t info[3]);
