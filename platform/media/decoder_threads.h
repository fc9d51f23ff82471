#pragma once
// The frame threads of the video decoders open at one time share one budget:
// the cores this process may run on (its affinity mask). A decoder that asks
// for FFmpeg's choice of threads gets a fair share of that budget: the budget
// split evenly (rounded up) among the decoders that stream, itself counted,
// at least two threads where the budget has two (one: no frame threads, it
// decodes on its caller's thread), so that a stream can decode its next
// picture while its reader converts the last one.
//
// A decoder opens with the share for the decoders open then, and streams
// once it has decoded a few pictures in a row since its last seek; from then
// on its share is the one for the decoders that stream. One opened and left
// (a reader that gave a picture or two while another reader of its file does
// the rest) does not count against the others. A decoder's thread count is
// fixed while it is open, so the first of three streams started together
// opens alone with the whole budget; when the others start streaming it
// reopens with its new share (at a seek, or near the start of its stream,
// where it seeks back to the picture it stopped at): three streams on three
// cores then decode on six threads (2 + 2 + 2) instead of seven (3 + 2 + 2).
// The share goes back when the decoder closes.

#include <atomic>

namespace plat::media {

class DecoderThreadShare {
public:
    DecoderThreadShare() = default;
    DecoderThreadShare(DecoderThreadShare&& other) noexcept;
    DecoderThreadShare& operator=(DecoderThreadShare&& other) noexcept;
    DecoderThreadShare(const DecoderThreadShare&) = delete;
    DecoderThreadShare& operator=(const DecoderThreadShare&) = delete;
    ~DecoderThreadShare() { Return(); }

    // Takes this decoder's threads from the budget (after returning any held):
    // the fair share among the decoders open now, this one counted.
    int Take();
    // Gives them back and stops streaming; nothing when none are held.
    void Return();
    int Threads() const { return threads_; }
    // Counts this decoder among the streaming ones or no longer (a seek);
    // nothing when it holds no threads.
    void SetStreaming(bool streaming);
    bool Streaming() const { return streaming_; }
    // The share this decoder would be given now (0 when it holds none).
    int FairShare() const;
    // Whether the number of streaming decoders has changed since this decoder
    // last took or matched its share and its fair share now differs from
    // Threads(). One atomic load while nothing changed.
    bool ShareChanged();
    // Holds `threads` instead of the threads held now (a decoder reopened
    // with its fair share); nothing when none are held.
    void Resize(int threads);

private:
    int threads_ = 0;
    bool streaming_ = false;
    unsigned seen_ = 0;  // the budget's change count when the share was last matched
};

// The share of a budget of `budget` threads for each of `streams` decoders.
int FairDecoderThreads(int budget, int streams);

// Threads the open decoders hold now, how many decoders hold them, how many
// of those stream, and the whole budget.
int LentDecoderThreads();
int DecodersHoldingThreads();
int StreamingDecoders();
int DecoderThreadBudget();

}  // namespace plat::media
