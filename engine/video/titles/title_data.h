#pragma once
// A title object's record: its look (shadow, border, 3D depth, position) and
// its rich text (RTF). The model holds it as `ple_pTitleData`; the copy and
// free hooks registered here give every holder its own record and text.
// Title files (".tfx", ".cfx") are "KTRV" RIFF forms that keep the record in
// a "titl" chunk (136 bytes, little-endian) and the text in a "ttxt" chunk.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct PlayListEntry;
struct ProjektInfo;

inline constexpr int32_t kTitleDataFileSize = 136;

// td_Flags bits.
inline constexpr uint32_t kTitleShadow = 0x100;
inline constexpr uint32_t kTitleBorder = 0x200;
inline constexpr uint32_t kTitleDepth = 0x400;
inline constexpr uint32_t kTitleHighResolution = 0x800;
inline constexpr uint32_t kTitleMake3D = 0x2000000;
inline constexpr uint32_t kTitleHighResolutionAsk = 0x4000000;
inline constexpr uint32_t kTitleHighResolutionAnswered = 0x8000000;
inline constexpr uint32_t kTitleUserText = 0x10000000;
inline constexpr uint32_t kTitleRemove = 0x80000000;

// ple_TitleEditFlags bits.
inline constexpr uint32_t kTitleEditOnBlack = 0x2000;
inline constexpr uint32_t kTitleEditOnWhite = 0x4000;
inline constexpr uint32_t kTitleFontSmoothing = 0x80000000;

// The record in memory; the file holds the same fields in this order, the
// text pointer written as 0. The text is owned (new[]), not terminated.
struct TitleData {
    int32_t td_Size = kTitleDataFileSize;
    char* td_pText = nullptr;
    int32_t td_TextLength = 0;
    int32_t td_ReadPos = 0;
    uint32_t td_Reserved16[2] = {};
    int32_t td_DesignHeight = 0;
    int32_t td_DesignWidth = 0;
    uint32_t td_Reserved32[2] = {};
    uint32_t td_Flags = 0;
    uint32_t td_Reserved44[2] = {};
    int32_t td_TickerStep = 0;
    int32_t td_RollStep = 0;
    float td_CenterX = 0.5f;
    float td_CenterY = 0.5f;
    uint32_t td_Reserved68[8] = {};
    uint32_t td_ShadowColor = 0;
    int32_t td_ShadowY = 0;
    int32_t td_ShadowX = 0;
    uint32_t td_BorderColor = 0;
    int32_t td_BorderWidth = 0;
    int32_t td_BorderFilled = 0;
    uint32_t td_DepthColor = 0;
    int32_t td_DepthY = 0;
    int32_t td_DepthX = 0;

    std::string_view Text() const {
        return td_pText ? std::string_view(td_pText, static_cast<size_t>(td_TextLength)) : std::string_view();
    }
};

// A fresh record (size 136, centre 0.5/0.5), no text.
TitleData* NewTitleData();
// A record with its own copy of the text; null for null or short memory.
TitleData* DuplicateTitleRecord(const TitleData* source);
void DeleteTitleData(TitleData* data);
// Replaces the text (the old one is freed); false when memory is short, the
// record then has no text.
bool SetTitleRtf(TitleData& data, std::string_view rtf);

// Registers copy and free of `ple_pTitleData` in the model's hook table.
void RegisterTitleDataHooks();

// The object's record; null for none.
TitleData* GetTitleData(const PlayListEntry* ple);
// Frees any record of the object and gives it a fresh one with the design
// size given. False for a null object or short memory.
bool CreateTitleData(PlayListEntry* ple, int32_t designWidth = 0, int32_t designHeight = 0);

// The target gets its own copy of the source's title data; title data the
// target owned before is freed (never when it is the source's own). The
// horizontal and vertical position effects (6, 7) are copied with their
// switches; ticker and roll steps and the older centre stay at their defaults.
bool CopyObjectTitleData(PlayListEntry* target, const PlayListEntry* source);

// 5000 ms in samples at the project's rate (null: the current project's,
// 48000 without one), rounded.
int32_t GetDefaultTitleLength(const ProjektInfo* project);

// The 136 bytes of the file record (text pointer 0), and back: min(size, 136)
// bytes are read over the record as it is; the text is left alone.
void EncodeTitleRecord(const TitleData& data, uint8_t out[kTitleDataFileSize]);
void DecodeTitleRecord(const uint8_t* bytes, size_t size, TitleData& data);

// File kinds by extension: 0 other, 1 ".tpt", 2 ".tfx"/".cfx".
bool IsRichTextTitleFile(std::string_view path);
int GetTitleFileKind(std::string_view path);

// A title file: the record with its text, and the object count of a combined
// preset ("SCOI") when it has one.
struct TitleFile {
    TitleData* data = nullptr;  // owned
    std::optional<int32_t> objectCount;
    TitleFile() = default;
    TitleFile(const TitleFile&) = delete;
    TitleFile& operator=(const TitleFile&) = delete;
    TitleFile(TitleFile&& other) noexcept : data(other.data), objectCount(other.objectCount) { other.data = nullptr; }
    ~TitleFile() { DeleteTitleData(data); }
};

// Reads a title file. Nothing the file claims is allocated before it is
// known to be there: a "ttxt" shorter than the record's text length gives the
// bytes present (their count becomes the length), a negative length or one
// beyond the chunk is refused. False with `error` saying why; `out` is then
// untouched.
bool ReadTitleFile(const std::string& path, TitleFile& out, std::string* error = nullptr);
// The same over bytes in memory (fuzzing, embedded chunks).
bool ReadTitleFileBytes(std::string_view bytes, TitleFile& out, std::string* error = nullptr);
// The file's bytes, and writing them through a temporary file that replaces
// the target only once complete (a failed write leaves the old file).
std::string TitleFileBytes(const TitleData& data, std::optional<int32_t> objectCount = std::nullopt);
bool WriteTitleFile(const std::string& path, const TitleData& data,
                    std::optional<int32_t> objectCount = std::nullopt, std::string* error = nullptr);

// Rewrites every "\fsN" of the RTF (N a number, the backslash itself not
// escaped) to round(N x factor).
std::string ScaleRtfFontSizes(std::string_view rtf, double factor);
// Scales the object's text in place; true when it has text.
bool ScaleTitleFontSizes(TitleData& data, double factor);
// Older project data: fonts authored for a reference height h are brought to
// 216 (height x h / 216, truncated); h is 180 at 96 dpi or less, else 216.
bool ConvertTitleFontSizes(TitleData& data, int32_t dpi = 96);
// An object name cut to 29 bytes on a character boundary.
std::string CutTitleName(std::string_view name);
