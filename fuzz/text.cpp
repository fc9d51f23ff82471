// Text conversions (UTF-8, UTF-16, CP1252) and the parsers of numbers,
// Base64 and paths, the kernel's huge-page mode line and processor time line,
// with the round trips that must hold.

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/files/path_helpers.h"
#include "core/memory/huge_pages.h"
#include "core/text/base64.h"
#include "core/text/text_helpers.h"
#include "fuzz/fuzz_target.h"
#include "platform/base/cpu_load.h"
#include "platform/config/profile.h"
#include "platform/text/cp1252.h"
#include "platform/text/utf16.h"
#include "platform/text/utf8.h"

namespace fuzz_text {

namespace {

using plat::Cp1252ToUtf8;
using plat::DecodeUtf8Char;
using plat::IsValidUtf8;
using plat::ProfileParseInt;
using plat::TextFromLegacyBytes;
using plat::Utf16ToUtf8;
using plat::Utf8CutPoint;
using plat::Utf8ToCp1252;
using plat::Utf8ToUtf16;

// Turns a wrong result into an abort, so that it stops a run just as a memory fault does. FuzzOne
// holds the input as a string of the full size, a view of it, and a C text that ends at the first
// NUL; the converters take the view and most parsers the C text. Results with a known relation go
// through Check, while the other calls are made for their memory accesses alone. The view and the
// C text point into the same string, which must stay unchanged until the end.
void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view view(bytes);

    // UTF-8: decoding walks forward; valid text survives UTF-16 both ways.
    for (size_t pos = 0; pos < view.size();) {
        char32_t cp = 0;
        const size_t step = DecodeUtf8Char(view, pos, cp);
        // A step of 0 would keep this loop running forever, and one past the end would mean that a
        // cut-off sequence was read beyond the text.
        Check(step >= 1 && pos + step <= view.size());
        pos += step;
    }
    const bool valid = IsValidUtf8(view);
    const std::u16string wide = Utf8ToUtf16(view);
    // Malformed bytes are left out, as they need not come back from UTF-16 unchanged.
    if (valid) Check(Utf16ToUtf8(wide) == bytes);
    Check(Utf8CutPoint(view, size / 2) <= size / 2);
    // Takes the raw bytes as UTF-16 units, dropping an odd last byte: 5 bytes give 2 units.
    // Unpaired surrogates can occur, yet the UTF-8 made from them must be valid.
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    Check(IsValidUtf8(Utf16ToUtf8(units)));
    const std::string fromLegacy = Cp1252ToUtf8(view);
    Check(IsValidUtf8(fromLegacy));
    // Holds for any bytes, so even those CP1252 leaves undefined, such as 0x81, need a character
    // of their own that leads back to them.
    Check(Utf8ToCp1252(fromLegacy) == bytes);
    (void)Utf8ToCp1252(view);
    Check(IsValidUtf8(TextFromLegacyBytes(view)));

    // The parsers take C texts: up to the first NUL.
    const char* c = bytes.c_str();
    float f = 0;
    (void)ParseDigitsToFloat(c, &f);
    (void)ParseDecimal(c);
    (void)ParseRatio(c);
    (void)IsZeroText(c);
    (void)ProfileParseInt(view, 7);
    std::u16string ansi;
    (void)AnsiToWide(c, &ansi);

    // The announced length sizes the buffer exactly, so a decoder that writes one byte more is
    // caught by the sanitizer. Results of 0 or less have nothing to decode into.
    const int decoded = Base64DecodedLength(c);
    if (decoded > 0) {
        std::vector<uint8_t> out(static_cast<size_t>(decoded));
        Check(DecodeBase64(c, out.data(), decoded) == decoded);
    }
    // Base64 decodes in groups of 3 bytes, so a limit of 5 falls inside the second group.
    uint8_t small[5];
    Check(DecodeBase64(c, small, sizeof small) <= 5);
    const std::string encoded = EncodeBase64(data, size);
    // Eight bytes fill two groups of three and leave two over; the length must come back as 8, not
    // as the 9 of three full groups.
    Check(Base64DecodedLength(encoded.c_str()) == static_cast<int>(size));

    char folder[64];
    char name[32];
    (void)SplitPath(c, folder, sizeof folder, name, sizeof name);
    PathParts parts;
    (void)SplitFolderPath(c, parts);
    (void)SplitPathParts(view);
    char buffer[80];
    (void)GetParentFolder(c, buffer, sizeof buffer, 2);
    (void)GetFolderNameAtDepth(c, buffer, sizeof buffer, 1);
    (void)GetGroupNameOfFile(c, buffer, sizeof buffer);
    (void)CopyNameAndExtension(buffer, sizeof buffer, c);
    (void)GetExtensionOfPath(c);
    // Splits the text in two, "abcd" into "ab" and "cd". The first half needs a copy to get its
    // own NUL; the second shares the one at the end of c.
    const size_t half = std::strlen(c) / 2;
    const std::string first(c, half);
    (void)ComparePaths(first.c_str(), c + half, c + half, first.c_str());
    char before[16];
    char after[16];
    (void)SplitAtText(c, ":", before, after, sizeof before, sizeof after);
    // The kernel's huge-page mode line.
    (void)HugePagesOffered(view);
    // The kernel's processor time line: a reading is never more busy than whole.
    plat::CpuTimes times;
    // The times are looked at after a successful parse only, since a refused line need not have
    // set them.
    if (plat::ParseCpuTimes(view, &times)) Check(times.busy <= times.total);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    // The literal is split before "e" because a hex escape takes in every hex digit that follows,
    // and "\x9Fe" would be one number.
    return {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x8E\xAC",
            "\x80\x81\x9F\xFF",
            EncodeBase64("vidcraft", 8),
            "12,5",
            "16:9",
            "-0.000",
            "/home/user/Videos/films/take.wav",
            "C:\\media\\clip.MOV",
            "cpu  4705 356 584 3699 23 23 0 0 0 0\ncpu0 4705 356 584 3699 23 23 0 0 0 0\n"};
}

}  // namespace fuzz_text

VIDCRAFT_FUZZ_TARGET(text)
