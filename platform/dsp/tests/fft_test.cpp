/*
 * Checks the real and complex transforms against a slow double-precision DFT for lengths up to
 * 256, then by round trip over the whole supported range. Transforms run in place on aligned
 * buffers: a real one needs n + 2 floats, because its n samples become n/2 + 1 complex bins, and a
 * complex one needs 2n. The forward direction is unscaled and the inverse divides by n, which the
 * expected values here rely on. Further tests cover convolution through spectra, refused arguments
 * and the buffer allocator.
 */
#include "platform/dsp/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "platform/dsp/tests/dsp_test_support.h"

namespace {

using Cd = std::complex<double>;

// Owns one aligned buffer for the length of a test.
struct FftBuffer {
    explicit FftBuffer(size_t floats) : data(plat::AllocDspBuffer(floats)), size(floats) {}
    ~FftBuffer() { plat::FreeDspBuffer(data); }
    // A copy would free the same buffer twice. An ASSERT_ that fails returns from the test early,
    // and the destructor still frees the buffer.
    FftBuffer(const FftBuffer&) = delete;
    FftBuffer& operator=(const FftBuffer&) = delete;
    float* data;
    size_t size;
};

// The plain transform: sign -1 forward, +1 backward, no scaling.
std::vector<Cd> NaiveDft(const std::vector<Cd>& x, int sign) {
    const size_t n = x.size();
    std::vector<Cd> y(n);
    for (size_t k = 0; k < n; ++k) {
        Cd sum = 0;
        for (size_t t = 0; t < n; ++t) {
            // Whole turns don't change the value, so k * t is reduced modulo n to keep the angle
            // below one turn and its rounding error small: for n = 8, k = 5, t = 7 the product 35
            // becomes 3.
            double angle = sign * 2.0 * M_PI * static_cast<double>((k * t) % n) / static_cast<double>(n);
            sum += x[t] * Cd(std::cos(angle), std::sin(angle));
        }
        y[k] = sum;
    }
    return y;
}

// Single precision: errors grow about with log2(n); the values are O(1) in and
// up to O(n) out, so compare relative to the largest magnitude.
double FftTolerance(int n) { return 1e-5 * std::log2(n) * std::max(1, n / 16); }

// NaiveDft costs n * n steps, so only short lengths are compared with it.
constexpr int kSmallLengths[] = {4, 8, 16, 32, 64, 128, 256};

TEST(RealFft, ForwardGivesTheDftInThePackedLayout) {
    for (int n : kSmallLengths) {
        SCOPED_TRACE(n);
        auto samples = dsp_test::RandomFloats(n, 10 + n);
        FftBuffer buf(n + 2);
        std::copy(samples.begin(), samples.end(), buf.data);
        ASSERT_EQ(plat::ForwardRealFft(buf.data, n), plat::DspResult::kOk);

        std::vector<Cd> x(samples.begin(), samples.end());
        auto expected = NaiveDft(x, -1);
        for (int k = 0; k <= n / 2; ++k) {
            EXPECT_NEAR(buf.data[2 * k], expected[k].real(), FftTolerance(n)) << "bin " << k;
            EXPECT_NEAR(buf.data[2 * k + 1], expected[k].imag(), FftTolerance(n)) << "bin " << k;
        }
        // Bins 0 and n/2 of a real signal have no imaginary part, and here the zeros must be
        // exact, with no tolerance.
        EXPECT_EQ(buf.data[1], 0.0f);
        EXPECT_EQ(buf.data[n + 1], 0.0f);
    }
}

TEST(RealFft, InverseOfAPackedSpectrumIsTheScaledInverseDft) {
    for (int n : kSmallLengths) {
        SCOPED_TRACE(n);
        // A conjugate-symmetric spectrum from its bins 0 .. n/2 (real ends).
        auto values = dsp_test::RandomFloats(n + 2, 20 + n);
        values[1] = 0.0f;
        values[n + 1] = 0.0f;
        std::vector<Cd> spectrum(n);
        for (int k = 0; k <= n / 2; ++k) {
            spectrum[k] = Cd(values[2 * k], values[2 * k + 1]);
            // The upper half mirrors the lower: for n = 8, bins 1 to 3 fill 7 to 5. Bin 0 is left
            // out because n - 0 is past the end, and bin n/2 because it is its own mirror.
            if (k > 0 && k < n / 2) spectrum[n - k] = std::conj(spectrum[k]);
        }
        auto expected = NaiveDft(spectrum, +1);

        FftBuffer buf(n + 2);
        std::copy(values.begin(), values.end(), buf.data);
        ASSERT_EQ(plat::InverseCcsFft(buf.data, n), plat::DspResult::kOk);
        for (int t = 0; t < n; ++t) {
            // The naive sum is unscaled, so it is divided by n here; that also keeps the samples
            // small enough for one fixed tolerance.
            EXPECT_NEAR(buf.data[t], expected[t].real() / n, 1e-5) << "sample " << t;
        }
    }
}

TEST(ComplexFft, BothDirectionsGiveTheDft) {
    for (int n : kSmallLengths) {
        SCOPED_TRACE(n);
        auto values = dsp_test::RandomFloats(2 * n, 30 + n);
        std::vector<Cd> x(n);
        for (int i = 0; i < n; ++i) x[i] = Cd(values[2 * i], values[2 * i + 1]);

        FftBuffer buf(2 * n);
        std::copy(values.begin(), values.end(), buf.data);
        ASSERT_EQ(plat::ForwardComplexFft(buf.data, n), plat::DspResult::kOk);
        auto forward = NaiveDft(x, -1);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(buf.data[2 * k], forward[k].real(), FftTolerance(n));
            EXPECT_NEAR(buf.data[2 * k + 1], forward[k].imag(), FftTolerance(n));
        }

        // The forward transform overwrote the buffer, so the original values are loaded again and
        // the inverse is judged alone.
        std::copy(values.begin(), values.end(), buf.data);
        ASSERT_EQ(plat::InverseComplexFft(buf.data, n), plat::DspResult::kOk);
        auto backward = NaiveDft(x, +1);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(buf.data[2 * k], backward[k].real() / n, 1e-5);
            EXPECT_NEAR(buf.data[2 * k + 1], backward[k].imag() / n, 1e-5);
        }
    }
}

