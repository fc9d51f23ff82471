#pragma once
// Reading the header of a wave file before it is loaded: the RIFF (or RF64)
// form "WAVE" with its "fmt " and "data" chunks. Every size is checked
// against the file itself, so a truncated or hostile file is refused with
// the loader's message instead of becoming a sample that reads past its end.

#include <cstdint>

struct WaveFileHeader {
    int32_t formatTag = 0;     // 1 PCM, 3 float
    int32_t channels = 0;
    int32_t rate = 0;
    int32_t bits = 0;
    int32_t blockAlign = 0;
    int64_t dataOffset = 0;    // file offset of the first sample byte
    int64_t dataBytes = 0;     // as the file declares them (RF64: from "ds64")
    int64_t frames = 0;
};

// Chunks walked before the search gives up.
inline constexpr int kWaveChunkWalkLimit = 10000;

// 0 when the file is a wave file the loader can take (PCM or float, 1 to 32
// bits, a frame size that matches, data present in full), else the id of
// the message that says why not (1493 corrupt or truncated, 1602 unreadable
// format, 1552 not PCM, 1601 no data chunk, 1553 no sample data). -1 when
// the file cannot be opened ("Cannot open file" has been shown then).
long ReadWaveFileHeader(const char* path, WaveFileHeader* header);
