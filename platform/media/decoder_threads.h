#pragma once
// The frame threads of the video decoders open at one time share one budget:
// the cores this process may run on (its affinity mask). A decoder that asks
// for FFmpeg's choice of threads gets the cores no open decoder holds yet,
// at least two where the budget has two (one: no frame threads, it decodes
// on its caller's thread), so three streams decoded side by side on three
// cores run on seven threads (3 + 2 + 2) instead of four each, and none of
// them decodes on its reader's thread alone. The share goes back when the
// decoder closes.

namespace plat::media {

class DecoderThreadShare {
public:
    DecoderThreadShare() = default;
    DecoderThreadShare(DecoderThreadShare&& other) noexcept;
    DecoderThreadShare& operator=(DecoderThreadShare&& other) noexcept;
    DecoderThreadShare(const DecoderThreadShare&) = delete;
    DecoderThreadShare& operator=(const DecoderThreadShare&) = delete;
    ~DecoderThreadShare() { Return(); }

    // Takes this decoder's threads from the budget (after returning any held).
    int Take();
    // Gives them back; nothing when none are held.
    void Return();
    int Threads() const { return threads_; }

private:
    int threads_ = 0;
};

// Threads the open decoders hold now, and the whole budget.
int LentDecoderThreads();
int DecoderThreadBudget();

}  // namespace plat::media
