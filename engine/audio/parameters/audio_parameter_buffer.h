#pragma once
// Parameters of an effect that are blocks of data (curves, tables, band
// settings, text): `CAudioParameterBuffer` with its float and byte variants.
// Each holds its data, the initial data a reset restores and a pending buffer
// that a writer may fill instead of the data. All three are audio memory.
//
// No lock of its own: the owning effect's lock covers every access.

#include <cstdint>
#include <string>

// What every parameter has: name, id, owning effect type, use count, flags
// (bit 0: not written to settings files) and the shared slot it registered
// (-1 when none).
class CAudioParameter {
public:
    CAudioParameter(int32_t effectType, int32_t id, const char* name, uint32_t flags);
    ~CAudioParameter();
    CAudioParameter(const CAudioParameter&) = delete;
    CAudioParameter& operator=(const CAudioParameter&) = delete;

    // Null when the parameter was made without a name.
    const char* GetName() const { return hasName_ ? name_.c_str() : nullptr; }
    int32_t GetId() const { return id_; }
    int32_t GetEffectType() const { return effectType_; }
    uint32_t GetFlags() const { return flags_; }
    int32_t GetUseCount() const { return useCount_; }
    int32_t IncrementUseCount() { return ++useCount_; }
    // Lowers the use count while it is above 0; returns it.
    int32_t DecrementUseCount();
    int32_t GetRegistration() const { return registration_; }
    // Gives back the shared slot (nothing when none is held).
    void ReleaseRegistration();

private:
    std::string name_;
    bool hasName_;
    int32_t id_;
    int32_t effectType_;
    int32_t useCount_ = 0;
    uint32_t flags_;
    int32_t registration_ = -1;
};

inline constexpr int32_t kParameterBufferFloat = 2;
inline constexpr int32_t kParameterBufferText = 8;

class CAudioParameterBuffer : public CAudioParameter {
public:
    // Allocates elementCount elements (nothing when the count would pass
    // 0x7FFFFFFF bytes) and fills them from initCount initial elements, the
    // rest zero. A failed allocation leaves sizes 0.
    CAudioParameterBuffer(int32_t effectType, int32_t id, const char* name, int32_t elementCount,
                          int32_t elementSize, const void* initData, int32_t initCount, uint32_t flags);
    virtual ~CAudioParameterBuffer();
    virtual int32_t ElementType() const = 0;

    // The data (or pending) pointer holding at least count elements, grown
    // when it holds fewer; null when it could not be grown. Count 0: as it is.
    char* EnsureCount(int32_t count, bool pending);
    // Grows or shrinks by delta bytes, keeping the front; returns the size.
    int32_t ChangeBufferSizeBytes(int32_t delta, bool pending);
    int32_t BufferSize(bool pending) const { return pending ? pendingSize_ : size_; }
    int32_t ElementCount(bool pending) const;
    int32_t ElementSize() const { return elementSize_; }
    char* Data(bool pending) const { return pending ? pending_ : data_; }
    bool HasPendingData() const { return pending_ != nullptr && pendingSize_ > 0; }
    void FreePendingData();
    // Writes length bytes at offset × unit; returns the bytes copied.
    int32_t SetBufferData(const void* source, int32_t length, int32_t offset, int32_t unit, bool resize,
                          bool pending);
    // Replaces the initial data; returns the bytes copied.
    int32_t SetBufferInitData(const void* source, int32_t length);
    // Copies up to length bytes from offset × unit; returns the bytes copied.
    int32_t GetBufferData(void* destination, int32_t length, int32_t offset, int32_t unit) const;
    // The initial data, the rest zero.
    int32_t ResetToInitData();
    int32_t InitSize() const { return initSize_; }
    bool InitCountWithoutData() const { return initCountWithoutData_; }

private:
    // Remakes the chosen buffer with newSize bytes (zero-filled, keeping the
    // front when keep is set); false when the allocation failed.
    bool Remake(bool pending, int32_t newSize, bool keep);

    char* data_ = nullptr;
    int32_t size_ = 0;
    int32_t elementSize_ = 0;
    char* init_ = nullptr;
    int32_t initSize_ = 0;
    char* pending_ = nullptr;
    int32_t pendingSize_ = 0;
    bool initCountWithoutData_ = false;
};

class CAudioParameterFloatBuffer : public CAudioParameterBuffer {
public:
    CAudioParameterFloatBuffer(int32_t effectType, int32_t id, const char* name, int32_t elementCount,
                               const float* initData, int32_t initCount, uint32_t flags)
        : CAudioParameterBuffer(effectType, id, name, elementCount, 4, initData, initCount, flags) {}
    int32_t ElementType() const override { return kParameterBufferFloat; }
};

class CAudioParameterByteBuffer : public CAudioParameterBuffer {
public:
    CAudioParameterByteBuffer(int32_t effectType, int32_t id, const char* name, int32_t elementCount,
                              const void* initData, int32_t initCount, uint32_t flags)
        : CAudioParameterBuffer(effectType, id, name, elementCount, 1, initData, initCount, flags) {}
    int32_t ElementType() const override { return kParameterBufferText; }
};
