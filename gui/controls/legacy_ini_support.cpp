#include "gui/controls/legacy_ini_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/config/ini_file_reader.h"
#include "gui/library/library_settings.h"
#include "gui/windows/dialog_font.h"
#include "platform/config/profile.h"

namespace {

// Commas count as blanks in number texts.
std::string Blanks(const char* text) {
    std::string copy(text);
    for (char& c : copy) {
        if (c == ',') c = ' ';
    }
    return copy;
}

}  // namespace

void CopyTextCut(char* out, size_t size, const char* text) {
    if (out == nullptr || size == 0) return;
    size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length >= size) {
        length = size - 1;
        // Back to the start of a character.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    if (length > 0) std::memcpy(out, text, length);
    out[length] = '\0';
}

void CQZLegacyIniFileSupport::SetIniFile(const char* text) { iniFile_ = text != nullptr ? text : ""; }

void CQZLegacyIniFileSupport::GetIniFile(char* out) const { CopyTextCut(out, kLegacyTextSize, iniFile_.c_str()); }

void CQZLegacyIniFileSupport::SetIniLocation(const char* iniPath, const char* section) {
    defaultIniPath_ = iniPath != nullptr ? iniPath : "";
    defaultSection_ = section != nullptr ? section : "";
}

std::shared_ptr<CQZIniFileReader> CQZLegacyIniFileSupport::SetIniReader(std::shared_ptr<CQZIniFileReader> reader) {
    return std::exchange(reader_, std::move(reader));
}

int CQZLegacyIniFileSupport::Lookup(char* out, const char* def, const char* key, const char* section,
                                    const char* iniPath, const char* fallback) {
    if (out == nullptr || def == nullptr || key == nullptr || section == nullptr || iniPath == nullptr ||
        fallback == nullptr) {
        return 0;
    }
    CopyTextCut(out, kLegacyTextSize, def);
    if (*key == '\0') return 0;
    const std::string file = *iniPath != '\0' ? iniPath : defaultIniPath_;
    const std::string sectionName = *section != '\0' ? section : defaultSection_;
    if (file.empty()) return 0;
    auto read = [&](const std::string& from) -> bool {
        if (from.empty()) return false;
        char value[kLegacyTextSize] = {};
        DWORD length = 0;
        if (reader_) {
            length = reader_->GetString(from.c_str(), key, "", value, sizeof value);
        } else {
            length = GetPrivateProfileString(from.c_str(), key, "", value, sizeof value, file.c_str());
        }
        if (length == 0) return false;
        CopyTextCut(out, kLegacyTextSize, value);
        return true;
    };
    if (read(sectionName) || read(fallback)) return 1;
    CopyTextCut(out, kLegacyTextSize, def);
    return 0;
}

int CQZLegacyIniFileSupport::ReadString(char* out, const char* prefix, const char* def, const char* key,
                                        const char* section, const char* iniPath, const char* fallback) {
    if (out == nullptr || prefix == nullptr) return 0;
    char value[kLegacyTextSize] = {};
    const int found = Lookup(value, def, key, section, iniPath, fallback);
    if (def == nullptr || key == nullptr || section == nullptr || iniPath == nullptr || fallback == nullptr) return 0;
    const std::string joined = std::string(prefix) + value;
    CopyTextCut(out, kLegacyTextSize, joined.c_str());
    return found;
}

int CQZLegacyIniFileSupport::ReadRect(RECT* out, const char* def, const char* key, const char* section,
                                      const char* iniPath, const char* fallback) {
    if (out == nullptr) return 0;
    char value[kLegacyTextSize] = {};
    const int found = Lookup(value, def, key, section, iniPath, fallback);
    if (def == nullptr) return 0;
    int n[4] = {0, 0, 0, 0};
    const int parsed = std::sscanf(Blanks(value).c_str(), "%d %d %d %d", &n[0], &n[1], &n[2], &n[3]);
    *out = RECT{n[0], n[1], n[2], n[3]};
    return found != 0 && parsed == 4 ? 1 : 0;
}