// Every supported length, both kinds: the inverse gives the input back at the
// same scale (callers apply no 1/N of their own).
TEST(Fft, InverseAfterForwardGivesTheInputBackForEveryLength) {
    for (int n = plat::kMinFftLength; n <= plat::kMaxFftLength; n *= 2) {
        SCOPED_TRACE(n);
        auto samples = dsp_test::RandomFloats(2 * n, 40 + n);
        FftBuffer real(n + 2);
        std::copy(samples.begin(), samples.begin() + n, real.data);
        ASSERT_EQ(plat::ForwardRealFft(real.data, n), plat::DspResult::kOk);
        ASSERT_EQ(plat::InverseCcsFft(real.data, n), plat::DspResult::kOk);
        double worst = 0;
        // Only the largest error is kept, giving one check per kind and length instead of one per
        // sample.
        for (int i = 0; i < n; ++i) worst = std::max(worst, double(std::fabs(real.data[i] - samples[i])));
        EXPECT_LT(worst, 1e-5) << "real";

        FftBuffer complex(2 * n);
        std::copy(samples.begin(), samples.end(), complex.data);
        ASSERT_EQ(plat::ForwardComplexFft(complex.data, n), plat::DspResult::kOk);
        ASSERT_EQ(plat::InverseComplexFft(complex.data, n), plat::DspResult::kOk);
        worst = 0;
        for (int i = 0; i < 2 * n; ++i) worst = std::max(worst, double(std::fabs(complex.data[i] - samples[i])));
        EXPECT_LT(worst, 1e-5) << "complex";
    }
}

// How the filters use it: spectra multiplied bin by bin in the packed layout
// and brought back give the circular convolution, unscaled.
TEST(RealFft, ProductOfPackedSpectraIsTheCircularConvolution) {
    constexpr int n = 64;
    auto x = dsp_test::RandomFloats(n, 1);
    std::vector<float> h = {0.5f, -0.25f, 0.125f, 1.0f};
    FftBuffer a(n + 2), b(n + 2);
    std::copy(x.begin(), x.end(), a.data);
    // Only four of the floats are written; the rest are the zeros AllocDspBuffer gives, so h is
    // padded to n.
    std::copy(h.begin(), h.end(), b.data);
    ASSERT_EQ(plat::ForwardRealFft(a.data, n), plat::DspResult::kOk);
    ASSERT_EQ(plat::ForwardRealFft(b.data, n), plat::DspResult::kOk);
    for (int k = 0; k <= n / 2; ++k) {
        std::complex<float> p = std::complex<float>(a.data[2 * k], a.data[2 * k + 1]) *
                                std::complex<float>(b.data[2 * k], b.data[2 * k + 1]);
        a.data[2 * k] = p.real();
        a.data[2 * k + 1] = p.imag();
    }
    ASSERT_EQ(plat::InverseCcsFft(a.data, n), plat::DspResult::kOk);
    for (int t = 0; t < n; ++t) {
        double expected = 0;
        // Indices wrap round: for t = 0 and k = 3, (0 - 3 + 64) % 64 = 61. Adding n first keeps
        // the left side of % from going negative.
        for (size_t k = 0; k < h.size(); ++k) expected += h[k] * x[(t - static_cast<int>(k) + n) % n];
        EXPECT_NEAR(a.data[t], expected, 1e-5) << "sample " << t;
    }
}

