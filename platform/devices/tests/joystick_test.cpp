#include "platform/devices/joystick.h"

#include <gtest/gtest.h>
#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

namespace {

// The records a real device hands out.
std::vector<uint8_t> Records(std::initializer_list<plat::devices::JoystickEvent> events) {
    std::vector<uint8_t> bytes;
    for (const auto& e : events) {
        input_event raw{};
        raw.type = e.type;
        raw.code = e.code;
        raw.value = e.value;
        const auto* p = reinterpret_cast<const uint8_t*>(&raw);
        bytes.insert(bytes.end(), p, p + sizeof raw);
    }
    return bytes;
}

// A stand-in device: axes 0 .. 255 (x) and -512 .. 511 (y), bytes the test
// queues, and a switch that unplugs it.
struct FakeState {
    std::deque<uint8_t> bytes;
    bool gone = false;
    size_t goneAfter = SIZE_MAX;  // unplugged once this many more bytes were read
    int reads = 0;
    int32_t x = 128, y = 0;
};

class FakeDevice : public plat::devices::JoystickDevice {
public:
    explicit FakeDevice(FakeState* state) : s_(state) {}
    Axis AxisInfo(int axis) override { return axis == 0 ? Axis{0, 255, s_->x} : Axis{-512, 511, s_->y}; }
    ptrdiff_t Read(void* buffer, size_t size) override {
        ++s_->reads;
        if (s_->gone) return -1;
        if (s_->goneAfter == 0) {
            s_->gone = true;
            return -1;
        }
        const size_t n = std::min({size, s_->bytes.size(), s_->goneAfter});
        if (s_->goneAfter != SIZE_MAX) s_->goneAfter -= n;
        std::copy_n(s_->bytes.begin(), n, static_cast<uint8_t*>(buffer));
        s_->bytes.erase(s_->bytes.begin(), s_->bytes.begin() + static_cast<ptrdiff_t>(n));
        return static_cast<ptrdiff_t>(n);
    }

private:
    FakeState* s_;
};

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stick_.Start(std::make_unique<FakeDevice>(&fake_)));
        ASSERT_TRUE(stick_.SetRange(0, 0, 640));    // the field's pixels
        ASSERT_TRUE(stick_.SetRange(1, -100, 100));
    }
    void Queue(const std::vector<uint8_t>& bytes) { fake_.bytes.insert(fake_.bytes.end(), bytes.begin(), bytes.end()); }
    plat::devices::JoystickState Poll(plat::devices::JoystickResult expected = plat::devices::JoystickResult::kOk) {
        plat::devices::JoystickState s;
        EXPECT_EQ(stick_.Poll(&s), expected);
        return s;
    }
    FakeState fake_;
    plat::devices::Joystick stick_;
};

TEST_F(JoystickTest, AxesAreScaledToTheGivenRangesAndButtonZeroFollowsItsEvents) {
    // The device's values when started, before any event.
    plat::devices::JoystickState s = Poll();
    EXPECT_EQ(s.x, 321);  // 128 of 0..255 onto 0..640
    EXPECT_EQ(s.y, 0);
    EXPECT_FALSE(s.button0);

    const struct {
        int32_t x, y;
        LONG sx, sy;
    } cases[] = {{0, -512, 0, -100}, {255, 511, 640, 100}, {64, 256, 161, 50},
                 {300, -9999, 640, -100} /* beyond the device's range: clamped */};
    for (const auto& c : cases) {
        Queue(Records({{EV_ABS, ABS_X, c.x}, {EV_ABS, ABS_Y, c.y}, {EV_SYN, SYN_REPORT, 0}}));
        s = Poll();
        EXPECT_EQ(s.x, c.sx) << c.x;
        EXPECT_EQ(s.y, c.sy) << c.y;
    }
    Queue(Records({{EV_KEY, BTN_TRIGGER, 1}, {EV_ABS, ABS_RZ, 77}, {EV_KEY, BTN_THUMB, 1}, {EV_SYN, SYN_REPORT, 0}}));
    EXPECT_TRUE(Poll().button0);
    Queue(Records({{EV_KEY, BTN_TRIGGER, 0}, {EV_SYN, SYN_REPORT, 0}}));
    EXPECT_FALSE(Poll().button0);
    Queue(Records({{EV_KEY, BTN_SOUTH, 1}}));  // a gamepad's first button
    EXPECT_TRUE(Poll().button0);

    EXPECT_FALSE(stick_.SetRange(0, 5, 5));
    EXPECT_FALSE(stick_.SetRange(2, 0, 10));
}

