/*
 * Multiplies and divides in 64 bits, halves rounded away from zero: 7 * 1 / 2 gives 4, -7 * 1 / 2
 * gives -4.
 */
#include <climits>
#include <cstdint>

#include "platform/gdi/gdi.h"

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;  // |product| < 2^62
    int64_t divisor = denominator;
    // Moves the sign to the product, so the rounding has one sign to test.
    if (divisor < 0) product = -product, divisor = -divisor;
    const int64_t half = divisor / 2;
    const int64_t quotient = (product >= 0 ? product + half : product - half) / divisor;
    if (quotient > INT_MAX || quotient < INT_MIN) return -1;
    return static_cast<int>(quotient);
}
