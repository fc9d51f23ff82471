#pragma once
// The shared owning pointer of the GUI library and its records: a plain count
// shared by every pointer to one object, the object deleted with the last
// one. The count is not atomic: pointers that share one are used on one thread.

#include <cstdint>
#include <utility>

template <typename T>
struct Deleter {
    void operator()(T* object) const { delete object; }
};

template <typename T, typename D = Deleter<T>>
class SmartPointer {
public:
    SmartPointer() = default;
    // Takes ownership; a null pointer gets no count.
    explicit SmartPointer(T* object) : object_(object), count_(object != nullptr ? new int32_t(1) : nullptr) {}
    SmartPointer(const SmartPointer& other) : object_(other.object_), count_(other.count_)
    {
        if (count_ != nullptr) {
            ++*count_;
        }
    }
    SmartPointer(SmartPointer&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)), count_(std::exchange(other.count_, nullptr))
    {
    }
    SmartPointer& operator=(const SmartPointer& other)
    {
        if (this != &other && count_ != other.count_) {
            SmartPointer copy(other);
            Swap(copy);
        }
        return *this;
    }
    SmartPointer& operator=(SmartPointer&& other) noexcept
    {
        if (this != &other) {
            SmartPointer taken(std::move(other));
            Swap(taken);
        }
        return *this;
    }
    ~SmartPointer() { Release(); }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // How many pointers share the object (0 for a null pointer).
    int32_t use_count() const { return count_ != nullptr ? *count_ : 0; }
    void reset() { SmartPointer().Swap(*this); }

    friend bool operator==(const SmartPointer& a, const SmartPointer& b) { return a.object_ == b.object_; }

private:
    void Swap(SmartPointer& other) noexcept
    {
        std::swap(object_, other.object_);
        std::swap(count_, other.count_);
    }
    void Release()
    {
        if (count_ != nullptr && --*count_ == 0) {
            if (object_ != nullptr) {
                D()(object_);
            }
            delete count_;
        }
        object_ = nullptr;
        count_ = nullptr;
    }

    T* object_ = nullptr;
    int32_t* count_ = nullptr;
};
