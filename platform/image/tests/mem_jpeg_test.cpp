// JPEG in memory: bitmaps and YUV layouts through a reused context, a
// reserved prefix, bigger bitmaps than the picture, and damaged input.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/trace.h"
#include "platform/image/jpeg.h"
#include "platform/image/mem_jpeg.h"
#include "platform/image/tests/image_fixtures.h"

namespace mem_jpeg_test {

using namespace vidcraft::image;

// Trace text gathered by Keep. The sink is a plain function with no context argument, so the text
// has to live at namespace scope; a test that reads it clears it before each call it measures.
std::string g_lines;
void Keep(const char* line) { g_lines += line; }

constexpr uint32_t kYV12 = MemJpegFourCC('Y', 'V', '1', '2');
constexpr uint32_t kI420 = MemJpegFourCC('I', '4', '2', '0');
constexpr uint32_t kYUY2 = MemJpegFourCC('Y', 'U', 'Y', '2');

// Fields not set here stay zero through header{}, including size_image. The height is signed: a
// negative h describes a top-down bitmap, as the round-trip test does with -576.
MemJpegDibHeader Header(int w, int h, uint16_t bits, uint32_t compression) {
  MemJpegDibHeader header{};
  header.size = 40;
  header.width = w;
  header.height = h;
  header.planes = 1;
  header.bit_count = bits;
  header.compression = compression;
  return header;
}

// A bitmap (header and pixels in one block) of a smooth picture.
std::vector<uint8_t> GradientDib(int w, int h) {
  const Picture p = fixtures::Gradient(w, h);
  MemJpegDibHeader header = Header(w, h, 24, 0);
  header.size_image = static_cast<uint32_t>(p.pixels.size());
  // The block begins as zero bytes of exactly the header's size, so the appended pixels follow
  // directly. Tests find them at data() + 40, which holds only while sizeof header equals the 40
  // written into header.size.
  std::vector<uint8_t> dib(sizeof header);
  std::memcpy(dib.data(), &header, sizeof header);
  dib.insert(dib.end(), p.pixels.begin(), p.pixels.end());
  return dib;
}

// Quality is fixed at 95 so that only the sampling differs between callers. A failed encode is
// recorded with EXPECT, since ASSERT cannot be used in a function that returns a value, and the
// caller still gets the vector.
std::vector<uint8_t> Encode(const Picture& p, ChromaSampling sampling) {
  std::vector<uint8_t> out;
  JpegSaveOptions options;
  options.quality = 95;
  options.sampling = sampling;
  EXPECT_EQ(Status::Ok, EncodeJpeg(p, options, out));
  return out;
}

// Smooth planes: Y a ramp, U and V ramps of their own, top row first.
std::vector<uint8_t> SmoothYuv(int w, int h, bool planar) {
  // Planar output takes w*h + 2*(w/2)*(h/2) bytes, packed output w*h*2. The luma ramp stays within
  // 30 to 209: at w = 720 the last column gives 30 + 719*180/720 = 209, so the casts never wrap.
  std::vector<uint8_t> out;
  if (planar) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.push_back(static_cast<uint8_t>(30 + x * 180 / w));
    // Both chroma planes are halved in each direction, yet the divisors are the full h and w. U
    // therefore covers only half its slope: for h = 576 the last row is 60 + 287*100/576 = 109.
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w / 2; ++x) out.push_back(static_cast<uint8_t>(60 + y * 100 / h));  // U
    for (int y = 0; y < h / 2; ++y)
      for (int x = 0; x < w / 2; ++x) out.push_back(static_cast<uint8_t>(200 - x * 100 / w));  // V
  } else {
    // Each step writes one Y U Y V group for two pixels, so w must be even; an odd w would add a
    // sample beyond the row. Chroma has a value for every row, which is why odd heights work here.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; x += 2) {
        out.push_back(static_cast<uint8_t>(30 + x * 180 / w));
        out.push_back(static_cast<uint8_t>(60 + y * 100 / h));
        out.push_back(static_cast<uint8_t>(30 + (x + 1) * 180 / w));
        out.push_back(static_cast<uint8_t>(200 - x * 100 / w));
      }
  }
  return out;
}