TEST(Fft, RefusesBadLengthsAndBuffersWithoutTouchingThem) {
    EXPECT_EQ(plat::FftOrderOfLength(4), 2);
    EXPECT_EQ(plat::FftOrderOfLength(2048), 11);
    EXPECT_EQ(plat::FftOrderOfLength(131072), 17);
    // Large enough for a complex transform of 262144, the longest refused length, with room for
    // the shifted pointers below.
    FftBuffer buf(2 * 262144 + 16);
    std::fill(buf.data, buf.data + buf.size, 7.0f);
    // Covers negative and zero, powers of two below and above the supported range, and lengths
    // that aren't powers of two.
    for (int n : {-4, 0, 1, 2, 3, 6, 1000, 1448, 262144}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(plat::FftOrderOfLength(n), -1);
        EXPECT_EQ(plat::ForwardRealFft(buf.data, n), plat::DspResult::kUnsupportedSize);
        EXPECT_EQ(plat::InverseCcsFft(buf.data, n), plat::DspResult::kUnsupportedSize);
        EXPECT_EQ(plat::ForwardComplexFft(buf.data, n), plat::DspResult::kUnsupportedSize);
        EXPECT_EQ(plat::InverseComplexFft(buf.data, n), plat::DspResult::kUnsupportedSize);
        EXPECT_EQ(plat::PrepareRealFft(n), plat::DspResult::kUnsupportedSize);
        EXPECT_EQ(plat::PrepareComplexFft(n), plat::DspResult::kUnsupportedSize);
    }
    EXPECT_EQ(plat::ForwardRealFft(nullptr, 64), plat::DspResult::kNullBuffer);
    EXPECT_EQ(plat::InverseCcsFft(nullptr, 64), plat::DspResult::kNullBuffer);
    EXPECT_EQ(plat::ForwardComplexFft(nullptr, 64), plat::DspResult::kNullBuffer);
    EXPECT_EQ(plat::InverseComplexFft(nullptr, 64), plat::DspResult::kNullBuffer);
    // Length 64 is valid, so only the address can be refused. The shifts are 4, 16 and 32 bytes
    // from an aligned start, so even 32-byte alignment isn't enough.
    for (float* shifted : {buf.data + 1, buf.data + 4, buf.data + 8}) {
        EXPECT_EQ(plat::ForwardRealFft(shifted, 64), plat::DspResult::kUnalignedBuffer);
        EXPECT_EQ(plat::InverseCcsFft(shifted, 64), plat::DspResult::kUnalignedBuffer);
        EXPECT_EQ(plat::ForwardComplexFft(shifted, 64), plat::DspResult::kUnalignedBuffer);
        EXPECT_EQ(plat::InverseComplexFft(shifted, 64), plat::DspResult::kUnalignedBuffer);
    }
    // One fill and one final scan cover the refused calls above; ASSERT_EQ stops at the first
    // changed float.
    for (size_t i = 0; i < buf.size; ++i) ASSERT_EQ(buf.data[i], 7.0f) << i;
    EXPECT_STREQ(plat::DspResultText(plat::DspResult::kUnalignedBuffer), "unaligned buffer");
}

TEST(DspBuffer, IsAlignedZeroedAndRefusesZero) {
    FftBuffer buf(3);
    ASSERT_NE(buf.data, nullptr);
    EXPECT_TRUE(plat::IsDspAligned(buf.data));
    EXPECT_EQ(buf.data[0] + buf.data[1] + buf.data[2], 0.0f);
    EXPECT_EQ(plat::AllocDspBuffer(0), nullptr);
    // The byte count would be four times this, more than size_t can hold, so the request must fail
    // and not wrap to a smaller size.
    EXPECT_EQ(plat::AllocDspBuffer(SIZE_MAX / 2), nullptr);
}

}  // namespace
