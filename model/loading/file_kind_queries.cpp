// Kind queries past the cache and the checks of wave files.

#include "model/loading/file_kind_queries.h"

#include <algorithm>
#include <cstring>

#include "core/messages/message_box.h"
#include "model/arrangement/sample_info.h"
#include "model/media/file_kinds.h"
#include "model/media/file_kinds_services.h"
#include "model/media/media_loader_file.h"
#include "model/records/file_access.h"
#include "model/records/file_fields.h"

namespace {

constexpr long kStringWaveCorrupt = 1493;
constexpr long kStringNoFormat = 1602;
constexpr long kStringNoDataChunk = 1601;
constexpr long kStringNoSamples = 1553;
constexpr uint32_t kQueryDirect = 1;

// The checks of a wave file: the first bytes of its format (up to 16) and
// the size of its samples; 40 when they pass, else 0 after the message.
int32_t CheckWave(plat::MmioFile& file, uint8_t format[16], int64_t* dataSize) {
    MMCKINFO form{};
    form.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    // Something other than a RIFF WAVE form gives 0 without a message; the messages start once the
    // form is known to be one.
    if (file.Descend(&form, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return 0;
    MMCKINFO fmt{};
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (file.Descend(&fmt, &form, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        ShowMessageID(kStringWaveCorrupt, MB_OK);
        return 0;
    }
    // The chunk's own size field, not the size cut to the file: a format
    // chunk the file ends inside was cut short.
    uint8_t field[4] = {};
    const int64_t back = file.Tell();
    // A chunk's size field is the four bytes before its data. The old position is restored because
    // the format is read from there.
    const bool sizeRead = file.Seek(static_cast<int64_t>(fmt.dwDataOffset) - 4, SEEK_SET) >= 0 &&
                          file.Read(field, 4) == 4 && file.Seek(back, SEEK_SET) == back;
    const int64_t claimed = file_fields::GetU32(field);
    std::memset(format, 0, 16);
    // Longer formats are read up to 16 bytes. A 14 byte one leaves the last two at zero, so its
    // bits per sample read as 0 and GetWaveFileInfo refuses it.
    const int64_t wanted = std::min<int64_t>(claimed, 16);
    if (!sizeRead || claimed < 2 || static_cast<int64_t>(fmt.dwDataOffset) + claimed > file.Size() ||
        file.Read(format, wanted) != wanted) {
        ShowMessageID(kStringNoFormat, MB_OK);
        return 0;
    }
    const uint16_t tag = static_cast<uint16_t>(format[0] | (format[1] << 8));
    // Accepts PCM (1), IEEE float (3) and the extensible format (0xFFFE); other tags give 0
    // without a message.
    if (tag != 1 && tag != 3 && tag != 0xFFFE) return 0;
    // The samples may come before the format: the whole form is searched.
    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // The form's data begins with its four byte type, so the first child chunk lies 4 bytes
    // further on.
    const int64_t children = static_cast<int64_t>(form.dwDataOffset) + 4;
    if (file.Seek(children, SEEK_SET) != children || file.Descend(&data, &form, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        ShowMessageID(kStringNoDataChunk, MB_OK);
        return 0;
    }
    *dataSize = file.ChunkSize64(data);
    if (*dataSize <= 0) {
        ShowMessageID(kStringNoSamples, MB_OK);
        return 0;
    }
    return kFileKindWave;
}

}  // namespace

// Asks the file kind service directly. The module id is optional, and is written even when no kind
// was found.
int32_t QueryImportFileInfo(const char* path, GUID* moduleId) {
    if (path == nullptr || path[0] == '\0') return 0;
    GUID module = GUID_NULL;
    const int32_t kind = FileKindServices().QueryFileKind(path, &module, kQueryDirect);
    if (moduleId != nullptr) *moduleId = module;
    return kind;
}

// A module whose properties cannot be queried counts as not having the bit.
bool ImportModuleFlagBit3(const GUID& moduleId) {
    uint32_t properties = 0;
    return FileKindServices().QueryModuleProperties(moduleId, &properties) && (properties & 0x8) != 0;
}

// The handle stays open and belongs to the caller, but its read position has moved afterwards.
int32_t CheckWaveFile(HMMIO file, const char* /*name*/) {
    if (file == nullptr) return 0;
    uint8_t format[16];
    int64_t dataSize = 0;
    return CheckWave(*file, format, &dataSize);
}

// On failure *dataSize is left alone, while `format` may already have been overwritten.
HRESULT ReadWaveFormatAndSize(const char* path, uint8_t format[16], uint32_t* dataSize) {
    if (path == nullptr || format == nullptr || dataSize == nullptr) return E_INVALIDARG;
    ScopedFileHandle file(FileOpen(path, MMIO_READ, 0));
    if (file.get() == nullptr) return E_INVALIDARG;
    int64_t size = 0;
    // The result has only 32 bits, so sample data above 4294967295 bytes is refused rather than
    // cut.
    if (CheckWave(*file.get(), format, &size) != kFileKindWave || size > 0xFFFFFFFFll) return E_INVALIDARG;
    *dataSize = static_cast<uint32_t>(size);
    return S_OK;
}

// Fills *info only after all checks have passed, so a failure leaves it untouched.
HRESULT GetWaveFileInfo(const char* path, WaveFileInfo* info) {
    if (info == nullptr) return E_INVALIDARG;
    uint8_t format[16];
    uint32_t dataSize = 0;
    if (const HRESULT hr = ReadWaveFormatAndSize(path, format, &dataSize); FAILED(hr)) return hr;
    // Channel count and bits are unsigned 16 bit fields; the cast keeps values from 32768 up from
    // turning negative.
    const int32_t channels = static_cast<uint16_t>(file_fields::GetI16(format + 2));
    const int32_t rate = file_fields::GetI32(format + 4);
    const int32_t bits = static_cast<uint16_t>(file_fields::GetI16(format + 14));
    if (channels == 0 || rate <= 0 || bits == 0 || bits > 32) return E_INVALIDARG;
    info->kind = kFileKindWave;
    info->bitsPerSample = bits;
    info->bytesPerSample = BytesPerSampleFromBits(bits);
    info->channels = channels;
    info->dataSize = dataSize;
    info->sampleRate = rate;
    // All three values share 0x20; one channel adds 0x40, two add 0x80, and any other count adds
    // nothing.
    info->materialFlags = channels == 1 ? 0x60 : channels == 2 ? 0xA0 : 0x20;
    return S_OK;
}