// The bytes are promoted to int before the subtraction, so a negative difference is kept and not
// wrapped. n must be above zero, or the division yields NaN.
double MeanDiff(const uint8_t* a, const uint8_t* b, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += std::abs(a[i] - b[i]);
  return sum / static_cast<double>(n);
}

// Used where every sample has to be close; MeanDiff serves pictures in which a few samples may
// legitimately be far off.
int MaxDiff(const uint8_t* a, const uint8_t* b, size_t n) {
  int worst = 0;
  for (size_t i = 0; i < n; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// Gives each test its own context. The buffers that the encode and decode calls hand out are
// reused through that context, so tests never free them and copy whatever they need after a later
// call.
class MemJpeg : public ::testing::Test {
protected:
  // A fatal failure here makes gtest skip the test body, so the tests can use ctx_ without
  // checking it.
  void SetUp() override { ASSERT_TRUE(CreateMemJpegContext(&ctx_)); }
  // Destroying must also null the caller's pointer. The trace sink is process-wide and is removed
  // here so that it does not stay installed for the next test, even when an assertion ended this
  // one early.
  void TearDown() override {
    DestroyMemJpegContext(&ctx_);
    EXPECT_EQ(nullptr, ctx_);
    plat::SetPlatformTraceSink(nullptr);
  }
  MemJpegContext* ctx_ = nullptr;
};

TEST_F(MemJpeg, BgrRoundTripKeepsRowOrderAndPrefix) {
  const std::vector<uint8_t> dib = GradientDib(720, 576);
  const auto* header = reinterpret_cast<const MemJpegDibHeader*>(dib.data());
  // A new context has seen no picture yet and reports -1; a decode replaces this with the layout
  // that matches the stream's chroma sampling.
  EXPECT_EQ(-1, ctx_->nativeFourCC);
  uint8_t* out = nullptr;
  // The length works in both directions: on entry it is the number of bytes to leave free at the
  // front, on return the size of the JPEG without them. The stream thus starts at out[16] and its
  // end marker FF D9 sits at out[16 + length - 2].
  size_t length = 16;
  ASSERT_EQ(1, CopyDibToJpegBuff(ctx_, &out, &length, header, dib.data() + 40, 95));
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(0xFF, out[16]);
  EXPECT_EQ(0xD8, out[17]);
  EXPECT_EQ(0xFF, out[16 + length - 2]);
  EXPECT_EQ(0xD9, out[16 + length - 1]);
  // The prefix is the caller's: a second encode leaves what was put there.
  std::memcpy(out, "sixteen byte hdr", 16);
  // A fresh 16 is needed because the first call overwrote length with the JPEG size.
  size_t again = 16;
  uint8_t* const first = out;
  ASSERT_EQ(1, CopyDibToJpegBuff(ctx_, &out, &again, header, dib.data() + 40, 95));
  EXPECT_EQ(first, out);  // the same buffer for the next frame
  EXPECT_EQ(0, std::memcmp(out, "sixteen byte hdr", 16));
  EXPECT_EQ(length, again);

  // Copied out because the top-down encode below writes into the same context's buffer, and its
  // result is compared with these bytes.
  const std::vector<uint8_t> jpeg(out + 16, out + 16 + length);
  MemJpegDibHeader* decoded = nullptr;
  // Compression 0 asks for 24-bit colour, and a width and height of 0 take the picture's own size.
  // The expected size_image is 720 * 576 * 3 = 1244160.
  ASSERT_EQ(1, CopyJpegBuffToDib(ctx_, jpeg.data(), jpeg.size(), &decoded, 0, 0, 0));
  ASSERT_NE(nullptr, decoded);
  EXPECT_EQ(720, decoded->width);
  EXPECT_EQ(576, decoded->height);
  EXPECT_EQ(24, decoded->bit_count);
  EXPECT_EQ(0u, decoded->compression);
  EXPECT_EQ(1244160u, decoded->size_image);
  EXPECT_EQ(static_cast<int32_t>(kYV12), ctx_->nativeFourCC);
  const uint8_t* pixels = reinterpret_cast<const uint8_t*>(decoded) + 40;
  // Rows in the same order (the fixture's colour wraps, so only the mean is small).
  EXPECT_LE(MeanDiff(pixels, dib.data() + 40, decoded->size_image), 2.0);

  // A top-down source (negative height) gives the same picture.
  std::vector<uint8_t> flipped(dib.size() - 40);
  const size_t row = 720 * 3;
  // Row y of the flipped copy is row 575 - y of the original, so row 0 receives the last stored
  // row. Together with the negative height this describes the same picture.
  for (size_t y = 0; y < 576; ++y) std::memcpy(&flipped[y * row], &dib[40 + (575 - y) * row], row);
  MemJpegDibHeader topDown = *header;
  topDown.height = -576;
  // No prefix this time, so the stream starts at out[0] and can be compared byte for byte with the
  // earlier one.
  length = 0;
  ASSERT_EQ(1, CopyDibToJpegBuff(ctx_, &out, &length, &topDown, flipped.data(), 95));
  EXPECT_EQ(jpeg, std::vector<uint8_t>(out, out + length));
}

TEST_F(MemJpeg, PlanarLayoutsFromA420Picture) {
  const std::vector<uint8_t> planes = SmoothYuv(720, 576, true);
  const MemJpegDibHeader source = Header(720, 576, 12, kI420);
  uint8_t* out = nullptr;
  size_t length = 0;
  ASSERT_EQ(1, CopyDibToJpegBuff(ctx_, &out, &length, &source, planes.data(), 90));
  const std::vector<uint8_t> jpeg(out, out + length);

  // The pointer starts as a non-null dummy so that the check below proves the refused call cleared
  // it.
  MemJpegDibHeader* dib = reinterpret_cast<MemJpegDibHeader*>(1);
  EXPECT_EQ(0, CopyJpegBuffToDib(ctx_, jpeg.data(), jpeg.size(), &dib, kYUY2, 0, 0));
  EXPECT_EQ(nullptr, dib);
  // The native layout is reported even though the request was refused, so a caller can read it and
  // ask again with a layout that fits.
  EXPECT_EQ(static_cast<int32_t>(kYV12), ctx_->nativeFourCC);

  // 414720 luma bytes and 103680 for each chroma plane, 622080 in total, or 12 bits per pixel.
  const size_t ySize = 720 * 576, cSize = 360 * 288;
  ASSERT_EQ(1, CopyJpegBuffToDib(ctx_, jpeg.data(), jpeg.size(), &dib, kI420, 0, 0));
  EXPECT_EQ(kI420, dib->compression);
  EXPECT_EQ(12, dib->bit_count);
  EXPECT_EQ(ySize + 2 * cSize, dib->size_image);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(dib) + 40;
  EXPECT_LE(MaxDiff(p, planes.data(), ySize + 2 * cSize), 4);
  // Kept as a copy because the next decode goes through the same context and may overwrite the
  // bitmap.
  const std::vector<uint8_t> i420(p, p + ySize + 2 * cSize);

  ASSERT_EQ(1, CopyJpegBuffToDib(ctx_, jpeg.data(), jpeg.size(), &dib, kYV12, 0, 0));
  p = reinterpret_cast<const uint8_t*>(dib) + 40;
  // YV12 and I420 hold the same samples and differ only in the order of the chroma planes, so the
  // comparison is exact: the plane right after Y here must equal the last plane of the I420 copy.
  EXPECT_EQ(0, std::memcmp(p, i420.data(), ySize));
  EXPECT_EQ(0, std::memcmp(p + ySize, i420.data() + ySize + cSize, cSize));  // V first
  EXPECT_EQ(0, std::memcmp(p + ySize + cSize, i420.data() + ySize, cSize));

  // Both orders encode the same picture.
  const MemJpegDibHeader yv12 = Header(720, 576, 12, kYV12);
  std::vector<uint8_t> swapped(p, p + ySize + 2 * cSize);
  ASSERT_EQ(1, CopyDibToJpegBuff(ctx_, &out, &length, &yv12, swapped.data(), 90));
  MemJpegDibHeader* back = nullptr;
  ASSERT_EQ(1, CopyJpegBuffToDib(ctx_, out, length, &back, kI420, 0, 0));
  EXPECT_LE(MaxDiff(reinterpret_cast<const uint8_t*>(back) + 40, i420.data(), i420.size()), 3);
}

// Sizes that are not whole blocks: the last band and column are padded.
TEST_F(MemJpeg, OddSizesRoundTripInEveryLayout) {
  struct Case {
    int w, h;
    uint32_t compression;
  };
  // None of these sizes fills whole 16-pixel blocks in both directions: 1080 is 67 * 16 + 8, 50 is
  // 3 * 16 + 2, and 722 x 9 leaves a remainder both ways. The planar cases keep even heights
  // because SmoothYuv halves the rows.
  for (const Case& c : {Case{1920, 1080, kYV12}, Case{50, 38, kI420}, Case{722, 9, kYUY2},
                        Case{1920, 1080, MemJpegFourCC('Y', 'U', 'N', 'V')}, Case{34, 30, kYUY2}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const bool planar = c.compression == kYV12 || c.compression == kI420;
    const std::vector<uint8_t> pixels = SmoothYuv(c.w, c.h, planar);
    const MemJpegDibHeader header = Header(c.w, c.h, planar ? 12 : 16, c.compression);
    uint8_t* out = nullptr;
    size_t length = 0;
    ASSERT_EQ(1, CopyDibToJpegBuff(ctx_, &out, &length, &header, pixels.data(), 95));
    MemJpegDibHeader* dib = nullptr;
    ASSERT_EQ(1, CopyJpegBuffToDib(ctx_, out, length, &dib, c.compression, 0, 0));
    // The reported layout follows the sampling and not the name requested: the YUNV case also
    // expects YUY2.
    EXPECT_EQ(static_cast<int32_t>(planar ? kYV12 : kYUY2), ctx_->nativeFourCC);
    EXPECT_EQ(c.w, dib->width);
    // Fatal on mismatch, since the comparison below reads pixels.size() bytes from both sides. For
    // 50 x 38 planar that is 1900 + 2 * 475 = 2850.
    ASSERT_EQ(pixels.size(), dib->size_image);
    EXPECT_LE(MaxDiff(reinterpret_cast<const uint8_t*>(dib) + 40, pixels.data(), pixels.size()), 6);
  }
}

TEST_F(MemJpeg, PackedRequestsDecodeAlike) {
  const std::vector<uint8_t> jpeg = Encode(fixtures::Gradient(64, 32), ChromaSampling::S422);
  MemJpegDibHeader* dib = nullptr;
  ASSERT_EQ(1, CopyJpegBuffToDib(ctx_, jpeg.data(), jpeg.size(), &dib, kYUY2, 0, 0));
  const std::vector<uint8_t> yuy2(reinterpret_cast<uint8_t*>(dib) + 40, reinterpret_cast<uint8_t*>(dib) + 40 + 64 * 32 * 2);
  EXPECT_EQ(16, dib->bit_count);
  // These codes are other names for the packed layout: the bytes must equal the YUY2 result, and
  // only the compression field carries the requested name.
  for (uint32_t fourcc : {MemJpegFourCC('V', '4', '2', '2'), MemJpegFourCC('Y', 'U', 'N', 'V')}) {
    ASSERT_EQ(1, CopyJpegBuffToDib(ctx_, jpeg.data(), jpeg.size(), &dib, fourcc, 0, 0));
    EXPECT_EQ(fourcc, dib->compression);
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<uint8_t*>(dib) + 40, yuy2.data(), yuy2.size()));
  }
  // Planar from a 4:2:2 picture is refused; the colour decode still works.
  EXPECT_EQ(0, CopyJpegBuffToDib(ctx_, jpeg.data(), jpeg.size(), &dib, kYV12, 0, 0));
  EXPECT_EQ(static_cast<int32_t>(kYUY2), ctx_->nativeFourCC);
  EXPECT_EQ(1, CopyJpegBuffToDib(ctx_, jpeg.data(), jpeg.size(), &dib, 0, 0, 0));
}

// A bitmap wider than the picture: the rest is black, not the last frame.
TEST_F(MemJpeg, LargerBitmapIsClearedAndReused) {
  Picture white;
  AllocatePicture(white, 800, 600, Layout::Bgr24, kDefaultMaxPixels);
  std::fill(white.pixels.begin(), white.pixels.end(), 255);
  const std::vector<uint8_t> whiteJpeg = Encode(white, ChromaSampling::S420);
  const std::vector<uint8_t> jpeg = Encode(fixtures::Gradient(720, 576), ChromaSampling::S420);
  MemJpegDibHeader* dib = nullptr;
  // This decode exists to leave white pixels in the context's buffer. The next bitmap has the same
  // 768 x 576 size, so anything not cleared would show up right of column 720.
  ASSERT_EQ(1, CopyJpegBuffToDib(ctx_, whiteJpeg.data(), whiteJpeg.size(), &dib, 0, 768, 576));
  ASSERT_EQ(1, CopyJpegBuffToDib(ctx_, jpeg.data(), jpeg.size(), &dib, 0, 768, 0));
  EXPECT_EQ(768, dib->width);
  EXPECT_EQ(576, dib->height);
  const uint8_t* pixels = reinterpret_cast<const uint8_t*>(dib) + 40;
  const size_t row = 768 * 3;
  int stale = 0;
  for (size_t y = 0; y < 576; ++y)
    for (size_t x = 720 * 3; x < row; ++x) stale += pixels[y * row + x] != 0;
  EXPECT_EQ(0, stale);
  MemJpegDibHeader* second = nullptr;
  ASSERT_EQ(1, CopyJpegBuffToDib(ctx_, jpeg.data(), jpeg.size(), &second, 0, 768, 0));
  EXPECT_EQ(dib, second);

  // Taller than the picture in a YUV layout: black below it.
  ASSERT_EQ(1, CopyJpegBuffToDib(ctx_, whiteJpeg.data(), whiteJpeg.size(), &dib, kI420, 0, 640));
  EXPECT_EQ(640, dib->height);
  pixels = reinterpret_cast<const uint8_t*>(dib) + 40;
  // Luma comes first with 800 bytes per row, so index 599 * 800 is the first sample of the
  // picture's last row and 600 * 800 the first one below it.
  EXPECT_GT(pixels[599 * 800], 200);
  EXPECT_EQ(0, pixels[600 * 800]);
}

TEST_F(MemJpeg, DamagedInputAndBadArgumentsAnswerZero) {
  const std::vector<uint8_t> jpeg = Encode(fixtures::Gradient(64, 64), ChromaSampling::S420);
  const std::vector<uint8_t> s444 = Encode(fixtures::Gradient(64, 64), ChromaSampling::S444);
  std::vector<uint8_t> huge = jpeg;
  // Finds the baseline frame header FF C0. After the marker come two length bytes and one
  // precision byte, so the height lies at i + 5 and i + 6 and the width at i + 7 and i + 8. FF DC
  // is 65500; the picture data stays that of a 64 x 64 image.
  for (size_t i = 0; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = huge[i + 7] = 0xFF;  // 65500 × 65500
      huge[i + 6] = huge[i + 8] = 0xDC;
      break;
    }
  std::vector<uint8_t> noise(4000);
  // A fixed seed keeps the noise the same from run to run with the same C library.
  srand(7);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rand());
  const std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
  const std::vector<uint8_t> header(jpeg.begin(), jpeg.begin() + 40);

  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
    uint32_t compression;
    int result;
    // True when the decode must leave exactly the library's exit line in the trace. Cases refused
    // for their size, sampling or layout expect false, which separates them from errors raised
    // inside the JPEG library.
    bool libraryExit;
  };
  const Case cases[] = {
      {"cut short decodes through the supplied end marker", &cut, 0, 1, false},
      {"cut short to YUV", &cut, kYV12, 1, false},
      {"only the first bytes", &header, 0, 0, true},
      {"random bytes", &noise, 0, 0, true},
      {"random bytes to YUV", &noise, kI420, 0, true},
      {"65500 x 65500", &huge, 0, 0, false},
      {"65500 x 65500 to YUV", &huge, kYV12, 0, false},
      {"4:4:4 sampling as planar", &s444, kYV12, 0, false},
      {"4:4:4 sampling as packed", &s444, kYUY2, 0, false},
      {"a layout that is not offered", &jpeg, MemJpegFourCC('N', 'V', '1', '2'), 0, false},
  };
  plat::SetPlatformTraceSink(Keep);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_lines.clear();
    // Reset to a dummy for each case, so a null afterwards comes from this call and not from an
    // earlier one.
    MemJpegDibHeader* dib = reinterpret_cast<MemJpegDibHeader*>(1);
    EXPECT_EQ(c.result, CopyJpegBuffToDib(ctx_, c.bytes->data(), c.bytes->size(), &dib, c.compression, 0, 0));
    EXPECT_EQ(c.result == 1, dib != nullptr);
    EXPECT_EQ(c.libraryExit, g_lines == "IJG Library Exited\n") << g_lines;
  }
  MemJpegDibHeader* dib = nullptr;
  EXPECT_EQ(0, CopyJpegBuffToDib(nullptr, jpeg.data(), jpeg.size(), &dib, 0, 0, 0));
  EXPECT_EQ(0, CopyJpegBuffToDib(ctx_, nullptr, jpeg.size(), &dib, 0, 0, 0));
  EXPECT_EQ(0, CopyJpegBuffToDib(ctx_, jpeg.data(), jpeg.size(), nullptr, 0, 0, 0));

  uint8_t* out = nullptr;
  size_t length = 0;
  // Large enough for the 32-bit header, the biggest of the three, so the refusals concern the
  // headers and not a short buffer.
  const std::vector<uint8_t> pixels(64 * 64 * 4);
  const MemJpegDibHeader bgra = Header(64, 64, 32, 0);
  const MemJpegDibHeader empty = Header(0, 64, 24, 0);
  const MemJpegDibHeader nv12 = Header(64, 64, 12, MemJpegFourCC('N', 'V', '1', '2'));
  EXPECT_EQ(0, CopyDibToJpegBuff(ctx_, &out, &length, &bgra, pixels.data(), 80));
  EXPECT_EQ(0, CopyDibToJpegBuff(ctx_, &out, &length, &empty, pixels.data(), 80));
  EXPECT_EQ(0, CopyDibToJpegBuff(ctx_, &out, &length, &nv12, pixels.data(), 80));
  EXPECT_EQ(0, CopyDibToJpegBuff(ctx_, &out, &length, nullptr, pixels.data(), 80));
  EXPECT_EQ(0, CopyDibToJpegBuff(ctx_, &out, &length, &bgra, nullptr, 80));
  EXPECT_FALSE(CreateMemJpegContext(nullptr));
  DestroyMemJpegContext(nullptr);
}

