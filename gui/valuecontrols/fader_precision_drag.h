#pragma once
// The precision drag of a fader with QZF_HALDOR_FADER: grabbed by an edge
// band of its thumb, the value no longer follows the mouse; the horizontal
// pull between the mouse and the grab point sets a speed that grows
// exponentially with the pull, and the value moves at that speed on timer
// 1638 (every 40 ms, timed by the performance counter). A stretch window
// between the thumb's edge and the mouse shows the pull.

#include <cstdint>
#include <memory>

#include "gui/drawing/per_pixel_alpha_window.h"

class CQZ_DIB;

struct haldorFaderState {
    uint8_t active = 0;
    int32_t thumbLeft = 0;
    int32_t thumbTop = 0;
    int32_t grabX = 0;
    int32_t grabY = 0;
    RECT grabInsets{5, 0, 5, 0};
    int32_t trackWidth = 0;
    int32_t pull = 0;
    double value = 0.0;
    double rangeFactor = 0.0;
    double speed = 0.0;
    double pixelStep = 0.0;
    // The interval clock: 0 seconds per tick while no counter is offered.
    double secondsPerTick = 0.0;
    int64_t lastReading = 0;
    CQZ_PerPixelAlphaWindow stretch;
    // The thumb bitmap and the source rectangles of its three pieces.
    const CQZ_DIB* thumb = nullptr;
    RECT leftPiece{0, 0, 0, 0};
    RECT middlePiece{0, 0, 0, 0};
    RECT rightPiece{0, 0, 0, 0};
    uint8_t leftSide = 0;

    haldorFaderState();
    // Counter now (0 without one).
    static int64_t Now();
    // The speed law for a mouse x in client coordinates; a degenerate
    // geometry gives speed 0.
    void RunSpeedLaw(int mouseX);
};
