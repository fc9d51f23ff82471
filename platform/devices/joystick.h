// The joystick the program steers with: the first attached joystick through
// the kernel's event devices (/dev/input/event*), its x and y axes scaled to
// the ranges the caller gives and its first button, read without ever
// blocking. No joystick is the normal state here: Start then fails and the
// caller leaves joystick control off. A device that goes away is reported as
// lost input; starting again (re-acquiring) looks for a device anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat::devices {

// The event record of the kernel's event devices (linux/input.h).
struct JoystickEvent {
    uint16_t type;
    uint16_t code;
    int32_t value;
};

// An open event device: the raw range of its two axes and its events.
class JoystickDevice {
public:
    virtual ~JoystickDevice() = default;
    // The raw range of ABS_X (axis 0) or ABS_Y (axis 1) and its current value.
    struct Axis {
        int32_t min = 0;
        int32_t max = 0;
        int32_t value = 0;
    };
    virtual Axis AxisInfo(int axis) = 0;
    // Reads what the device holds without waiting: the bytes read (0 when
    // nothing waits), or -1 when the device is gone or failed.
    virtual ptrdiff_t Read(void* buffer, size_t size) = 0;
};

// The kernel's event records from the bytes a device hands out, which may
// stop inside a record: the rest waits for the next bytes.
class JoystickEventReader {
public:
    void Add(const uint8_t* data, size_t size);
    // Takes the next whole record; false when none is complete.
    bool Next(JoystickEvent* event);

private:
    std::vector<uint8_t> pending_;
    size_t offset_ = 0;
};

struct JoystickState {
    LONG x = 0;
    LONG y = 0;
    bool button0 = false;
};

enum class JoystickResult {
    kOk,
    kNotStarted,  // Start failed or was never called, or Stop was
    kInputLost,   // the device went away; Start looks for one again
};

class Joystick {
public:
    Joystick();
    ~Joystick();
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    // Opens the first joystick among the event devices of `folder` (in the
    // order of their numbers): one with absolute x and y axes and a joystick
    // or gamepad button. False when there is none.
    bool Start(const std::string& folder = "/dev/input");
    // Uses the given device (tests' stand-ins); false for null.
    bool Start(std::unique_ptr<JoystickDevice> device);
    void Stop();
    bool IsStarted() const { return device_ != nullptr; }
    // The range an axis (0: x, 1: y) is scaled to; both -1000 .. 1000 until
    // set. A range whose minimum is not below its maximum is refused.
    bool SetRange(int axis, LONG min, LONG max);
    // Takes every event the device holds and answers the state after them.
    // Never waits. On kInputLost the device is closed and *state keeps the
    // last state read.
    JoystickResult Poll(JoystickState* state);
    // The path of the device opened from a folder ("" otherwise).
    const std::string& DevicePath() const { return path_; }

private:
    LONG Scaled(int axis) const;

    std::unique_ptr<JoystickDevice> device_;
    std::string path_;
    JoystickDevice::Axis raw_[2];
    LONG rangeMin_[2] = {-1000, -1000};
    LONG rangeMax_[2] = {1000, 1000};
    bool button0_ = false;
    JoystickEventReader reader_;
};

}  // namespace plat::devices
