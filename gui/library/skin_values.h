#pragma once
// Reading skin values by type: rectangles, points, colours, integers and
// symbolic flag words from INI readers, and the small text parsers under
// them. Values are text: integers in decimal, commas count as blanks,
// malformed numbers read as 0, and an absent key gives the default.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/afx/text.h"
#include "platform/gdi/gdi.h"

class CQZIniFileReader;
class CQZ_DIBBase;
class CWnd;

// Texts of rectangles and colours are read up to this many characters, values up to 511.
inline constexpr size_t kSkinNumberTextMax = 255;
inline constexpr size_t kSkinValueMax = 511;

bool ReadIniRect(CQZIniFileReader* reader, const char* section, const char* key, RECT* out, const RECT& def);
bool ReadIniPoint(CQZIniFileReader* reader, const char* section, const char* key, POINT* out, const POINT& def);
COLORREF ReadIniColor(CQZIniFileReader* reader, const char* section, const char* key, COLORREF def);
int32_t ReadIniInt(CQZIniFileReader* reader, const char* section, const char* key, int32_t def);
uint32_t ReadIniFlags(CQZIniFileReader* reader, const char* section, const char* key, uint32_t def);
// The set key replaces, the add key sets bits, the remove key clears bits.
uint32_t ReadIniOptions(CQZIniFileReader* reader, const char* section, const char* setKey, const char* addKey,
                        const char* removeKey, uint32_t def);
// The names of the text combined (unknown names give 0, not the default);
// the default when there is no name table.
uint32_t ParseSymbolicValue(const char* text, uint32_t def);

bool ParseRectText(const char* text, RECT* out);
bool ParseColorText(const char* text, COLORREF* out);
// Field n (from 1) of the text split at the separator; false without the
// separator in the text, for n below 1 or beyond the last field.
bool GetDelimitedField(const char* text, std::string* out, const char* separator, int n);
bool GetDelimitedFieldInt(const char* text, int32_t* out, const char* separator, int n);

// A point of a window outline: x and y from the rectangle's left and top,
// or (when negative) right and bottom offsets from its right and bottom.
struct QZPointRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t rightOffset = 0;
    int32_t bottomOffset = 0;
};
// Groups of four numbers ("(x,y,r,b)" and the like); an incomplete last group is dropped.
size_t ParsePointRecords(const char* text, std::vector<QZPointRecord>* records);
size_t ResolveAnchoredPoints(std::vector<POINT>* points, const std::vector<QZPointRecord>& records,
                             const RECT& rect);

void LongestToken(CString* out, const char* text, const char* delimiters);
// Width fill characters with the number right-aligned over them; a number
// longer than the width leaves the fill alone.
CString FormatPaddedNumber(char fill, int width, int number);
// Halves away from zero; saturated at the 32-bit range.
int32_t RoundToLong(double value);

// Shows or hides each child of the ids (ending with 0) by the plain show call.
void ShowDlgItemList(CWnd* dialog, int command, const int* ids);
bool IsRectInsideDIB(const CQZ_DIBBase* bitmap, const RECT* rect);
// The source (or the target itself) when it lies inside the bitmap; nothing is clipped.
bool CheckRectInsideDIB(RECT* target, const CQZ_DIBBase* bitmap, const RECT* source);
