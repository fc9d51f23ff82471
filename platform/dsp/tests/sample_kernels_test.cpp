/*
 * Checks the sample conversions and the mirrored frame swap against plain scalar code, with exact
 * equality. ForEachSampleInstructionSet runs the same checks once per instruction set, passing its
 * name for failure messages. Sizes and offsets are varied to hit whole vectors, leftovers and
 * unaligned starts, and a guard value after the output shows writes past the end. The two scalar
 * references differ for values far above full scale.
 */
#include "platform/dsp/sample_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// The scalar form the kernels promise.
int16_t ReferenceShort(float x, const float* noise, float scale, float step) {
  float v = x * scale;
  if (noise != nullptr) v = (v + *noise) * step;
  // A NaN fails the comparison and so becomes -32768; writing the test the other way round would
  // let it past this line.
  v = v > -32768.0f ? v : -32768.0f;
  v = v < 32767.0f ? v : 32767.0f;
  // In the default rounding mode halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both
  // give 2. Clipping came first, so the cast can't overflow.
  return static_cast<int16_t>(std::nearbyint(v));
}

// Full-scale values, halves, values past full scale, NaN and infinities, random values.
std::vector<float> Samples(size_t count) {
  std::vector<float> in(count);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> spread(-1.3f, 1.3f);
  const float specials[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f / 32767.99609375f, 1.5f / 32767.99609375f,
                            2.5f / 32767.99609375f, -2.5f / 32767.99609375f, 7.0f, -7.0f,
                            std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()};
  for (size_t i = 0; i < count; ++i) in[i] = i < std::size(specials) ? specials[i] : spread(random);
  return in;
}

TEST(SampleKernels, EveryInstructionSetGivesTheScalarFormAtEverySizeAndOffset) {
  constexpr float kScale = 32767.99609375f;
  const std::vector<float> in = Samples(1000);
  std::vector<float> noise(1000);
  // Whole numbers from -255 to 255. They are added before the step of 1/256, so they shift the
  // unrounded value by less than one output unit; 8388607 / 256 = 32767.99609375, so both paths
  // have the same overall gain.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<float>(static_cast<int>(i * 7919 % 511) - 255);
  int sets = 0;
  plat::dsp::ForEachSampleInstructionSet([&](const char* name) {
    ++sets;
    for (size_t offset : {0u, 1u, 3u}) {
      for (size_t count : {0u, 1u, 7u, 15u, 16u, 17u, 33u, 64u, 997u - 3u}) {
        std::vector<int16_t> out(count + 1, 0x5A5A);
        plat::dsp::FloatToInt16Row(out.data(), in.data() + offset, count, kScale);
        std::vector<int16_t> dithered(count + 1, 0x5A5A);
        plat::dsp::FloatToInt16DitherRow(dithered.data(), in.data() + offset, noise.data() + offset, count,
                                         8388607.0f, 1.0f / 256.0f);
        for (size_t i = 0; i < count; ++i) {
          ASSERT_EQ(out[i], ReferenceShort(in[offset + i], nullptr, kScale, 1.0f))
              << name << " offset " << offset << " count " << count << " at " << i;
          ASSERT_EQ(dithered[i], ReferenceShort(in[offset + i], &noise[offset + i], 8388607.0f, 1.0f / 256.0f))
              << name << " dithered, offset " << offset << " count " << count << " at " << i;
        }
        EXPECT_EQ(out[count], 0x5A5A) << name << ": wrote past the end";
        EXPECT_EQ(dithered[count], 0x5A5A) << name << ": wrote past the end";
      }
    }
  });
  // Without this, the test would pass if the callback never ran.
  EXPECT_GE(sets, 1);
}

// What a decoder's own 16-bit output makes of a sample: a product of 2^31 or more (and
// NaN) is the lowest value, since the 32-bit conversion overflows before the clip.
int16_t ReferenceDecoderShort(float x) {
  const double v = static_cast<double>(x * 32768.0f);
  // 65535.99 scales to just under 2^31 and clips to 32767, while 65536 reaches 2^31 and becomes
  // -32768. NaN fails the range test and takes the same path.
  const int64_t i = v >= -2147483648.0 && v < 2147483648.0 ? static_cast<int64_t>(std::nearbyint(v)) : INT32_MIN;
  return static_cast<int16_t>(std::clamp<int64_t>(i, -32768, 32767));
}

