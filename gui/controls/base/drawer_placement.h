#pragma once
// Where an off-screen drawer sits: the control a drawer is part of answers
// its rectangle in the parent window's client coordinates, whether it is
// shown and its constant alpha. The drawing manager and the drawer find it
// beside the drawer in the same object; a drawer without one has no place
// (it is not composed, hit or invalidated).

#include <cstdint>

#include "platform/gdi/gdi.h"

class IQZDrawerPlacement {
public:
    virtual RECT GetDrawerRect() const = 0;
    virtual bool IsDrawerShown() const = 0;
    virtual uint8_t GetDrawerAlpha() const = 0;

protected:
    ~IQZDrawerPlacement() = default;
};
