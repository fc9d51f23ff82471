/*
 * Finds a joystick among the kernel's event devices and turns its stream of input records into
 * scaled axis positions and one button state. Start picks a device and takes its axis ranges and
 * current values as the starting point. Each Poll then drains waiting bytes through the reader,
 * which cuts them into whole records, and folds those records into the raw values. Scaling happens
 * only when the state is handed out, so a changed range takes effect at the next Poll without
 * touching the device.
 */
#include "platform/devices/joystick.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace plat::devices {
namespace {

constexpr size_t kRecordSize = sizeof(input_event);

// The kernel fills its capability maps as arrays of unsigned long. With 64-bit longs, bit 288 is
// bit 32 of element 4.
bool HasBit(const unsigned long* bits, unsigned bit) {
    constexpr unsigned kPerLong = sizeof(unsigned long) * CHAR_BIT;
    return (bits[bit / kPerLong] >> (bit % kPerLong)) & 1UL;
}

// One event device of the kernel, opened without blocking.
class EvdevDevice : public JoystickDevice {
public:
    // Takes over the descriptor: the destructor closes it, so the caller must not.
    explicit EvdevDevice(int fd) : fd_(fd) {}
    ~EvdevDevice() override { ::close(fd_); }

    Axis AxisInfo(int axis) override {
        input_absinfo info{};
        // A failed query yields minimum and maximum both 0, which Scaled answers with the middle
        // of the caller's range.
        if (::ioctl(fd_, EVIOCGABS(axis == 0 ? ABS_X : ABS_Y), &info) != 0) return Axis{};
        return Axis{info.minimum, info.maximum, info.value};
    }

    ptrdiff_t Read(void* buffer, size_t size) override {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n > 0) return n;
        // An interrupted read counts as nothing waiting, so Poll ends normally and the next one
        // tries again.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
        return -1;  // ENODEV when unplugged; the end of the file
    }

private:
    int fd_;
};

// True for a device with absolute x and y axes and a joystick or gamepad button.
bool IsJoystick(int fd) {
    constexpr unsigned kPerLong = sizeof(unsigned long) * CHAR_BIT;
    unsigned long types[EV_MAX / kPerLong + 1] = {};
    unsigned long axes[ABS_MAX / kPerLong + 1] = {};
    unsigned long keys[KEY_MAX / kPerLong + 1] = {};
    // Type 0 asks for the map of event types instead of the codes of one type. Success returns a
    // byte count, so only a negative result is a failure.
    if (::ioctl(fd, EVIOCGBIT(0, sizeof types), types) < 0 || !HasBit(types, EV_ABS) || !HasBit(types, EV_KEY))
        return false;
    if (::ioctl(fd, EVIOCGBIT(EV_ABS, sizeof axes), axes) < 0 || !HasBit(axes, ABS_X) || !HasBit(axes, ABS_Y))
        return false;
    if (::ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0) return false;
    // Mouse buttons lie below this span and touch contacts above it, so a pointer device with x
    // and y axes does not pass.
    for (unsigned key = BTN_JOYSTICK; key <= BTN_THUMBR; ++key)
        if (HasBit(keys, key)) return true;
    return false;
}

// "event<N>" answers N; -1 for other names.
int EventNumber(const std::string& name) {
    // Twelve characters leave at most seven digits, so the number stays at or below 9999999 and
    // cannot overflow an int.
    if (name.rfind("event", 0) != 0 || name.size() == 5 || name.size() > 12) return -1;
    int n = 0;
    for (size_t i = 5; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

}  // namespace

void JoystickEventReader::Add(const uint8_t* data, size_t size) {
    if (offset_ > 0 && offset_ == pending_.size()) {
        pending_.clear();
        offset_ = 0;
    }
    pending_.insert(pending_.end(), data, data + size);
}

bool JoystickEventReader::Next(JoystickEvent* event) {
    // The subtraction cannot wrap, since offset_ advances only over whole records already present.
    if (pending_.size() - offset_ < kRecordSize) {
        // Keep only the part of a record still waiting for its rest.
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(offset_));
        offset_ = 0;
        return false;
    }
    input_event raw;
    std::memcpy(&raw, pending_.data() + offset_, kRecordSize);
    offset_ += kRecordSize;
    *event = JoystickEvent{raw.type, raw.code, raw.value};
    return true;
}

