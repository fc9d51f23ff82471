#pragma once
// Ogg Vorbis decoded through the program's own page layer (libogg) and FFmpeg's
// Vorbis decoder, about twice as fast as the Vorbis library's synthesis, with
// the library's sample numbering: sample n is the n-th sample its sequential
// reads give, the length is its length, and a jump lands where its seek does
// (a bisection of the pages by granule position, the decoder started a page
// early for its one-packet overlap, the samples before the target dropped).
//
// It takes over only streams whose numbering it reproduces: seekable, one or
// two channels, at most kMaxOggSections sections of the first one's rate and
// channels, each starting at sample 0 (no leading samples to skip, no later
// start). Open refuses anything else and the library decodes it.
//
// Damage gives the samples that can be read: a page lost or a packet refused
// leaves silence until the next page that tells its position.

#include <cstdint>
#include <memory>

struct OggVorbis_File;

inline constexpr int kMaxOggSections = 64;

enum class OggPageOpen {
    Taken,    // this decoder reads the stream
    Library,  // a stream it does not take: the library decodes it
    Damaged,  // a setup FFmpeg's decoder refuses: a damaged header the library would fault on
};

class OggPageDecoder {
public:
    OggPageDecoder();
    ~OggPageDecoder();
    OggPageDecoder(const OggPageDecoder&) = delete;
    OggPageDecoder& operator=(const OggPageDecoder&) = delete;

    // Takes the sections of `library`, open by vorbisfile on the same file, and
    // checks each one's headers (FFmpeg's decoder must take them as well) and
    // first page; the reason logged when it does not take the stream.
    OggPageOpen Open(const char* path, const OggVorbis_File& library);

    // Whether FFmpeg's decoder takes the headers of every section of `library`
    // (open by vorbisfile on the same file). The Vorbis library accepts some
    // damaged setup headers that FFmpeg refuses and then faults while decoding
    // (a division by zero): what decodes with the library asks first. True
    // where the sections cannot be checked (unseekable, more than
    // kMaxOggSections sections).
    static bool HeadersDecodable(const char* path, const OggVorbis_File& library);

    int64_t Length() const { return length_; }
    int Channels() const { return channels_; }

    // Decodes up to `frames` frames from sample `position` into `out`
    // (interleaved 16-bit, any alignment); returns how many were written from
    // `out` on. Fewer than asked at the end of the stream or where it is cut.
    // `sought` tells whether the read had to jump (it did not follow the last).
    uint32_t Read(int64_t position, void* out, uint32_t frames, bool& sought);

    // The one choice of decoder for a file open by vorbisfile (`library`), the
    // same for every user of Ogg Vorbis files: Taken with `pages` set when this
    // decoder reads the stream to exactly the library's length; Library with
    // `pages` empty, the library decoding it; Damaged, `pages` empty, when a
    // setup header is one the library would fault on: the file is refused.
    static OggPageOpen Choose(const char* path, const OggVorbis_File& library,
                              std::unique_ptr<OggPageDecoder>& pages);

    // How many streams Choose has given to this decoder since the program started.
    static uint64_t Takes();

private:
    struct State;
    std::unique_ptr<State> state_;
    int64_t length_ = 0;
    int channels_ = 0;
};
