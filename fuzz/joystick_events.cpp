// Event records a joystick device hands out: split anywhere across reads,
// read into the joystick's state, which always stays inside the ranges given.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <linux/input.h>

#include "fuzz/fuzz_target.h"
#include "platform/devices/joystick.h"

namespace fuzz_joystick_events {

namespace {

// Hands out the input in pieces whose sizes the input's first byte chooses;
// the axes' ranges come from the next bytes.
class BytesDevice : public plat::devices::JoystickDevice {
public:
    BytesDevice(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // The size test covers both range bytes, data_[1] for axis 0 and data_[2] for axis 1. Each is
    // read as signed and multiplied by 1000: 0x80 gives axis 0 the range -128000 to -127745, and
    // 0x7f gives axis 1 the range 127000 to 127510.
    Axis AxisInfo(int axis) override {
        const int32_t low = size_ > 2 ? static_cast<int8_t>(data_[1 + axis]) * 1000 : 0;
        return Axis{low, low + 255 * (axis + 1), low};
    }
    // A piece is 1 to 61 bytes and need not match a record: a first byte of 7 gives pieces of 8
    // bytes, so a 24-byte input_event arrives in three reads. Zero marks the end of the input.
    ptrdiff_t Read(void* buffer, size_t size) override {
        if (at_ >= size_) return 0;
        const size_t piece = size_ > 0 ? 1 + data_[0] % 61 : 1;
        const size_t n = std::min({size, piece, size_ - at_});
        std::copy_n(data_ + at_, n, static_cast<uint8_t*>(buffer));
        at_ += n;
        return static_cast<ptrdiff_t>(n);
    }

private:
    const uint8_t* data_;
    size_t size_;
    // Records start after the three control bytes; an input of three bytes or fewer reads as ended
    // at once.
    size_t at_ = 3;
};

std::string Record(uint16_t type, uint16_t code, int32_t value) {
    input_event e{};
    e.type = type;
    e.code = code;
    e.value = value;
    return std::string(reinterpret_cast<const char*>(&e), sizeof e);
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    plat::devices::Joystick stick;
    if (!stick.Start(std::make_unique<BytesDevice>(data, size))) std::abort();
    stick.SetRange(0, 0, 640);
    // The width of this range, 4294967294, does not fit in an int, so scaling to it needs wider
    // arithmetic.
    stick.SetRange(1, -2147483647, 2147483647);
    plat::devices::JoystickState state;
    for (int i = 0; i < 64 && stick.Poll(&state) == plat::devices::JoystickResult::kOk; ++i) {
        if (state.x < 0 || state.x > 640) std::abort();
    }
    plat::devices::JoystickEventReader reader;
    // The reader gets the whole input, control bytes included, so the expected count is size
    // divided by the record size; a partial record at the end must not count.
    reader.Add(data, size);
    plat::devices::JoystickEvent e;
    size_t records = 0;
    while (reader.Next(&e)) ++records;
    if (records != size / sizeof(input_event)) std::abort();
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    const std::string head("\x07\x00\x00", 3);
    return {head + Record(EV_ABS, ABS_X, 100) + Record(EV_ABS, ABS_Y, 20) + Record(EV_SYN, SYN_REPORT, 0),
            head + Record(EV_KEY, BTN_TRIGGER, 1) + Record(EV_SYN, SYN_DROPPED, 0) + Record(EV_ABS, ABS_X, -5) +
                Record(EV_SYN, SYN_REPORT, 0),
            std::string("\x3c\x80\x7f", 3) + Record(EV_ABS, ABS_X, 2147483647) + Record(EV_ABS, ABS_Y, -2147483647)};
}

}  // namespace fuzz_joystick_events

VIDCRAFT_FUZZ_TARGET(joystick_events)