Joystick::Joystick() = default;
Joystick::~Joystick() = default;

bool Joystick::Start(const std::string& folder) {
    // An earlier device is closed even when the search then finds nothing.
    Stop();
    std::error_code error;
    std::vector<std::pair<int, std::string>> candidates;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const int number = EventNumber(entry.path().filename().string());
        if (number >= 0) candidates.emplace_back(number, entry.path().string());
    }
    // Sorts by number, so event2 comes before event10, which plain text order would reverse.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [number, path] : candidates) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (!IsJoystick(fd)) {
            ::close(fd);
            continue;
        }
        if (Start(std::make_unique<EvdevDevice>(fd))) {
            // Set only now because the inner Start clears the path through Stop.
            path_ = path;
            return true;
        }
    }
    return false;
}

bool Joystick::Start(std::unique_ptr<JoystickDevice> device) {
    Stop();
    if (!device) return false;
    device_ = std::move(device);
    raw_[0] = device_->AxisInfo(0);
    raw_[1] = device_->AxisInfo(1);
    button0_ = false;
    // A fresh reader keeps half a record of the previous device from being joined to this one's
    // first bytes.
    reader_ = JoystickEventReader();
    return true;
}

void Joystick::Stop() {
    device_.reset();
    path_.clear();
}

bool Joystick::SetRange(int axis, LONG min, LONG max) {
    if (axis < 0 || axis > 1 || min >= max) return false;
    rangeMin_[axis] = min;
    rangeMax_[axis] = max;
    return true;
}

// Mapping 128 from 0..255 onto 0..640 gives (128 * 640 * 2 + 255) / 510 = 321. Adding span before
// dividing by twice the span is what rounds to nearest.
LONG Joystick::Scaled(int axis) const {
    const JoystickDevice::Axis& a = raw_[axis];
    const int64_t low = rangeMin_[axis], high = rangeMax_[axis];
    if (a.max <= a.min) return static_cast<LONG>((low + high) / 2);
    const int64_t v = std::clamp<int64_t>(a.value, a.min, a.max);
    const int64_t span = int64_t(a.max) - a.min;
    // Rounded to the nearest step of the caller's range; both spans may
    // reach 2^32, so the product takes 128 bits.
    const __int128 steps = (static_cast<__int128>(v - a.min) * (high - low) * 2 + span) / (2 * static_cast<__int128>(span));
    return static_cast<LONG>(low + static_cast<int64_t>(steps));
}

JoystickResult Joystick::Poll(JoystickState* state) {
    if (!device_) return JoystickResult::kNotStarted;
    uint8_t buffer[64 * kRecordSize];
    bool lost = false;
    bool dropping = false;  // after SYN_DROPPED, events up to the next report are stale
    // A device that never runs dry still gives the caller its answer.
    for (int reads = 0; reads < 16; ++reads) {
        const ptrdiff_t n = device_->Read(buffer, sizeof buffer);
        if (n < 0) {
            lost = true;
            break;
        }
        if (n == 0) break;
        reader_.Add(buffer, static_cast<size_t>(n));
        JoystickEvent e;
        while (reader_.Next(&e)) {
            if (e.type == EV_SYN && e.code == SYN_DROPPED) {
                dropping = true;
                continue;
            }
            if (dropping) {
                if (e.type == EV_SYN && e.code == SYN_REPORT) {
                    dropping = false;
                    // The discarded events may have held the latest movement, so the position
                    // comes from the device itself; the range taken at Start stays.
                    raw_[0].value = device_->AxisInfo(0).value;
                    raw_[1].value = device_->AxisInfo(1).value;
                }
                continue;
            }
            if (e.type == EV_ABS && (e.code == ABS_X || e.code == ABS_Y)) raw_[e.code == ABS_X ? 0 : 1].value = e.value;
            if (e.type == EV_KEY && (e.code == BTN_TRIGGER || e.code == BTN_SOUTH)) button0_ = e.value != 0;
        }
        if (static_cast<size_t>(n) < sizeof buffer) break;  // the device had no more
    }
    // Filled in before the loss is handled, so events read ahead of the failure still count. A
    // null state still drains the device.
    if (state) *state = JoystickState{Scaled(0), Scaled(1), button0_};
    if (lost) {
        Stop();
        return JoystickResult::kInputLost;
    }
    return JoystickResult::kOk;
}

}  // namespace plat::devices
