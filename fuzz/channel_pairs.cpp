// Stereo pairs taken out of a multichannel decoder's output: the format the
// decoder reports (channel count, bits), the bytes it fills and the count it
// claims to have read all come from the input.

#include <cstring>
#include <vector>

#include "engine/audio/play/channel_pairs.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_channel_pairs {

namespace {

class InputDecoder : public IMultichannelDecoder {
public:
    InputDecoder(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool GetFormat(int32_t* channels, int32_t* bits) override {
        if (size_ < 2) return false;
        *channels = data_[0];
        *bits = data_[1];
        return true;
    }
    int32_t Read(uint8_t* buffer, int64_t, int32_t bytes, int32_t* read) override {
        const size_t header = 8;
        const size_t have = size_ > header ? size_ - header : 0;
        const size_t n = std::min(have, static_cast<size_t>(bytes));
        if (n > 0) std::memcpy(buffer, data_ + header, n);
        // The claimed count may exceed what was filled or asked for.
        int32_t claimed = static_cast<int32_t>(n);
        if (size_ >= 8) std::memcpy(&claimed, data_ + 4, 4);
        *read = claimed;
        return n > 0 ? 0 : 1;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    ResetSixChannelBuffer();
    InputDecoder decoder(data, size);
    const int32_t selector = size > 2 ? data[2] % 5 : 1;
    const int32_t bytes = size > 3 ? (data[3] % 64) * 4 : 16;
    std::vector<uint8_t> out(static_cast<size_t>(bytes));
    ReadChannelPair(&decoder, out.data(), 0, bytes, selector, true);
    ReadChannelPair(&decoder, out.data(), 0, bytes, (selector + 1) % 4, false);
    ResetSixChannelBuffer();
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    for (uint8_t channels : {uint8_t{6}, uint8_t{2}, uint8_t{5}}) {
        std::string seed = {static_cast<char>(channels), 16, 2, 8};
        const int32_t filled = channels * 2 * 16;
        seed.append(reinterpret_cast<const char*>(&filled), 4);
        for (int32_t i = 0; i < filled; ++i) seed += static_cast<char>(i * 7);
        seeds.push_back(seed);
    }
    return seeds;
}

}  // namespace fuzz_channel_pairs

VIDCRAFT_FUZZ_TARGET(channel_pairs)
