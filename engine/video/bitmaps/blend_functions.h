#pragma once
// The system's blending functions bound by name, the version class the
// drawing paths choose by, the mask method of transparent copies for the
// oldest systems, and the picture library's start-up token.

#include "platform/gdi/gdi.h"

using AlphaBlendProc = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
using TransparentBltProc = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

// Binds "TransparentBlt" and "AlphaBlend" of "Msimg32.dll". The binding is
// asked afresh each time, so a test that unbinds them (SetBlendFunctionsBound)
// takes every fall-back path and binds them again afterwards.
void LoadMsimg32();
AlphaBlendProc GetAlphaBlendProc();
TransparentBltProc GetTransparentBltProc();

namespace qzlibs::graphics {
// Classes the drawing paths take: 0 old systems (or no version), 1 every
// other, 2 the 5.0 system, 3 the 6.0 system. Detected once from the
// system's version record (core/system's version families answer apart).
int DetectWindowsVersion();
bool IsOldWindows();
bool IsWindows2000();
bool IsWindowsVista();
// Tests: forget the class, so the next question detects it again.
void ResetWindowsVersionForTests();
}  // namespace qzlibs::graphics

// The transparent copy without TransparentBlt: srcW × srcH from the source's
// (0, 0) to (x, y), pixels of `colour` left out, through monochrome masks.
// Answers 1 (0 when a context or bitmap cannot be made).
int MaskTransparentBlit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY, int srcW,
                        int srcH, COLORREF colour);

namespace qzlibs::graphics {
// The picture library's start-up token: the readers here need no start-up,
// so making one always succeeds.
class CQZGDIPlusToken {
public:
    CQZGDIPlusToken();
    virtual ~CQZGDIPlusToken();
    bool IsStarted() const { return token_ != nullptr; }

private:
    void* token_ = nullptr;
};
}  // namespace qzlibs::graphics

// True once the token exists (made on the first call).
bool EnsureGdiPlus();