int CQZLegacyIniFileSupport::ReadColor(COLORREF* out, const char* def, const char* key, const char* section,
                                       const char* iniPath, const char* fallback) {
    if (out == nullptr) return 0;
    char value[kLegacyTextSize] = {};
    const int found = Lookup(value, def, key, section, iniPath, fallback);
    if (def == nullptr) return 0;
    int n[3] = {0, 0, 0};
    const int parsed = std::sscanf(Blanks(value).c_str(), "%d %d %d", &n[0], &n[1], &n[2]);
    *out = static_cast<COLORREF>((n[0] & 0xFF) | ((n[1] & 0xFF) << 8) | ((n[2] & 0xFF) << 16));
    return found != 0 && parsed == 3 ? 1 : 0;
}

int CQZLegacyIniFileSupport::ReadInt(int32_t* out, int32_t def, const char* key, const char* section,
                                     const char* iniPath, const char* fallback) {
    if (out == nullptr) return 0;
    char defText[16];
    std::snprintf(defText, sizeof defText, "%d", def);
    char value[kLegacyTextSize] = {};
    const int found = Lookup(value, defText, key, section, iniPath, fallback);
    if (key == nullptr || section == nullptr || iniPath == nullptr || fallback == nullptr) return 0;
    *out = static_cast<int32_t>(std::atol(value));
    return found;
}

bool CQZLegacyIniFileSupport::FontAttempt(LOGFONT* font, const char* defFace, const char* defAttributes,
                                          const char* faceKey, const char* attributeKey, const char* section,
                                          const char* iniPath, const char* fallback) {
    char face[kLegacyTextSize] = {};
    const int faceFound = Lookup(face, defFace, faceKey, section, iniPath, fallback);
    const char* start = face;
    while (*start == ' ' || *start == '\t') ++start;
    *font = LOGFONT{};
    CopyTextCut(font->lfFaceName, sizeof font->lfFaceName, start);

    char attributes[kLegacyTextSize] = {};
    const int attributesFound = Lookup(attributes, defAttributes, attributeKey, section, iniPath, fallback);
    float height = 0;
    int weight = 0, italic = 0, underline = 0, plain = 1, charset = 0, quality = -1;
    std::sscanf(Blanks(attributes).c_str(), "%f %d %d %d %d %d %d", &height, &weight, &italic, &underline, &plain,
                &charset, &quality);
    // A height beyond 32 bits, infinite or not a number gives the default height 0.
    font->lfHeight = std::isfinite(height) && std::fabs(height) < 2147483648.0f ? static_cast<LONG>(height) : 0;
    font->lfWeight = weight;
    font->lfItalic = italic != 0 ? 1 : 0;
    font->lfUnderline = underline != 0 ? 1 : 0;
    if (plain != 0) font->lfQuality = 3;
    if (quality >= 0) font->lfQuality = static_cast<BYTE>(quality);
    font->lfOutPrecision = 7;
    font->lfCharSet = charset != 0 ? static_cast<BYTE>(charset) : GetGuiLibraryCharset();
    return faceFound != 0 && attributesFound != 0;
}

int CQZLegacyIniFileSupport::ReadFont(LOGFONT* inOut, const char* defFace, const char* defAttributes,
                                      const char* faceKey, const char* attributeKey, const char* section,
                                      const char* iniPath, const char* fallback) {
    if (inOut == nullptr || defFace == nullptr || defAttributes == nullptr || faceKey == nullptr ||
        attributeKey == nullptr || section == nullptr || iniPath == nullptr || fallback == nullptr) {
        return 0;
    }
    LOGFONT first{};
    if (FontAttempt(&first, defFace, defAttributes, faceKey, attributeKey, section, iniPath, fallback)) {
        if (IsFontFaceUsable(first.lfFaceName)) {
            *inOut = first;
            return 1;
        }
        LOGFONT second{};
        const std::string altFace = std::string(faceKey) + ".alternative";
        const std::string altAttributes = std::string(attributeKey) + ".alternative";
        if (FontAttempt(&second, defFace, defAttributes, altFace.c_str(), altAttributes.c_str(), section, iniPath,
                        fallback)) {
            *inOut = second;
            return 1;
        }
    }
    *inOut = first;
    return 0;
}
