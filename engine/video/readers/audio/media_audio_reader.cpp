/*
 * Decodes one audio stream of a media file to 16-bit PCM. A probe lists the usable audio streams,
 * SetParameter picks one by its place in that list, and Open probes again, sets up a decoder for
 * the picked stream and fixes the format, length and bit rate that GetInfo then reports. Read
 * serves sample positions from the decoder, which keeps its place between calls. A stream can be
 * picked only once a Probe or Open has filled the list, and the pick takes effect at the next
 * Open.
 */
#include "engine/video/readers/audio/media_audio_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/video/readers/audio_reader_object.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/media_probe.h"

namespace {

constexpr uint32_t kModuleReaderKind = 12;
constexpr uint32_t kInfoMask = 0x01 | 0x08 | 0x10 | 0x20 | 0x80;  // kind, length, format, description, bit rate

// The container's audio streams in file order.
struct AudioStreams {
    // Only streams with a known rate and channel count are kept, so a place in this list can
    // differ from the container's own stream index.
    std::vector<plat::media::StreamInfo> streams;
    int64_t durationMicros = 0;
};

bool ProbeAudioStreams(const char* path, AudioStreams& out) {
    // Cleared first, so a failed probe leaves an empty list and not the streams of an earlier
    // file.
    out = AudioStreams{};
    plat::media::MediaInfo info;
    if (path == nullptr || plat::media::Probe(path, info)) return false;
    for (const plat::media::StreamInfo& s : info.streams)
        if (s.kind == plat::media::StreamKind::Audio && s.sampleRate > 0 && s.channels > 0) out.streams.push_back(s);
    out.durationMicros = info.durationMicros;
    return !out.streams.empty();
}

// Sample frames of the stream: its own duration, else the file's.
int64_t StreamLength(const plat::media::StreamInfo& s, int64_t fileMicros) {
    // Duration times time base gives seconds: 180000 ticks of 1/90000 s are 2 s, or 88200 frames
    // at 44100 Hz. Adding 0.5 rounds to the nearest frame.
    if (s.duration > 0 && s.timeBase.Valid())
        return static_cast<int64_t>(static_cast<double>(s.duration) * s.timeBase.Value() * s.sampleRate + 0.5);
    return static_cast<int64_t>(static_cast<double>(fileMicros) * s.sampleRate / 1e6 + 0.5);
}

class MediaAudioReader final : public AudioReaderObject, public IQZStreamParameters {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        // The cast picks the base whose method table the caller expects; the reference is taken
        // before the pointer is handed out.
        if (out != nullptr && iid == IID_IQZStreamParameters) {
            AddRef();
            *out = static_cast<IQZStreamParameters*>(this);
            return S_OK;
        }
        return AudioReaderObject::QueryInterface(iid, out);
    }
    // One override serves both base interfaces, so references taken through either one share a
    // single count.
    ULONG AddRef() override { return AudioReaderObject::AddRef(); }
    ULONG Release() override { return AudioReaderObject::Release(); }

    HRESULT Probe(const char* path) override {
        if (decoder_) return S_OK;  // an open reader keeps what it reads
        return ProbeAudioStreams(path, streams_) ? S_OK : S_FALSE;
    }

    HRESULT Open(const char* path, const AudioOpenParams*, int32_t, IUnknown*) override {
        if (decoder_) return E_FAIL;
        if (!ProbeAudioStreams(path, streams_)) return E_FAIL;
        // The file may hold fewer streams than the one probed before: a selection of 3 with two
        // streams becomes 1, and stays so for later opens.
        selected_ = std::min(selected_, static_cast<int32_t>(streams_.streams.size()) - 1);
        const plat::media::StreamInfo& stream = streams_.streams[static_cast<size_t>(selected_)];
        plat::media::AudioOptions options;
        options.stream = stream.index;
        options.layout = plat::media::SampleLayout::Int16;
        // Held locally until the checks pass, so a failed Open leaves the reader closed and it can
        // be tried again.
        auto decoder = std::make_unique<plat::media::AudioDecoder>();
        if (decoder->Open(path, options) || decoder->Channels() <= 0 || decoder->Channels() > 8) return E_FAIL;
        format_ = Pcm16Format(static_cast<uint32_t>(decoder->SampleRate()), static_cast<uint16_t>(decoder->Channels()));
        length_ = StreamLength(stream, streams_.durationMicros);
        kbit_ = static_cast<uint32_t>(stream.bitRate / 1000);
        decoder_ = std::move(decoder);
        return S_OK;
    }

    HRESULT Close() override {
        // The stream list and the selection stay, so GetInfo still answers from the probe and a
        // new Open reads the same choice.
        decoder_.reset();
        return S_OK;
    }

