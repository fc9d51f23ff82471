#pragma once
// The basic audio reader: the one interface through which every audio source
// that is decoded sample by sample is read, and its information record.

#include <atomic>
#include <cstdint>

#include "platform/com/unknown.h"

// {AC7C68F2-FF31-42C0-8A59-C44A0DC68A09}
inline constexpr IID IID_IQZBasicAudioReader = {
    0xAC7C68F2, 0xFF31, 0x42C0, {0x8A, 0x59, 0xC4, 0x4A, 0x0D, 0xC6, 0x8A, 0x09}};

#pragma pack(push, 1)
struct AudioWaveFormat {  // WAVEFORMATEX as stored: 18 bytes
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint32_t averageBytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;
};
#pragma pack(pop)
static_assert(sizeof(AudioWaveFormat) == 18);

// Filled by GetInfo. Field order as the modules know it; the extra data
// pointer is 8 bytes here, so cbSize is this record's own sizeof.
struct AudioInfoRecord {
    uint32_t cbSize;        // set by the caller: sizeof(AudioInfoRecord)
    uint32_t validMask;     // 0x01 kind, 0x02 reader flags, 0x04 reserved, 0x08 length,
                            // 0x10 format, 0x20 description, 0x40 extra data, 0x80 bit rate
    uint32_t readerKind;    // 1 MP3, 3 ACM wave, 5 Ogg Vorbis, 6 QZV, 12 module reader
    uint32_t readerFlags;
    uint32_t reserved;
    uint32_t unused1;
    int64_t lengthFrames;
    uint32_t bitRateKbit;
    uint8_t unused2[24];
    AudioWaveFormat format;
    uint8_t padding[2];
    uint32_t hasExtraData;
    uint32_t extraDataBytes;
    const void* extraData;  // owned by the reader while it is open
    char description[76];
};

struct AudioOpenParams {
    uint32_t kind;  // 1: a stored frame table follows
    uint32_t bytes;
    const void* data;
};

struct IQZBasicAudioReader : IUnknown {
    virtual HRESULT Probe(const char* path) = 0;
    virtual HRESULT Open(const char* path, const AudioOpenParams* params, int32_t reserved,
                         IUnknown* progress) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT GetInfo(AudioInfoRecord* info, uint32_t request) = 0;
    virtual HRESULT PrepareReading(int32_t reserved1, int32_t reserved2) = 0;
    virtual HRESULT EndReading() = 0;
    virtual HRESULT Read(uint32_t positionLow, uint32_t positionHigh, void* buffer, uint32_t bytes,
                         int32_t reserved) = 0;
    virtual HRESULT GetFileInfo(void* record) = 0;

protected:
    ~IQZBasicAudioReader() = default;
};