TEST_F(MemJpeg, SavesBitmapAsJpegFile) {
  const std::vector<uint8_t> dib = GradientDib(40, 30);
  const auto* header = reinterpret_cast<const MemJpegDibHeader*>(dib.data());
  // The process id keeps parallel test runs from writing to the same file.
  const std::string path = testing::TempDir() + "/mem-jpeg-" + std::to_string(::getpid()) + ".jpg";
  // Only the header is passed, so the pixels must follow it in memory, as GradientDib arranges.
  ASSERT_EQ(1, SaveDibAsJpegFile(header, path, 90));
  bool ok = false;
  const std::vector<uint8_t> bytes = ReadWholeFile(path, &ok);
  ASSERT_TRUE(ok);
  MemJpegDibHeader* back = nullptr;
  ASSERT_EQ(1, CopyJpegBuffToDib(ctx_, bytes.data(), bytes.size(), &back, 0, 0, 0));
  EXPECT_EQ(40, back->width);
  std::remove(path.c_str());
  // The folder does not exist, so the file cannot be created and the call has to answer 0.
  EXPECT_EQ(0, SaveDibAsJpegFile(header, testing::TempDir() + "/missing-folder-" + std::to_string(::getpid()) + "/x.jpg", 90));
  EXPECT_EQ(0, SaveDibAsJpegFile(nullptr, path, 90));
}

}  // namespace mem_jpeg_test
