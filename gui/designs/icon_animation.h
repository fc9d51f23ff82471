#pragma once
// The icon animation values of button and static designs.

#include <cstdint>

struct QZIconAnimation {
    int32_t first = 0;
    int32_t second = 0;
    int32_t cycles = 0;
    int32_t third = 0;
    int32_t fourth = 30;
};

// Back to 0, 0, 0, 0 and 30.
inline void ClearControlParamRect(QZIconAnimation* animation) {
    if (animation != nullptr) *animation = QZIconAnimation{};
}