TEST_F(JoystickTest, RecordsSplitAcrossReadsAndDroppedEventsResynchronise) {
    const std::vector<uint8_t> move = Records({{EV_ABS, ABS_X, 255}, {EV_SYN, SYN_REPORT, 0}});
    // The first record and a half now, the rest later: nothing is lost or doubled.
    const size_t cut = move.size() / 2 + 3;
    Queue({move.begin(), move.begin() + static_cast<ptrdiff_t>(cut)});
    EXPECT_EQ(Poll().x, 640);
    Queue({move.begin() + static_cast<ptrdiff_t>(cut), move.end()});
    EXPECT_EQ(Poll().x, 640);
    // After SYN_DROPPED the stale events up to the report are skipped and the
    // axes are read from the device again.
    fake_.x = 0;
    Queue(Records({{EV_SYN, SYN_DROPPED, 0}, {EV_ABS, ABS_X, 200}, {EV_SYN, SYN_REPORT, 0}}));
    EXPECT_EQ(Poll().x, 0);
}

TEST_F(JoystickTest, AVanishedDeviceReportsLostInputAndNeverBlocks) {
    Queue(Records({{EV_ABS, ABS_X, 0}}));
    EXPECT_EQ(Poll().x, 0);
    fake_.gone = true;
    const int readsBefore = fake_.reads;
    plat::devices::JoystickState s = Poll(plat::devices::JoystickResult::kInputLost);
    EXPECT_EQ(s.x, 0);  // the last state read
    EXPECT_EQ(fake_.reads, readsBefore + 1);
    EXPECT_FALSE(stick_.IsStarted());
    EXPECT_EQ(stick_.Poll(&s), plat::devices::JoystickResult::kNotStarted);
    // Unplugged in the middle of a poll, after one full read: what that read
    // brought counts, the rest is gone with the device.
    fake_.gone = false;
    ASSERT_TRUE(stick_.Start(std::make_unique<FakeDevice>(&fake_)));
    for (int i = 0; i < 64; ++i) Queue(Records({{EV_ABS, ABS_X, i == 63 ? 255 : i}}));
    const size_t firstRead = fake_.bytes.size();
    Queue(Records({{EV_ABS, ABS_Y, 511}}));
    fake_.goneAfter = firstRead;
    s = Poll(plat::devices::JoystickResult::kInputLost);
    EXPECT_EQ(s.x, 640);
    EXPECT_EQ(s.y, 0);
    EXPECT_FALSE(stick_.IsStarted());
    fake_.bytes.clear();
    fake_.goneAfter = SIZE_MAX;
    // A device that never runs dry still lets Poll answer.
    fake_.gone = false;
    ASSERT_TRUE(stick_.Start(std::make_unique<FakeDevice>(&fake_)));
    std::vector<uint8_t> flood;
    for (int i = 0; i < 5000; ++i) {
        const auto r = Records({{EV_ABS, ABS_Y, i % 512}});
        flood.insert(flood.end(), r.begin(), r.end());
    }
    Queue(flood);
    Poll();
    EXPECT_FALSE(fake_.bytes.empty());
}

TEST(JoystickStartTest, NoDeviceIsTheNormalStateAndStartFails) {
    plat::devices::Joystick stick;
    EXPECT_FALSE(stick.IsStarted());
    plat::devices::JoystickState s;
    EXPECT_EQ(stick.Poll(&s), plat::devices::JoystickResult::kNotStarted);
    EXPECT_FALSE(stick.Start("/nonexistent/input"));
    EXPECT_FALSE(stick.Start(std::unique_ptr<plat::devices::JoystickDevice>()));
    // Files named as event devices that are not devices are passed over.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("joystick_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "event0") << "not a device";
    std::ofstream(folder / "event1");
    std::filesystem::create_directory(folder / "event2");
    EXPECT_FALSE(stick.Start(folder.string()));
    EXPECT_FALSE(stick.IsStarted());
    EXPECT_EQ(stick.DevicePath(), "");
    std::filesystem::remove_all(folder);
}

TEST(JoystickEventReaderTest, OnlyWholeRecordsComeOut) {
    plat::devices::JoystickEventReader reader;
    const std::vector<uint8_t> two = Records({{EV_ABS, ABS_X, 5}, {EV_KEY, BTN_TRIGGER, 1}});
    plat::devices::JoystickEvent e{};
    for (uint8_t b : two) reader.Add(&b, 1);  // a byte at a time
    ASSERT_TRUE(reader.Next(&e));
    EXPECT_EQ(e.type, EV_ABS);
    EXPECT_EQ(e.value, 5);
    ASSERT_TRUE(reader.Next(&e));
    EXPECT_EQ(e.code, BTN_TRIGGER);
    EXPECT_FALSE(reader.Next(&e));
    reader.Add(two.data(), 5);
    EXPECT_FALSE(reader.Next(&e));
}

}  // namespace
