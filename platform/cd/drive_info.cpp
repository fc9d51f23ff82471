/*
 * Supplies drive type names and keeps the fixed-size text fields of a drive record terminated.
 */
#include "platform/cd/drive_info.h"

#include <cstring>

namespace {

const char* const kTypeNames[CMapInfo::kTypeCount] = {
    "Generic MMC",     "Generic ATAPI", "Generic SCSI-2", "Generic USB", "Sony",    "Toshiba",
    "NEC",             "Plextor",       "Pioneer",        "Teac",        "Yamaha",  "Ricoh",
    "Philips",         "Hitachi",       "Matsushita",     "Mitsumi",     "LG",      "Samsung",
    "Lite-On",         "Asus",          "BenQ",           "Disc image",
};

}  // namespace

const char* CMapInfo::GetTypName(int index) const {
    // A bad index gives an empty text rather than null, so callers can print the result unchecked.
    if (index < 0 || index >= kTypeCount) return "";
    return kTypeNames[index];
}

void SetDriveText(char* field, size_t fieldSize, const char* text) {
    if (fieldSize == 0) return;
    size_t n = text != nullptr ? std::strlen(text) : 0;
    // One byte is kept for the terminator. With a field of 4, "abé" (4 bytes) is first cut to 3,
    // then to 2, because the cut fell inside the é.
    if (n > fieldSize - 1) {
        n = fieldSize - 1;
        // Never leave half a UTF-8 character at the end.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    if (n > 0) std::memcpy(field, text, n);
    // Clears the whole remainder, which terminates the text and removes what a longer one left
    // behind.
    std::memset(field + n, 0, fieldSize - n);
}

void TerminateDriveTexts(TDriveInfo& info) {
    info.vendor[sizeof(info.vendor) - 1] = '\0';
    info.name[sizeof(info.name) - 1] = '\0';
}
