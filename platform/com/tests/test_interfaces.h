// Interfaces and class identifiers shared by the COM tests and the test module.
#pragma once

#include "platform/com/unknown.h"

// {6F0B5C1E-2A44-4E0B-9C1D-3B7E1A2F4D01}
inline constexpr IID IID_ITestCounter = {0x6F0B5C1E, 0x2A44, 0x4E0B, {0x9C, 0x1D, 0x3B, 0x7E, 0x1A, 0x2F, 0x4D, 0x01}};
// {6F0B5C1E-2A44-4E0B-9C1D-3B7E1A2F4D02}
inline constexpr IID IID_ITestName = {0x6F0B5C1E, 0x2A44, 0x4E0B, {0x9C, 0x1D, 0x3B, 0x7E, 0x1A, 0x2F, 0x4D, 0x02}};
// {6F0B5C1E-2A44-4E0B-9C1D-3B7E1A2F4D10}
inline constexpr CLSID CLSID_TestCounter = {0x6F0B5C1E, 0x2A44, 0x4E0B, {0x9C, 0x1D, 0x3B, 0x7E, 0x1A, 0x2F, 0x4D, 0x10}};

struct ITestCounter : IUnknown {
  virtual LONG Next() = 0;

 protected:
  // Protected and not virtual, so an object cannot be deleted through an interface pointer;
  // Release is the way to let go of it.
  ~ITestCounter() = default;
};

struct ITestName : IUnknown {
  virtual const char* Name() = 0;

 protected:
  ~ITestName() = default;
};

#include "platform/com/cunknown.h"

// The one class the class-table and module tests create.
class TestCounterObject final : public CUnknown, public ITestCounter {
 public:
  explicit TestCounterObject(IUnknown* outer) : CUnknown("TestCounterObject", outer) {}
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_ITestCounter)) return GetInterface(static_cast<ITestCounter*>(this), out);
    // ITestName is not matched before this fallback. The tests depend on that when they ask this
    // class for it and expect E_NOINTERFACE.
    return CUnknown::NonDelegatingQueryInterface(iid, out);
  }
  LONG Next() override { return ++value_; }

 private:
  // Kept per object and raised before it is returned, so the first Next on a new object answers 1.
  LONG value_ = 0;
};
