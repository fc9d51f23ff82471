/*
 * Checks the byte order helpers against byte patterns written out by hand, so that a load and a
 * store with the same mistake cannot hide each other. The first two tests cover loads, stores and
 * appends through pointers and at offsets in containers; the last two cover the bounds rules of
 * ByteReader and FitsIn.
 */
#include "platform/base/byte_order.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

TEST(ByteOrder, LoadsAndStoresRoundTripInBothOrders) {
  // The bytes differ from each other, so a swapped pair shows. The last has its top bit set, so
  // widening it as a signed value would fill the higher bits with ones.
  const std::array<uint8_t, 8> bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
  EXPECT_EQ(plat::LoadLe16(bytes.data()), 0x0201u);
  EXPECT_EQ(plat::LoadLe32(bytes.data()), 0x04030201u);
  EXPECT_EQ(plat::LoadLe64(bytes.data()), 0x8807060504030201ull);
  EXPECT_EQ(plat::LoadBe16(bytes.data()), 0x0102u);
  EXPECT_EQ(plat::LoadBe32(bytes.data() + 4), 0x05060788u);
  EXPECT_EQ(plat::LoadBe64(bytes.data()), 0x0102030405060788ull);

  std::array<uint8_t, 8> out{};
  plat::StoreLe64(out.data(), 0x8807060504030201ull);
  EXPECT_EQ(out, bytes);
  plat::StoreLe32(out.data(), 0xA1B2C3D4u);
  EXPECT_EQ(plat::LoadLe32(out.data()), 0xA1B2C3D4u);
  plat::StoreLe16(out.data(), 0xBEEF);
  EXPECT_EQ(plat::LoadLe16(out.data()), 0xBEEFu);
  plat::StoreBe32(out.data(), 0xA1B2C3D4u);
  EXPECT_EQ(out[0], 0xA1);
  EXPECT_EQ(plat::LoadBe32(out.data()), 0xA1B2C3D4u);
  plat::StoreBe16(out.data(), 0x1234);
  EXPECT_EQ(plat::LoadBe16(out.data()), 0x1234u);

  // The pieces 01 02, 03 04 05 06 and 07 88 land end to end and must give the same eight bytes as
  // the array above.
  std::vector<uint8_t> appended;
  plat::AppendLe16(appended, 0x0201);
  plat::AppendLe32(appended, 0x06050403);
  plat::AppendLe16(appended, 0x8807);
  EXPECT_TRUE(std::equal(appended.begin(), appended.end(), bytes.begin()));
  appended.clear();
  plat::AppendLe64(appended, 0x8807060504030201ull);
  EXPECT_TRUE(std::equal(appended.begin(), appended.end(), bytes.begin()));
}

TEST(ByteOrder, FieldsAtAnOffsetOfStringsAndVectors) {
  // A record laid out in a std::string, as writers of text-backed records do:
  // the bytes land at the offset, high bytes above 0x7F survive the char type.
  std::string record(16, '\0');
  // The fields fill bytes 1 to 2, 3 to 6 and 7 to 14, at odd offsets. Bytes 0 and 15 stay zero and
  // show that no store writes outside its field.
  plat::StoreLe16(record, 1, 0xFE01);
  plat::StoreLe32(record, 3, 0x80A1B2C3u);
  plat::StoreLe64(record, 7, 0xF0E0D0C0B0A09080ull);
  EXPECT_EQ(record[0], '\0');
  EXPECT_EQ(static_cast<uint8_t>(record[1]), 0x01);
  EXPECT_EQ(static_cast<uint8_t>(record[2]), 0xFE);
  EXPECT_EQ(static_cast<uint8_t>(record[6]), 0x80);
  EXPECT_EQ(record[15], '\0');
  EXPECT_EQ(plat::LoadLe16(record, 1), 0xFE01u);
  EXPECT_EQ(plat::LoadLe32(record, 3), 0x80A1B2C3u);
  EXPECT_EQ(plat::LoadLe64(record, 7), 0xF0E0D0C0B0A09080ull);
  EXPECT_EQ(plat::LoadLe32(record.data() + 3), 0x80A1B2C3u);  // the char pointer form
  EXPECT_EQ(plat::LoadBe16(record, 1), 0x01FEu);
  EXPECT_EQ(plat::LoadBe32(record.data() + 3), 0xC3B2A180u);

  const std::vector<uint8_t> bytes(record.begin(), record.end());
  EXPECT_EQ(plat::LoadLe64(bytes, 7), 0xF0E0D0C0B0A09080ull);
  EXPECT_EQ(plat::LoadBe32(bytes, 3), 0xC3B2A180u);

  std::array<uint8_t, 8> be{};
  plat::StoreBe64(be.data(), 0x0102030405060788ull);
  EXPECT_EQ(plat::LoadBe64(be.data()), 0x0102030405060788ull);
  EXPECT_EQ(be[0], 0x01);
  EXPECT_EQ(be[7], 0x88);
}

TEST(ByteOrder, ReaderStopsAtTheEndAndStaysFailed) {
  const std::array<uint8_t, 7> bytes{0x10, 0x00, 0x20, 0x00, 0x00, 0x00, 0xFF};
  plat::ByteReader r(bytes);
  uint16_t a = 0;
  uint32_t b = 0;
  ASSERT_TRUE(r.Le16(a));
  ASSERT_TRUE(r.Le32(b));
  EXPECT_EQ(a, 0x10u);
  EXPECT_EQ(b, 0x20u);
  EXPECT_EQ(r.remaining(), 1u);

  uint32_t past = 0xDEADBEEF;
  // One byte is left and four are needed. A failed read leaves its output alone and fails the
  // reader for good, after which remaining() is 0 although one byte was never read.
  EXPECT_FALSE(r.Le32(past));  // three bytes short
  EXPECT_EQ(past, 0xDEADBEEFu);
  EXPECT_FALSE(r.ok());
  uint8_t last = 0;
  EXPECT_FALSE(r.U8(last));  // the byte is there, but the reader has failed
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteOrder, ReaderRefusesSizesThatWouldWrap) {
  const std::array<uint8_t, 4> bytes{1, 2, 3, 4};
  plat::ByteReader r(bytes);
  ASSERT_TRUE(r.Skip(2));
  // At position 2, adding SIZE_MAX wraps round to 1, which a check by plain addition would accept
  // as lying within the 4 bytes.
  EXPECT_TRUE(r.Span(SIZE_MAX).empty());
  EXPECT_FALSE(r.ok());
  // The same trap in 64 bits: 3 + UINT64_MAX wraps to 2 and UINT64_MAX + 1 wraps to 0, both below
  // 4. An empty range right at the end still fits.
  EXPECT_FALSE(plat::FitsIn(4, 3, UINT64_MAX));
  EXPECT_FALSE(plat::FitsIn(4, UINT64_MAX, 1));
  EXPECT_TRUE(plat::FitsIn(4, 4, 0));
}

}  // namespace