    HRESULT GetInfo(AudioInfoRecord* info, uint32_t) override {
        if (info == nullptr || (!decoder_ && streams_.streams.empty())) return E_FAIL;
        *info = AudioInfoRecord{};
        info->cbSize = sizeof(AudioInfoRecord);
        info->validMask = kInfoMask;
        info->readerKind = kModuleReaderKind;
        // While closed, the selection is clamped again without being stored, because a later Probe
        // may have found a shorter list.
        if (decoder_) {
            info->format = format_;
            info->lengthFrames = length_;
            info->bitRateKbit = kbit_;
        } else {
            // Probed only: the chosen stream as the file declares it.
            const auto& s = streams_.streams[static_cast<size_t>(
                std::min(selected_, static_cast<int32_t>(streams_.streams.size()) - 1))];
            info->format = Pcm16Format(static_cast<uint32_t>(s.sampleRate), static_cast<uint16_t>(s.channels));
            info->lengthFrames = StreamLength(s, streams_.durationMicros);
            info->bitRateKbit = static_cast<uint32_t>(s.bitRate / 1000);
        }
        FormatStreamDescription(info->description, info->format, info->bitRateKbit);
        return S_OK;
    }

    HRESULT Read(uint32_t low, uint32_t high, void* buffer, uint32_t bytes, int32_t) override {
        if (!decoder_ || buffer == nullptr || bytes == 0) return E_FAIL;
        // The halves form one signed 64-bit position: high 1 and low 0 mean frame 4294967296. A
        // set top bit makes it negative and is refused.
        const int64_t position = static_cast<int64_t>(uint64_t(high) << 32 | low);
        if (position < 0) return E_FAIL;
        // Zeroed up front, so whatever the decoder does not fill is silence on each early return
        // below.
        std::memset(buffer, 0, bytes);
        // Whole frames only: 4098 bytes of 16-bit stereo are 1024 frames, and the last 2 bytes
        // stay zero.
        const int64_t frames = bytes / format_.blockAlign;
        // Only a read elsewhere than where the decoder stands seeks; a stream
        // that starts later leaves silence before its first sample.
        if (decoder_->Position() != position) {
            const plat::media::MediaError e = decoder_->SeekToSample(position);
            // Tested before the general error, since reading past the end counts as success here.
            if (e.code == plat::media::MediaErrc::OutOfRange) return S_OK;  // past the end: silence
            if (e) return E_FAIL;
        }
        // If position 0 was asked for and the decoder now stands at 1024, the first 1024 frames
        // stay silent and decoding fills in behind them.
        int64_t done = std::max<int64_t>(decoder_->Position() - position, 0);
        auto* out = static_cast<uint8_t*>(buffer);
        // The decoder may deliver less than requested, so it is asked until the buffer is full or
        // the stream ends.
        while (done < frames) {
            int got = 0;
            const plat::media::MediaError e =
                decoder_->Read(out + done * format_.blockAlign, static_cast<int>(frames - done), got);
            if (e.code == plat::media::MediaErrc::OutOfRange || (!e && got == 0)) break;  // the end: silence
            if (e) return E_FAIL;
            done += got;
        }
        return S_OK;
    }

    HRESULT SetParameter(const GUID& name, int32_t number, const void* value, uint32_t size) override {
        if (value == nullptr || size != 4) return E_POINTER;
        if (name != kAudioStreamParameters || number != kSelectedAudioStreamParameter) return E_INVALIDARG;
        int32_t index = 0;
        std::memcpy(&index, value, 4);
        // Checked against the current list: before a successful Probe or Open it is empty and no
        // index is accepted.
        if (index < 0 || index >= static_cast<int32_t>(streams_.streams.size())) return E_INVALIDARG;
        selected_ = index;  // read from the next Open on
        return S_OK;
    }

    HRESULT GetParameter(const GUID& name, int32_t number, void* value, uint32_t size) override {
        if (value == nullptr || size != 4) return E_POINTER;
        if (name != kAudioStreamParameters) return E_INVALIDARG;
        int32_t answer = 0;
        if (number == kAudioStreamCountParameter)
            answer = static_cast<int32_t>(streams_.streams.size());
        else if (number == kSelectedAudioStreamParameter)
            answer = selected_;
        else
            return E_INVALIDARG;
        std::memcpy(value, &answer, 4);
        return S_OK;
    }

private:
    AudioStreams streams_;
    int32_t selected_ = 0;
    // Set exactly while the reader is open; Probe, Open, GetInfo and Read branch on it.
    std::unique_ptr<plat::media::AudioDecoder> decoder_;
    AudioWaveFormat format_ = Pcm16Format(44100, 2);
    int64_t length_ = 0;
    uint32_t kbit_ = 0;
};

}  // namespace

IQZBasicAudioReader* CreateMediaAudioReader() { return new (std::nothrow) MediaAudioReader; }
