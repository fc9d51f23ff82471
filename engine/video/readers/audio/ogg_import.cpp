#include "engine/video/readers/audio/ogg_import.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "engine/video/readers/audio/ogg_page_decoder.h"
#include "engine/video/readers/audio/ogg_reader.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/markers/cursor_entries.h"
#include "model/media/file_kinds.h"
#include "model/media/media_tag_services.h"
#include "model/media/wave_file_open.h"
#include "model/media/wave_import_services.h"
#include "platform/fs/file_info.h"
#include "platform/riff/mmio.h"

namespace {

constexpr size_t kDecodeBlock = 65536;
constexpr int64_t kProgressStep = 4096;
constexpr size_t kCommentLimit = 255;  // a comment, its name and its value are cut to this
constexpr int32_t kMarkerBar = 7;
constexpr int32_t kMarkerQuarter = 8;

// One open Ogg stream, cleared when it goes.
class OggStream {
public:
    explicit OggStream(const char* path) : open_(OpenOggStream(path, &file_)) {}
    ~OggStream() {
        if (open_) ov_clear(&file_);
    }
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;
    bool IsOpen() const { return open_; }
    OggVorbis_File* Get() { return &file_; }

private:
    OggVorbis_File file_{};
    bool open_;
};

// Each comment split at its first equals sign.
struct Comment {
    std::string name;
    std::string value;
};

// The comments of section `link` of the stream (-1: the one the library stands in).
std::vector<Comment> CommentsOf(OggVorbis_File* file, int link = -1) {
    std::vector<Comment> out;
    const vorbis_comment* vc = ov_comment(file, link);
    if (vc == nullptr || vc->user_comments == nullptr) return out;
    for (int i = 0; i < vc->comments; ++i) {
        if (vc->user_comments[i] == nullptr) continue;
        const size_t length = vc->comment_lengths != nullptr ? static_cast<size_t>(std::max(vc->comment_lengths[i], 0))
                                                             : std::strlen(vc->user_comments[i]);
        std::string_view text(vc->user_comments[i], length);
        text = text.substr(0, text.find('\0'));
        const size_t equals = text.find('=');
        Comment c;
        c.name = std::string(text.substr(0, equals));
        if (equals != std::string_view::npos) c.value = std::string(text.substr(equals + 1));
        out.push_back(std::move(c));
    }
    return out;
}

// A comment name stands for a key when it equals the key's leading
// characters. An empty name would stand for every key: it stands for none.
bool NameMatchesKey(const std::string& name, std::string_view key) {
    return !name.empty() && name.size() <= key.size() && key.compare(0, name.size(), name) == 0;
}

// At most `bytes` bytes of the text, not ending inside a UTF-8 character.
std::string CutText(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

bool ParseUnsigned(std::string_view text, uint32_t& out) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// A decimal number with an optional fraction; 0 when it is none.
double ParseTempo(const std::string& text) {
    double value = 0;
    const char* begin = text.c_str();
    while (*begin == ' ') ++begin;
    const auto r = std::from_chars(begin, text.c_str() + text.size(), value);
    return r.ec == std::errc() ? value : 0.0;
}

// The wave file being written: the RIFF form and the chunk open inside it.
class WaveFileWriter {
public:
    ~WaveFileWriter() { Close(); }

    bool Create(const std::string& path, const uint8_t (&format)[18]) {
        file_ = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_READWRITE);
        if (file_ == nullptr) return false;
        riff_ = MMCKINFO{};
        riff_.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        if (mmioCreateChunk(file_, &riff_, MMIO_CREATERIFF) != 0) return false;
        MMCKINFO fmt{};
        fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
        return mmioCreateChunk(file_, &fmt, 0) == 0 && mmioWrite(file_, format, sizeof format) == sizeof format &&
               mmioAscend(file_, &fmt, 0) == 0;
    }
    bool BeginData() {
        data_ = MMCKINFO{};
        data_.ckid = mmioFOURCC('d', 'a', 't', 'a');
        return mmioCreateChunk(file_, &data_, 0) == 0;
    }
    // True when every byte was written (or there was none to write).
    bool WriteData(const void* bytes, size_t size) {
        return size == 0 || mmioWrite(file_, bytes, static_cast<LONG>(size)) == static_cast<LONG>(size);
    }
    bool EndData() { return mmioAscend(file_, &data_, 0) == 0; }
    // The INFO list and the tempo chunk of the conversion's comments.
    bool WriteCommentChunks(const std::string& title, const std::string& description, const std::string& artist,
                            double tempo) {
        MMCKINFO list{};
        list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
        if (mmioCreateChunk(file_, &list, MMIO_CREATELIST) != 0) return false;
        WriteRiffTextChunk(title.c_str(), mmioFOURCC('I', 'N', 'A', 'M'), file_);
        WriteRiffTextChunk(description.c_str(), mmioFOURCC('I', 'C', 'M', 'T'), file_);
        if (tempo != 0) WriteRiffTextChunk(kMakerCopyrightText, mmioFOURCC('I', 'C', 'O', 'P'), file_);
        WriteRiffTextChunk(artist.c_str(), mmioFOURCC('I', 'A', 'R', 'T'), file_);
        if (mmioAscend(file_, &list, 0) != 0) return false;

        auto scratch = std::make_unique<ProjektInfo>();
        scratch->tuvo_Version = 1;
        if (tempo != 0) SetTempoInfoBPM(scratch.get(), tempo, true);
        uint8_t record[kTempoInfoBytes];
        StoreTempoInfo(scratch.get(), record);
        MMCKINFO tuvo{};
        tuvo.ckid = mmioFOURCC('t', 'u', 'v', 'o');
        return mmioCreateChunk(file_, &tuvo, 0) == 0 && mmioWrite(file_, record, sizeof record) == sizeof record &&
               mmioAscend(file_, &tuvo, 0) == 0;
    }
    // Ascends the RIFF form and closes; true when both succeeded.
    bool Close() {
        if (file_ == nullptr) return false;
        const bool ascended = mmioAscend(file_, &riff_, 0) == 0;
        const bool closed = mmioClose(file_) == 0;
        file_ = nullptr;
        return ascended && closed;
    }

private:
    HMMIO file_ = nullptr;
    MMCKINFO riff_{};
    MMCKINFO data_{};
};

// Decodes the first logical stream into the writer, with FFmpeg's decoder over
// the page layer when `pages` is set, else with the library; false when the
// data chunk could not be written whole. One buffer for the whole conversion.
bool WriteSamples(OggVorbis_File* file, OggPageDecoder* pages, WaveFileWriter& writer, int64_t totalBytes,
                  bool progress) {
    IWaveImportServices& services = WaveImportServices();
    if (progress) services.OpenStatusProgress(totalBytes / kProgressStep, kStringImporting);
    std::vector<char> buffer(kDecodeBlock);
    // The page layer numbers the sections one after the other: the first ends at its length.
    const int64_t end = pages != nullptr ? std::max<int64_t>(ov_pcm_total(file, 0), 0) : 0;
    const uint32_t frameBytes = pages != nullptr ? static_cast<uint32_t>(pages->Channels()) * 2u : 0u;
    int64_t position = 0;
    int firstSection = -1;
    int64_t written = 0;
    bool ok = true;
    for (;;) {
        long n = 0;
        if (pages != nullptr) {
            const auto frames = static_cast<uint32_t>(std::min<int64_t>(buffer.size() / frameBytes, end - position));
            bool sought = false;
            const uint32_t got = frames > 0 ? pages->Read(position, buffer.data(), frames, sought) : 0;
            // Fewer than asked only at the end or where the file is cut.
            if (got == 0) break;
            position += got;
            n = static_cast<long>(got * frameBytes);
        } else {
            int section = 0;
            n = ov_read(file, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section);
            // A read error or a hole in the stream ends it like its end; a
            // chained file ends with its first logical stream.
            if (n <= 0) break;
            if (firstSection < 0) firstSection = section;
            if (section != firstSection) break;
        }
        if (!writer.WriteData(buffer.data(), static_cast<size_t>(n))) {
            ok = false;
            break;
        }
        const int64_t before = written / kProgressStep;
        written += n;
        if (progress && written / kProgressStep != before) services.SetStatusProgress(written / kProgressStep);
    }
    if (progress) services.CloseStatusProgress();
    return ok;
}

// A file name beside `path` that nothing uses yet: the path itself, else
// its title with "_1", "_2", ... before the extension.
std::string FreeName(const std::string& path) {
    if (!plat::PathExists(path)) return path;
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
    for (int i = 1; i < 10000; ++i) {
        std::string candidate = path.substr(0, cut) + "_" + std::to_string(i) + path.substr(cut);
        if (!plat::PathExists(candidate)) return candidate;
    }
    return std::string();
}

// "name $XXXX": the hexadecimal attribute word's kind letters; the name
// itself has no place in a DSP marker.
uint32_t DspMarkerKindFromText(const std::string& text) {
    const size_t dollar = text.rfind(" $");
    if (dollar == std::string::npos) return 0;
    uint32_t bits = 0;
    const char* begin = text.c_str() + dollar + 2;
    const auto r = std::from_chars(begin, begin + std::min<size_t>(4, std::strlen(begin)), bits, 16);
    return r.ec == std::errc() ? bits & DSP_MARKER_KIND_MASK : 0;
}

// The music-product comments and where they go in the tempo record.
struct NumberKey {
    const char* key;
    int32_t ProjektInfo::*field;
};
const NumberKey kNumberKeys[] = {
    {"_QZTUVO_Version", &ProjektInfo::tuvo_Version},
    {"_QZTUVO_BG", &ProjektInfo::tuvo_BG},
    {"_QZTUVO_FG", &ProjektInfo::tuvo_FG},
    {"_QZTUVO_TextColor", &ProjektInfo::tuvo_ReadMark},  // the word after the foreground colour
    {"_QZTUVO_BPMInt", &ProjektInfo::tuvo_BPM_Integer},
    {"_QZTUVO_BPMFrc", &ProjektInfo::tuvo_BPM_Fraction},
    {"_QZTUVO_TSAlgoInfo", &ProjektInfo::tuvo_TsAlgoInfo},
    {"_QZTUVO_BPMIntPatchTvk", &ProjektInfo::tuvo_BPM_Int_Patch_Tvk},
    {"_QZTUVO_BPMFrcPatchTvk", &ProjektInfo::tuvo_BPM_Frc_Patch_Tvk},
    {"_QZTUVO_BPMIntPatchAuto", &ProjektInfo::tuvo_BPM_Int_Patch_Auto},
    {"_QZTUVO_BPMFrcPatchAuto", &ProjektInfo::tuvo_BPM_Frc_Patch_Auto},
};

// Applies one music-product comment to the record; false when the name is none.
bool ApplyMusicComment(ProjektInfo& record, const Comment& c) {
    uint32_t number = 0;
    const bool isNumber = ParseUnsigned(c.value, number);
    for (const NumberKey& k : kNumberKeys) {
        if (c.name == k.key) {
            if (isNumber) record.*k.field = static_cast<int32_t>(number);
            return true;
        }
    }
    if (c.name == "_QZTUVO_TZ" || c.name == "_QZTUVO_TN") {
        if (isNumber) record.tuvo_BarMeasures[c.name == "_QZTUVO_TZ" ? 0 : 1] = static_cast<int32_t>(number);
        return true;
    }
    if (c.name == "_QZTUVO_IconNumber") {
        if (isNumber) record.tuvo_Reserved = static_cast<uint16_t>(number);
        return true;
    }
    struct TextKey {
        const char* key;
        char* field;
        size_t size;
    } texts[] = {
        {"_QZTUVO_Harmony", record.tuvo_KeyText, sizeof record.tuvo_KeyText},
        {"_QZTUVO_InstGroup", record.tuvo_SecondText, sizeof record.tuvo_SecondText},
        {"_QZTUVO_InstSubGroup", record.tuvo_ThirdText, sizeof record.tuvo_ThirdText},
        {"_QZTUVO_HarmonyPatchTvk", record.tuvo_PatchText, sizeof record.tuvo_PatchText},
    };
    for (const TextKey& t : texts) {
        if (c.name == t.key) {
            const std::string cut = CutText(c.value, t.size - 1);
            std::memset(t.field, 0, t.size);
            std::memcpy(t.field, cut.data(), cut.size());
            return true;
        }
    }
    return false;
}

// "Marker" followed by an unsigned decimal.
bool IsMarkerName(const std::string& name) {
    if (name.size() <= 6 || name.compare(0, 6, "Marker") != 0) return false;
    return std::all_of(name.begin() + 6, name.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

bool ContainsNoCase(const std::string& text, std::string_view word) {
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                          [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
    return it != text.end();
}

// Adds the marker of one "Marker<n>" comment; true when one was added.
bool AddMarker(ProjektInfo* pi, uint32_t version, const std::string& value) {
    const size_t blank = value.find(' ');
    uint32_t position = 0;
    if (version == 2) {
        if (blank == std::string::npos || !ParseUnsigned(std::string_view(value).substr(0, blank), position))
            return false;
        DspMarkerEntry* marker = CreateDspMarkerEntry(__FILE__, __LINE__);
        if (marker == nullptr) return false;
        marker->dme_Position = position;
        marker->dme_KindBits = DspMarkerKindFromText(value.substr(blank + 1));
        if (InsertDspMarkerSorted(pi, marker) == 0) {
            FreeDspMarkerEntry(marker);
            return false;
        }
        return true;
    }
    int32_t kind = 0;
    if (ContainsNoCase(value, "BAR")) {
        kind = kMarkerBar;
    } else if (ContainsNoCase(value, "QUAR")) {
        kind = kMarkerQuarter;
    } else {
        return false;
    }
    // A position, one blank and one word.
    if (blank == std::string::npos || !ParseUnsigned(std::string_view(value).substr(0, blank), position) ||
        position == 0 || position > 0x7FFFFFFFu || value.size() == blank + 1)
        return false;
    const CursorDescription d{static_cast<int32_t>(position), static_cast<int32_t>(position), 0x7FFF, -0x8000,
                              nullptr};
    return NewCursorEntry(pi, kind, &d, nullptr) != nullptr;
}

class OggTagServicesImpl final : public IMediaTagServices {
public:
    bool ReadOggTags(const char* path, MediaTags* tags) override {
        if (path == nullptr || tags == nullptr) return false;
        OggStream stream(path);
        if (!stream.IsOpen()) return false;
        const std::vector<Comment> comments = CommentsOf(stream.Get());
        auto last = [&](std::string_view key) {
            std::string value;
            for (const Comment& c : comments)
                if (NameMatchesKey(c.name, key)) value = CutText(c.value, 31);
            return value;
        };
        tags->album = last("ALBUM");
        tags->title = last("TITLE");
        tags->artist = last("ARTIST");
        return true;
    }
};

}  // namespace

HRESULT ConvertOggToWave(const char* wavePath, const char* oggPath, uint32_t flags) {
    if (wavePath == nullptr || wavePath[0] == '\0' || oggPath == nullptr) return E_FAIL;
    OggStream stream(oggPath);
    if (!stream.IsOpen()) return E_FAIL;
    // FFmpeg's decoder over the page layer where it takes the stream; a damaged setup
    // header the library would fault on while decoding refuses the file.
    std::unique_ptr<OggPageDecoder> pages;
    if (OggPageDecoder::Choose(oggPath, *stream.Get(), pages) == OggPageOpen::Damaged) return E_FAIL;
    const vorbis_info* info = ov_info(stream.Get(), -1);
    if (info == nullptr || info->channels < 1 || info->channels > 255 || info->rate <= 0) return E_FAIL;
    // The library stands in the last section of a chained file once it has found them
    // all: back to the first sample, where the conversion begins.
    if (!pages && ov_streams(stream.Get()) > 1 && ov_seekable(stream.Get()) != 0) {
        if (const int err = ov_pcm_seek(stream.Get(), 0); err != 0) {
            TraceLine("ov_pcm_seek() to the start failed:\t%s\n", OggErrorText(err));
            return E_FAIL;
        }
    }
    // The byte rate is a 32-bit field: a header whose rate and channels pass it is refused.
    const uint64_t byteRate = static_cast<uint64_t>(info->rate) * static_cast<uint64_t>(info->channels) * 2u;
    if (byteRate > UINT32_MAX) return E_FAIL;
    const uint16_t channels = static_cast<uint16_t>(info->channels);
    const uint32_t rate = static_cast<uint32_t>(info->rate);
    uint8_t format[18] = {};
    const uint32_t avg = static_cast<uint32_t>(byteRate);
    const uint16_t block = static_cast<uint16_t>(channels * 2);
    format[0] = 1;
    std::memcpy(format + 2, &channels, 2);
    std::memcpy(format + 4, &rate, 4);
    std::memcpy(format + 8, &avg, 4);
    std::memcpy(format + 12, &block, 2);
    format[14] = 16;

    // Written under a temporary name beside the target: a failed conversion
    // leaves nothing that could pass for a complete wave file.
    const std::string target = wavePath;
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        TraceLine("ERROR: cannot create wavefile\n");
        return E_FAIL;
    }
    ::fchmod(fd, 0644);
    ::close(fd);
    bool ok = false;
    {
        WaveFileWriter writer;
        if (!writer.Create(temporary, format)) {
            TraceLine("ERROR: cannot create wavefile\n");
        } else {
            const int64_t frames = ov_pcm_total(stream.Get(), -1);
            if (frames > 0 && writer.BeginData()) {
                const bool progress = (flags & kOggImportNoProgress) == 0;
                // The first section is converted, with its comments: its length is the progress's range.
                const int64_t first = ov_seekable(stream.Get()) != 0 ? ov_pcm_total(stream.Get(), 0) : frames;
                if (WriteSamples(stream.Get(), pages.get(), writer, std::max<int64_t>(first, 0) * channels * 2,
                                 progress) &&
                    writer.EndData()) {
                    const std::vector<Comment> comments = CommentsOf(stream.Get(), 0);
                    ok = true;
                    if (!comments.empty()) {
                        std::string title, artist, description;
                        double tempo = 0;
                        for (const Comment& c : comments) {
                            if (NameMatchesKey(c.name, "TITLE")) title = CutText(c.value, 31);
                            if (NameMatchesKey(c.name, "ARTIST")) artist = CutText(c.value, 31);
                            if (NameMatchesKey(c.name, "DESCRIPTION")) description = CutText(c.value, 32);
                            if (NameMatchesKey(c.name, "Tempo")) tempo = ParseTempo(c.value);
                        }
                        ok = writer.WriteCommentChunks(title, description, artist, tempo);
                    }
                }
            }
            ok = writer.Close() && ok;
        }
    }
    if (ok && std::rename(temporary.c_str(), target.c_str()) == 0) return S_OK;
    std::remove(temporary.c_str());
    return E_FAIL;
}

ProjektInfo* ImportOggFile(const char* oggPath, const char* wavePath, uint32_t flags, int32_t) {
    if (oggPath == nullptr || oggPath[0] == '\0') return nullptr;
    std::string target;
    if (wavePath != nullptr && wavePath[0] != '\0') {
        char buffer[kProjektPathSize * 4];
        std::snprintf(buffer, sizeof buffer, "%s", wavePath);
        SetExtensionWAV(buffer, sizeof buffer, true);
        target = buffer;
    } else {
        char buffer[kProjektPathSize * 4];
        std::snprintf(buffer, sizeof buffer, "%s", oggPath);
        SetExtensionWAV(buffer, sizeof buffer, true);
        target = FreeName(buffer);
    }
    if (target.empty() || ConvertOggToWave(target.c_str(), oggPath, flags) != S_OK) return nullptr;
    ProjektInfo* pi = WaveImportServices().OpenProjectFile(target, 1, kOpenProjectTypeWave, 32, 0);
    if (pi == nullptr) return nullptr;
    std::snprintf(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, "%s", oggPath);
    return pi;
}

bool RestoreOggCommentInfo(ProjektInfo* pi, const char* oggPath) {
    if (pi == nullptr || oggPath == nullptr) return false;
    auto record = std::make_unique<ProjektInfo>();
    InitTempoInfo(record.get());
    std::vector<Comment> comments;
    {
        OggStream stream(oggPath);
        if (!stream.IsOpen()) return false;
        comments = CommentsOf(stream.Get());
    }
    uint32_t version = 1;
    bool markers = false;
    bool music = false;
    for (Comment c : comments) {
        c.name = c.name.substr(0, kCommentLimit);
        c.value = c.value.substr(0, kCommentLimit);
        uint32_t number = 0;
        if (strcasecmp(c.name.c_str(), "_MarkerListVersion") == 0) {
            if (ParseUnsigned(c.value, number) && number > 0) version = number;
        } else if (strcasecmp(c.name.c_str(), "_MarkerCount") == 0) {
            // Counted by the markers themselves.
        } else if (IsMarkerName(c.name)) {
            markers = AddMarker(pi, version, c.value) || markers;
        } else if (ApplyMusicComment(*record, c)) {
            music = true;
        }
    }
    if (markers) pi->tuvo_TsAlgoInfo &= ~0x200;
    if (music) {
        uint8_t bytes[kTempoInfoBytes];
        StoreTempoInfo(record.get(), bytes);
        ApplyTempoInfo(pi, bytes, sizeof bytes, oggPath);
    }
    return markers;
}

std::unique_ptr<char[]> GetOggCommentText(const char* oggPath, const char* name, size_t size) {
    if (oggPath == nullptr || name == nullptr || size == 0) return nullptr;
    OggStream stream(oggPath);
    if (!stream.IsOpen()) return nullptr;
    const Comment* found = nullptr;
    const std::vector<Comment> comments = CommentsOf(stream.Get());
    for (const Comment& c : comments)
        if (NameMatchesKey(c.name, name)) found = &c;
    if (found == nullptr) return nullptr;
    auto out = std::make_unique<char[]>(size);
    const std::string cut = CutText(found->value, size - 1);
    std::memcpy(out.get(), cut.data(), cut.size());
    out[cut.size()] = '\0';
    return out;
}

std::unique_ptr<char[]> GetOggAlbum(const char* oggPath) { return GetOggCommentText(oggPath, "ALBUM", 32); }
std::unique_ptr<char[]> GetOggTitle(const char* oggPath) { return GetOggCommentText(oggPath, "TITLE", 32); }
std::unique_ptr<char[]> GetOggArtist(const char* oggPath) { return GetOggCommentText(oggPath, "ARTIST", 32); }

uint32_t GetOggSampleCount(const char* oggPath, uint32_t* sampleRate) {
    OggStream stream(oggPath);
    if (!stream.IsOpen()) return 0;
    const vorbis_info* info = ov_info(stream.Get(), -1);
    if (sampleRate != nullptr) *sampleRate = info != nullptr && info->rate > 0 ? static_cast<uint32_t>(info->rate) : 0;
    const int64_t frames = ov_pcm_total(stream.Get(), -1);
    return frames > 0 ? static_cast<uint32_t>(frames) : 0;
}

int32_t IsOggImportFile(int, const char* path) {
    if (path == nullptr) return 0;
    const size_t n = std::strlen(path);
    return n >= 4 && strcasecmp(path + n - 4, ".OGG") == 0 ? kFileKindCodecAudio : 0;
}

IMediaTagServices& OggTagServices() {
    static OggTagServicesImpl services;
    return services;
}