TEST(SampleKernels, InterleavingGivesTheDecodersOwnSamplesForEveryChannelCount) {
  std::vector<float> in = Samples(1000);
  // Past what 32 bits hold, either side, and the halves about full scale.
  const float edges[] = {65536.0f, 65535.99f, -65536.0f, -65537.0f, 1e30f, -1e30f, 32767.5f / 32768.0f,
                         32766.5f / 32768.0f, -32768.5f / 32768.0f, -32767.5f / 32768.0f};
  // Slots 500 to 509 are read by the fourth plane of the six-channel case, which starts at 486 to
  // 490, once there are 31 frames or more; moving either could lose these values.
  for (size_t i = 0; i < std::size(edges); ++i) in[500 + i] = edges[i];
  int sets = 0;
  plat::dsp::ForEachSampleInstructionSet([&](const char* name) {
    ++sets;
    for (size_t channels : {1u, 2u, 3u, 6u}) {
      for (size_t frames : {0u, 1u, 7u, 8u, 9u, 31u, 64u, 157u}) {
        // The planes start at odd places in the samples, so every special value meets every lane.
        std::vector<const float*> planes;
        for (size_t c = 0; c < channels; ++c) planes.push_back(in.data() + 3 + c * 161 + frames % 5);
        std::vector<int16_t> out(channels * frames + 1, 0x5A5A);
        plat::dsp::InterleaveToInt16(out.data(), planes.data(), channels, frames);
        for (size_t k = 0; k < frames; ++k)
          for (size_t c = 0; c < channels; ++c)
            ASSERT_EQ(out[k * channels + c], ReferenceDecoderShort(planes[c][k]))
                << name << ", " << channels << " channels, " << frames << " frames, frame " << k << " channel " << c;
        EXPECT_EQ(out.back(), 0x5A5A) << name << ": wrote past the end";
      }
    }
  });
  EXPECT_GE(sets, 1);
}

TEST(SampleKernels, ConvertsInPlace) {
  const std::vector<float> in = Samples(301);
  std::vector<float> buffer = in;
  // Output k takes bytes 2k and 2k + 1 while input k starts at byte 4k, so writes stay behind
  // reads as long as a group is loaded before its results are stored.
  plat::dsp::FloatToInt16Row(reinterpret_cast<int16_t*>(buffer.data()), buffer.data(), buffer.size(), 32767.99609375f);
  std::vector<int16_t> out(in.size());
  std::memcpy(out.data(), buffer.data(), out.size() * sizeof(int16_t));
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], ReferenceShort(in[i], nullptr, 32767.99609375f, 1.0f)) << i;
}

}  // namespace

// Frame k of the front run trades places with frame k counted back from the last frame of
// the back run; the bytes around both runs and between them stay as they were.
TEST(SampleKernels, MirroredFrameSwapIsTheScalarSwapAtEverySizeAndAlignment) {
  std::vector<uint8_t> start(3 * 1024 + 64);
  // 131 is odd, so any 256 bytes in a row all differ and a misplaced byte shows up.
  for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>(i * 131 + 7);
  plat::dsp::ForEachSampleInstructionSet([&](const char* name) {
    for (size_t frameBytes : {1u, 2u, 4u, 8u, 3u, 6u}) {
      for (size_t frames : {0u, 1u, 2u, 7u, 31u, 32u, 33u, 65u, 100u}) {
        for (size_t offset : {0u, 1u, 2u, 5u}) {
          for (size_t gap : {0u, 3u}) {
            std::vector<uint8_t> got = start;
            uint8_t* front = got.data() + offset;
            // For 2 frames, gap 3 and 4-byte frames this is front + 24: frames 0 and 1 trade with
            // 6 and 5.
            uint8_t* backLast = front + (2 * frames + gap - 1) * frameBytes;
            // With no frames and no gap, the last frame would lie before front.
            if (frames == 0) backLast = front;
            std::vector<uint8_t> want = start;
            for (size_t k = 0; k < frames; ++k) {
              // Bytes keep their order inside a frame; only frames are mirrored.
              for (size_t i = 0; i < frameBytes; ++i)
                std::swap(want[offset + k * frameBytes + i],
                          want[static_cast<size_t>(backLast - got.data()) - k * frameBytes + i]);
            }
            plat::dsp::SwapMirroredFrames(front, backLast, frames, frameBytes);
            ASSERT_EQ(got, want) << name << " frame " << frameBytes << " frames " << frames << " offset " << offset
                                 << " gap " << gap;
          }
        }
      }
    }
  });
}
