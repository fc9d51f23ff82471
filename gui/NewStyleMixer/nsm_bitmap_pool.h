#pragma once
// Pools of kit bitmaps: each panel has one, and a shared pool holds the
// bitmaps several panels use. Names are found in memory exactly; files are
// found along the pool's search path, once per name.

#include "gui/NewStyleMixer/nsm_bitmap.h"

void NsmPoolInit(NsmBitmapPool* pool, const char* searchPath);
void NsmPoolFreeAll(NsmBitmapPool* pool);
void NsmBitmapDelete(NsmBitmapPool* pool, NsmBitmap* bitmap);
// The pool's record of the name, else a new one loaded from the first folder
// of the search path that holds the file (returned even when loading failed);
// null when no folder holds it or the name is longer than 259 bytes.
NsmBitmap* NsmPoolFind(NsmBitmapPool* pool, const char* name, int32_t userWord);
NsmBitmapPool* NsmSharedPool();
NsmBitmap* NsmSharedFind(const char* name, int32_t userWord);

// Screen-compatible bitmaps added at the pool's tail (kind 3).
NsmBitmap* NsmNewDeviceBitmap(NsmBitmapPool* pool, HDC dc, int width, int height);
NsmBitmap* NsmGrabArea(NsmBitmapPool* pool, HDC dc, const RECT* rect, NsmBitmap* bitmap);
NsmBitmap* NsmComposeBitmap(NsmBitmapPool* pool, HDC dc, const RECT* rect, NsmBitmap* bitmap, NsmBitmap* base,
                            NsmBitmap* overlay);

// The file a pool search would load for the name: the first candidate of the
// search path that exists; empty when none does.
std::string NsmFindCandidate(const std::string& searchPath, const char* name);
