#pragma once
// Where a seam keeps what is installed for it: the installed services when
// there are any, else its stand-in (the answers of a program without the
// subsystem). Installing null puts the stand-in back. Any thread may ask.

#include <atomic>

template <class Interface>
class ServiceSlot {
public:
    // constexpr: a slot is ready before any code of the program runs.
    explicit constexpr ServiceSlot(Interface& standIn) : standIn_(standIn) {}
    Interface& Get() const {
        Interface* installed = installed_.load(std::memory_order_acquire);
        return installed != nullptr ? *installed : standIn_;
    }
    // The caller keeps ownership.
    void Set(Interface* services) { installed_.store(services, std::memory_order_release); }

private:
    Interface& standIn_;
    std::atomic<Interface*> installed_{nullptr};
};
