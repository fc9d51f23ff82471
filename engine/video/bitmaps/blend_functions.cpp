/*
 * Supplies what drawing with transparency needs: the two Msimg32 blend functions, a coarse class
 * of the running Windows version, a transparent blit built from plain BitBlt calls, and the
 * start-up token for GDI+. The function pointers and the version class are process-wide atomics;
 * the pointers are looked up anew by each getter, while the class is worked out once and kept. The
 * blit depends on neither and leaves the source's pixels as it found them.
 */
#include "engine/video/bitmaps/blend_functions.h"

#include <atomic>
#include <memory>

#include "core/system/system_info.h"

namespace {

// Drawing may happen on the engine's threads too: the shared state is atomic.
std::atomic<AlphaBlendProc> alphaBlendProc{nullptr};
std::atomic<TransparentBltProc> transparentBltProc{nullptr};
// -1 means not determined yet; the classes themselves are 0 to 3.
std::atomic<int> versionClass{-1};

}  // namespace

void LoadMsimg32() {
    alphaBlendProc = reinterpret_cast<AlphaBlendProc>(plat::gdi::BoundBlendFunction("Msimg32.dll", "AlphaBlend"));
    transparentBltProc =
        reinterpret_cast<TransparentBltProc>(plat::gdi::BoundBlendFunction("Msimg32.dll", "TransparentBlt"));
}

// Each call repeats the lookup of both functions, so no earlier LoadMsimg32 is needed.
AlphaBlendProc GetAlphaBlendProc() {
    LoadMsimg32();
    return alphaBlendProc.load();
}

TransparentBltProc GetTransparentBltProc() {
    LoadMsimg32();
    return transparentBltProc.load();
}

namespace qzlibs::graphics {

int DetectWindowsVersion() {
    const int known = versionClass.load();
    if (known != -1) return known;
    int detected = 0;
    const OsVersionInfo info = GetOsVersionInfo();
    if (info.dwOSVersionInfoSize != 0) {  // no record: the oldest paths
        const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
        // Versions 4.0, 4.10 and 4.90 form the oldest class, 5.0 is Windows 2000 and 6.0 is Vista.
        // Everything else, such as 5.1 or 10.0, is class 1.
        if (major == 4 && (minor == 0 || minor == 10 || minor == 90))
            detected = 0;
        else if (major == 5 && minor == 0)
            detected = 2;
        else if (major == 6 && minor == 0)
            detected = 3;
        else
            detected = 1;
    }
    int expected = -1;
    // If two threads detect at once, the first to store wins and the other reads that value back,
    // so both report the same class.
    versionClass.compare_exchange_strong(expected, detected);
    return versionClass.load();
}

// Also true when the system gave no version record.
bool IsOldWindows() { return DetectWindowsVersion() == 0; }
bool IsWindows2000() { return DetectWindowsVersion() == 2; }
bool IsWindowsVista() { return DetectWindowsVersion() == 3; }
void ResetWindowsVersionForTests() { versionClass = -1; }

}  // namespace qzlibs::graphics

// The unnamed parameters are ignored: nothing is stretched, and srcW by srcH pixels are taken from
// the source's origin. Returns 0 for a missing context, an empty size or an object that could not
// be made.
int MaskTransparentBlit(HDC destDC, int x, int y, int, int, HDC sourceDC, int, int, int srcW, int srcH,
                        COLORREF colour) {
    if (destDC == nullptr || sourceDC == nullptr || srcW <= 0 || srcH <= 0) return 0;
    HDC a = CreateCompatibleDC(destDC), b = CreateCompatibleDC(destDC);
    HDC c = CreateCompatibleDC(destDC), d = CreateCompatibleDC(destDC);
    HBITMAP ma = CreateBitmap(srcW, srcH, 1, 1, nullptr), mb = CreateBitmap(srcW, srcH, 1, 1, nullptr);
    HBITMAP bc = CreateCompatibleBitmap(destDC, srcW, srcH), bd = CreateCompatibleBitmap(destDC, srcW, srcH);
    int answer = 0;
    if (a != nullptr && b != nullptr && c != nullptr && d != nullptr && ma != nullptr && mb != nullptr &&
        bc != nullptr && bd != nullptr) {
        HGDIOBJ oa = SelectObject(a, ma), ob = SelectObject(b, mb), oc = SelectObject(c, bc), od = SelectObject(d, bd);
        SetMapMode(sourceDC, GetMapMode(destDC));
        // Keeps the source's pixels, because the masking below is done in the source itself.
        BitBlt(d, 0, 0, srcW, srcH, sourceDC, 0, 0, SRCCOPY);
        // The mask: 1 where the source has the colour.
        const COLORREF background = SetBkColor(sourceDC, colour);
        BitBlt(b, 0, 0, srcW, srcH, sourceDC, 0, 0, SRCCOPY);
        SetBkColor(sourceDC, background);
        // The inverse mask, 1 where the source is to be seen.
        BitBlt(a, 0, 0, srcW, srcH, b, 0, 0, NOTSRCCOPY);
        // Monochrome into colour maps 0 to the text colour and 1 to the
        // background colour: black and white, so the masks stay masks.
        const COLORREF cText = SetTextColor(c, RGB(0, 0, 0)), cBack = SetBkColor(c, RGB(255, 255, 255));
        const COLORREF sText = SetTextColor(sourceDC, RGB(0, 0, 0)), sBack = SetBkColor(sourceDC, RGB(255, 255, 255));
        BitBlt(c, 0, 0, srcW, srcH, destDC, x, y, SRCCOPY);
        // For a pixel of the transparent colour b is white and a black: c keeps the destination,
        // the source turns black, and OR gives the destination. For any other pixel c turns black
        // and OR gives the source.
        BitBlt(c, 0, 0, srcW, srcH, b, 0, 0, SRCAND);
        BitBlt(sourceDC, 0, 0, srcW, srcH, a, 0, 0, SRCAND);
        BitBlt(c, 0, 0, srcW, srcH, sourceDC, 0, 0, SRCPAINT);
        // The finished picture arrives in one copy, so no half-masked state is shown.
        BitBlt(destDC, x, y, srcW, srcH, c, 0, 0, SRCCOPY);
        BitBlt(sourceDC, 0, 0, srcW, srcH, d, 0, 0, SRCCOPY);
        SetTextColor(c, cText), SetBkColor(c, cBack);
        SetTextColor(sourceDC, sText), SetBkColor(sourceDC, sBack);
        // The bitmaps must leave their contexts before either is deleted.
        SelectObject(a, oa), SelectObject(b, ob), SelectObject(c, oc), SelectObject(d, od);
        answer = 1;
    }
    for (HDC dc : {a, b, c, d})
        if (dc != nullptr) DeleteDC(dc);
    for (HBITMAP bitmap : {ma, mb, bc, bd})
        if (bitmap != nullptr) DeleteObject(bitmap);
    return answer;
}

namespace qzlibs::graphics {

// The readers behind the picture loaders start with the program; the token
// only records that start-up was asked for.
CQZGDIPlusToken::CQZGDIPlusToken() : token_(this) {}
// The stored value is the object's own address, a mere non-null mark, so there is nothing to shut
// down.
CQZGDIPlusToken::~CQZGDIPlusToken() { token_ = nullptr; }

}  // namespace qzlibs::graphics

bool EnsureGdiPlus() {
    // Made on the first call, once even with several threads, and kept until the program ends.
    static const auto token = std::make_unique<qzlibs::graphics::CQZGDIPlusToken>();
    return token->IsStarted();
}
