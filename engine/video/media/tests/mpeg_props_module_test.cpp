// The MPEG properties record: made once without its module (absent from this
// build), lookups finding nothing, and releasing and deleting it.
#include "engine/video/media/mpeg_props_module.h"

#include <gtest/gtest.h>

namespace mpeg_props_module_test {

TEST(MpegPropsModuleTest, WithoutTheModuleTheRecordStaysAndFindsNothing) {
    FreeMpegPropsModule();
    EXPECT_FALSE(HasMpegPropsModule());
    MpegPropsModule& record = GetMpegPropsModule();
    EXPECT_TRUE(HasMpegPropsModule());
    EXPECT_EQ(record.module, nullptr);
    EXPECT_EQ(record.getMpegProps, nullptr);
    record.cache["/media/a.mpg"] = MpegProps{720, 576, 2};
    MpegProps props;
    EXPECT_FALSE(LookupMpegProps(record, "/media/a.mpg", &props));
    EXPECT_EQ(&GetMpegPropsModule(), &record);  // never replaced
    FreeMpegPropsModule();
    EXPECT_FALSE(HasMpegPropsModule());
}

TEST(MpegPropsModuleTest, ReleaseEmptiesTheCacheAndDeleteTakesNull) {
    std::unique_ptr<MpegPropsModule> record = CreateMpegPropsModule();
    ASSERT_NE(record, nullptr);
    for (int i = 0; i < 5; ++i) record->cache["/media/clip" + std::to_string(i) + ".mpg"] = MpegProps{i, i, i};
    ReleaseMpegPropsModule(record.get());
    EXPECT_TRUE(record->cache.empty());
    EXPECT_EQ(record->module, nullptr);
    ReleaseMpegPropsModule(nullptr);
    DeleteMpegPropsModule(nullptr);
    MpegPropsModule* raw = record.release();
    raw->cache["/media/left.mpg"] = MpegProps{};
    DeleteMpegPropsModule(raw);  // released and freed: nothing leaks
}

}  // namespace mpeg_props_module_test
