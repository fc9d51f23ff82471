#pragma once
// The player control kit's skin: typed readers of the skin INI file
// "bitmaps/default/surface.ini" in the program folder, the reader of a whole
// bitmap section with its offset rule, the skin picture loader (skin bitmap
// folder first, JPEG before BMP) and the cut of one rectangle out of a skin
// picture. The readers go through the private-profile functions on every
// call: nothing is cached, so a changed skin file is seen at once.
//
// Results are 1 when the key was found and 0 when not; a missing file or
// section reads like a missing key. Texts are UTF-8; a value longer than its
// buffer is cut at a character boundary.

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"

class CDIB;
class CQZ_DIB;

// The buffers the readers fill: numbers are read from at most 127
// characters, texts hold at most 255 bytes plus the terminator.
inline constexpr size_t kSkinNumbersText = 128;
inline constexpr size_t kSkinText = 256;

// The path of the skin INI file (the setting kind of the skin file).
std::string GetSkinIniPath();
// The skin bitmap folder ("Bitmaps/Default" in the program folder, found
// without regard to case), ending without '/'.
std::string GetSkinBitmapFolder();

// Up to four comma-separated decimal integers; missing pieces are 0. 0 and
// the output untouched when the key is missing or its value empty.
int ReadIniNumbers(const char* iniPath, const char* section, const char* key, int32_t out[4]);
// The value, at most 255 bytes, into a buffer of kSkinText bytes.
int ReadIniText(const char* iniPath, const char* section, const char* key, char* out);

// On the skin INI file. A missing rectangle reads 0,0,1,1, a missing text "".
int ReadSkinRect(const char* section, const char* key, int32_t out[4]);
int ReadSkinString(const char* section, const char* key, char* out);
// The rectangle shifted by the section's "SectionOffset" when the flag is
// set, the key was found, the offset is not 0,0 and the bottom is above 0.
int ReadSkinRectOffset(const char* section, const char* key, RECT* out, bool offset);
// "BitmapName", "rcPlacement" and "NumFramesXY" of a bitmap section; 1 when
// any of them was found. Frame counts are stored only when both are above 0.
int ReadSkinSection(const char* section, char* bitmapName, RECT* placement, int32_t* framesAcross,
                    int32_t* framesDown, bool offset);
// Red, green, blue (each 0..255) and an optional fourth number that must be
// 0, stored as red | green << 8 | blue << 16; any other value leaves the
// colour as it was, the result still 1 when the key was found.
int ReadSkinColor(const char* section, const char* key, COLORREF* out);

// A skin picture by name (no folder, no extension): the skin bitmap folder
// first, then the second folder when the first holds neither a JPEG nor a
// BMP of the name. 1 and a new picture the caller owns, or 0 and null; with
// the flag the bitmap load error is shown for a missing picture.
int LoadSkinBitmap(const char* name, CDIB** out, bool showError, const char* secondFolder);
int LoadSkinBitmapFrom(const char* name, const char* firstFolder, CDIB** out, bool showError,
                       const char* secondFolder);
int LoadSkinJpeg(const char* fileName, const char* folder, CDIB** out);
int LoadSkinBmp(const char* fileName, const char* folder, CDIB** out);

// Cuts left..right × top..bottom (top-down, right and bottom exclusive) of
// the source into the destination, made anew. Sources with a colour table or
// fewer than 8 bits per pixel are refused. An empty rectangle leaves the
// destination without a bitmap and succeeds.
bool CopyBitmapRect(CDIB* dest, const CDIB* source, int left, int top, int right, int bottom);
bool CopyBitmapRectFromDIB(CDIB* dest, const CQZ_DIB* source, int left, int top, int right, int bottom);
