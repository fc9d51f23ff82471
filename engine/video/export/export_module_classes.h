#pragma once
// The exporter classes of the program's export modules, shared by the
// factories that make them and the module source that serves them: one
// class id per kind of file, and the module file that holds it.

#include "platform/com/unknown.h"

// {6295AB64-A05E-43D2-8455-56F1662EA7B7} "qzmp3s": MP3 sound.
inline constexpr CLSID CLSID_Mp3Export = {0x6295AB64, 0xA05E, 0x43D2, {0x84, 0x55, 0x56, 0xF1, 0x66, 0x2E, 0xA7, 0xB7}};
// {779008D9-BE3E-4779-A3DD-FE63E6A757BC} "qzexp": Windows Media (ASF with WMV8 and WMA2).
inline constexpr CLSID CLSID_WindowsMediaExport = {
    0x779008D9, 0xBE3E, 0x4779, {0xA3, 0xDD, 0xFE, 0x63, 0xE6, 0xA7, 0x57, 0xBC}};
// {357EBBB9-8F38-4279-A7FF-2CE9076022DD} "qzexp": bitmaps (not served yet).
inline constexpr CLSID CLSID_BitmapExport = {0x357EBBB9, 0x8F38, 0x4279, {0xA7, 0xFF, 0x2C, 0xE9, 0x07, 0x60, 0x22, 0xDD}};
// {63CF667A-1999-4E86-A359-1FF51554A635} "qzexp": AVI (MPEG-4 part 2 and MP3).
inline constexpr CLSID CLSID_AviExport = {0x63CF667A, 0x1999, 0x4E86, {0xA3, 0x59, 0x1F, 0xF5, 0x15, 0x54, 0xA6, 0x35}};
// {788DF3BC-E362-4736-B4F2-402A70F82BAE} "qzexp": AVI, second kind.
inline constexpr CLSID CLSID_AviExport2 = {0x788DF3BC, 0xE362, 0x4736, {0xB4, 0xF2, 0x40, 0x2A, 0x70, 0xF8, 0x2B, 0xAE}};
// {7A4F45B7-4B63-4052-B156-FA18E5DC0866} "qzexp": AVI, third kind.
inline constexpr CLSID CLSID_AviExport3 = {0x7A4F45B7, 0x4B63, 0x4052, {0xB1, 0x56, 0xFA, 0x18, 0xE5, 0xDC, 0x08, 0x66}};
// {8279F406-3300-4721-B2DF-F5123D53D7FD} "qzexp": RealMedia (RealVideo 2 and AC-3).
inline constexpr CLSID CLSID_RealMediaExport = {
    0x8279F406, 0x3300, 0x4721, {0xB2, 0xDF, 0xF5, 0x12, 0x3D, 0x53, 0xD7, 0xFD}};
// {54C297F9-C99F-4D38-8B61-6E55A3B968A8} "qzqtm": QuickTime movies (H.264 and AAC).
inline constexpr CLSID CLSID_QuickTimeExport = {
    0x54C297F9, 0xC99F, 0x4D38, {0x8B, 0x61, 0x6E, 0x55, 0xA3, 0xB9, 0x68, 0xA8}};
// {13F8A732-13FE-4740-AD44-D2D97C1A9BB2} "qzmcmpeg": MPEG program streams (MPEG-2 and MP2).
inline constexpr CLSID CLSID_MpegExport = {0x13F8A732, 0x13FE, 0x4740, {0xAD, 0x44, 0xD2, 0xD9, 0x7C, 0x1A, 0x9B, 0xB2}};
// {4F1C2D6B-8E3A-4B7C-9D21-6A5E0B3C7F18} "qzmpeg4": MP4 files (H.264 High and AAC-LC) that play everywhere.
inline constexpr CLSID CLSID_Mpeg4Export = {0x4F1C2D6B, 0x8E3A, 0x4B7C, {0x9D, 0x21, 0x6A, 0x5E, 0x0B, 0x3C, 0x7F, 0x18}};

// The module files (as the pool names them; ".dll" is looked up as ".so").
inline constexpr const char* kMp3ExportModule = "qzmp3s.dll";
inline constexpr const char* kExportModule = "qzexp.dll";
inline constexpr const char* kQuickTimeModule = "qzqtm.dll";
inline constexpr const char* kMpegModule = "qzmcmpeg.dll";
inline constexpr const char* kMpeg4Module = "qzmpeg4.dll";

// Format codes the module classes report.
inline constexpr uint32_t kExportFormatAvi = 1;
inline constexpr uint32_t kExportFormatWindowsMedia = 32;
inline constexpr uint32_t kExportFormatRealMedia = 64;
inline constexpr uint32_t kExportFormatMp3 = 2;
inline constexpr uint32_t kExportFormatQuickTime = 0x10000;
inline constexpr uint32_t kExportFormatMp4 = 0x40000;
