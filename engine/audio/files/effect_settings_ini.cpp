/*
 * Writes an effect's parameters and parameter buffers as entries of an INI section and reads them
 * back. The two whole-effect functions check their arguments and hand ForAllSettings a pair of
 * functions, one for a parameter and one for a buffer; it walks the effect and combines their
 * results. Parameters become one line of text each, while buffers get a header entry and then
 * text, packed or plain hex lines. The functions for a single parameter build their own id index,
 * whereas a whole pass shares one.
 */
#include "engine/audio/files/effect_settings_ini.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/effect/parameter_id_index.h"
#include "engine/audio/parameters/audio_parameter_buffer.h"
#include "engine/audio/parameters/effect_parameter.h"
#include "platform/config/profile.h"

namespace {

// Data bytes per line, so a full line has 64 hex digits. The reader takes what each line holds and
// does not depend on this number.
constexpr int32_t kLineBytes = 32;
constexpr int32_t kEncodingHex = 0;
constexpr int32_t kEncodingText = 1;
constexpr int32_t kEncodingZlib = 2;
constexpr uint32_t kBufferIsText = 0x8;

// Unused numbers are ignored by the format. The width of four is a minimum: id 12 gives "P0012",
// id 12345 gives "P12345".
std::string Key(const char* format, int32_t a, int32_t b = 0, int32_t c = 0) {
    char key[64];
    std::snprintf(key, sizeof key, format, a, b, c);
    return key;
}

// The limit counts characters without the terminator, hence the extra byte. A missing entry and an
// empty one both come back as an empty string, and callers treat them alike.
std::string ReadEntry(const char* file, const char* section, const std::string& key, int32_t limit) {
    std::vector<char> out(static_cast<size_t>(limit) + 1, '\0');
    GetPrivateProfileStringA(section, key.c_str(), "", out.data(), static_cast<DWORD>(out.size()), file);
    return out.data();
}

bool WriteEntry(const char* file, const char* section, const std::string& key, const std::string& value) {
    return WritePrivateProfileStringA(section, key.c_str(), value.c_str(), file) != 0;
}

// An index outside the parameter list is taken as the id itself: with 4 parameters, index 2 gives
// the third one's id, while 30 stays 30.
int32_t ParameterId(CAudioEffect* effect, int32_t index) {
    return index >= 0 && index < effect->GetParameterCount() ? effect->GetParameterId(index) : index;
}

// Hex lines "<key>_n" (or "<key>_2_n") as long as every write succeeds.
bool WriteHexLines(const char* file, const char* section, const std::string& stem, const unsigned char* bytes,
                   int32_t count) {
    static const char kDigits[] = "0123456789abcdef";
    for (int32_t at = 0, line = 1; at < count; at += kLineBytes, ++line) {
        std::string text;
        for (int32_t i = at; i < count && i < at + kLineBytes; ++i) {
            // High half first, as ReadHexLines expects: 0xA5 becomes "a5".
            text += kDigits[bytes[i] >> 4];
            text += kDigits[bytes[i] & 0xF];
        }
        if (!WriteEntry(file, section, stem + "_" + std::to_string(line), text)) return false;
    }
    return true;
}

// Takes both letter cases although the writer uses lower case; -1 marks a character that is no hex
// digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the numbered lines until one is missing; false when a line holds no
// hex pair or an odd digit count.
bool ReadHexLines(const char* file, const char* section, const std::string& stem, std::vector<unsigned char>* out) {
    for (int32_t line = 1;; ++line) {
        // The limit is odd on purpose of the check below: a line of 260 or more digits arrives cut
        // to 259 and is refused for its odd count.
        const std::string text = ReadEntry(file, section, stem + "_" + std::to_string(line), 259);
        // A missing first line also ends here, with success and nothing added, so callers must
        // look at whether the output is empty.
        if (text.empty()) return true;
        if (text.size() % 2 != 0) return false;
        for (size_t i = 0; i < text.size(); i += 2) {
            const int hi = HexValue(text[i]);
            const int lo = HexValue(text[i + 1]);
            if (hi < 0 || lo < 0) return false;
            // Bytes decoded before a bad digit stay in the output, so after a false result its
            // content must not be used.
            out->push_back(static_cast<unsigned char>(hi << 4 | lo));
        }
    }
}

// Leading "%d" of a header field list; false when there is none.
bool ParseInt(const char*& p, const char* end, int32_t* value) {
    while (p < end && *p == ' ') ++p;
    // Moves p behind the number and one optional comma, so that repeated calls walk the list. For
    // "1024, 2, Curve" the first call gives 1024, the second 2, and p is left before the name. On
    // failure the value is not changed.
    const auto [next, ec] = std::from_chars(p, end, *value);
    if (ec != std::errc()) return false;
    p = next;
    while (p < end && *p == ' ') ++p;
    if (p < end && *p == ',') ++p;
    return true;
}

// The parameter at index stands for the first parameter of its id (found
// through `ids`), which answers every question.
int32_t SaveParameterWith(CAudioEffect* effect, const char* file, const char* section, int32_t index,
                          ParameterIdIndex& ids) {
    const int32_t id = ParameterId(effect, index);
    // Parameters sharing an id also share one entry, so each of them writes the same key with the
    // first one's value, link and name.
    const int32_t entry = ids.FirstIndexOf(id);
    // Answers success, since a failure would end the pass over the remaining parameters.
    if (effect->TestParameterFlagsByIndex(entry, kParamNotStored)) return 1;
    float min = 0, max = 0, def = 0;
    if (effect->GetParameterRangeByIndex(entry, &min, &max, &def) == 0) return 0;
    // The C locale whatever the user's: a comma decimal would split the value.
    char number[64];
    // Six decimals in fixed form turn 0.125 into "0.125000". The largest float needs 47 characters
    // with its sign, point and decimals, so 64 are enough.
    const auto result = std::to_chars(number, number + sizeof number,
                                      static_cast<double>(effect->GetParameterValueByIndex(entry)),
                                      std::chars_format::fixed, 6);
    std::string value(number, result.ptr);
    value += ',';
    value += std::to_string(effect->GetParameterLinkValueByIndex(entry));
    value += ',';
    const char* name = effect->GetParameterNameByIndex(entry);
    // The name is there for people reading the file; loading does not look at it. A null name
    // leaves the field empty after its comma.
    if (name != nullptr) value += std::string(name).substr(0, 19);
    return WriteEntry(file, section, Key("P%04d", id), value) ? 1 : 0;
}

int32_t LoadParameterWith(CAudioEffect* effect, const char* file, const char* section, int32_t index,
                          ParameterIdIndex& ids) {
    const int32_t id = ParameterId(effect, index);
    const int32_t entry = ids.FirstIndexOf(id);
    if (effect->TestParameterFlagsByIndex(entry, kParamNotStored)) return 1;
    float min = 0, max = 0, def = 0;
    // The default fetched here is the value used when the entry is missing or does not begin with
    // a number.
    if (effect->GetParameterRangeByIndex(entry, &min, &max, &def) == 0) return 0;
    const std::string text = ReadEntry(file, section, Key("P%04d", id), 199);
    float value = def;
    int32_t link = 0;
    if (!text.empty()) {
        const char* p = text.c_str();
        const char* end = p + text.size();
        while (p < end && *p == ' ') ++p;
        const auto parsed = std::from_chars(p, end, value);
        if (parsed.ec != std::errc()) {
            value = def;
        } else if (parsed.ptr < end && *parsed.ptr == ',') {
            // The link is read straight after the comma, as from_chars skips no spaces.
            // "0.750000,3,Gain" gives 0.75 and link 3; without a readable number the link is 0.
            if (std::from_chars(parsed.ptr + 1, end, link).ec != std::errc()) link = 0;
        }
    }
    // Runs for a missing entry too: the parameter then goes to its default and link 0 instead of
    // keeping its present state.
    effect->SetParameterValueByIndexAndPropagate(entry, value, true, true);
    effect->SetParameterLinkValueByIndex(entry, link);
    return 1;
}

}  // namespace

int32_t SaveParameterToIni(CAudioEffect* effect, const char* file, const char* section, int32_t index) {
    if (effect == nullptr || file == nullptr || section == nullptr) return 0;
    // Built after the null checks because it needs the effect.
    ParameterIdIndex ids(effect);
    return SaveParameterWith(effect, file, section, index, ids);
}

int32_t LoadParameterFromIni(CAudioEffect* effect, const char* file, const char* section, int32_t index) {
    if (effect == nullptr || file == nullptr || section == nullptr) return 0;
    ParameterIdIndex ids(effect);
    return LoadParameterWith(effect, file, section, index, ids);
}

int32_t SaveParameterBufferToIni(CAudioEffect* /*effect*/, const char* file, const char* section,
                                 CAudioParameterBuffer* buffer) {
    // Tested before the other arguments, so a buffer marked not stored succeeds even without a
    // file or section.
    if (buffer != nullptr && (buffer->GetFlags() & kParamNotStored) != 0) return 1;
    if (file == nullptr || section == nullptr || buffer == nullptr) return 0;
    const char* data = buffer->Data(false);
    const int32_t n = buffer->BufferSize(false);
    // A buffer without data counts as saved, but no header is written for it.
    if (data == nullptr || n <= 0) return 1;

    int32_t encoding = kEncodingHex;
    std::vector<unsigned char> packed;
    if ((buffer->GetFlags() & kBufferIsText) != 0) {
        encoding = kEncodingText;
    } else {
        // Room for data that does not shrink: a tenth more plus 12 bytes, so 100 bytes get 122.
        // compress then replaces the number with the length it used.
        uLongf room = static_cast<uLongf>(n * 1.1 + 12);
        packed.resize(room);
        if (compress(packed.data(), &room, reinterpret_cast<const Bytef*>(data), static_cast<uLong>(n)) == Z_OK &&
            room > 0 && room <= packed.size()) {
            packed.resize(room);
            encoding = kEncodingZlib;
        } else {
            // When packing fails, the encoding is still hex and the raw bytes are written instead.
            packed.clear();
        }
    }
    const std::string stem = Key("B%04d", buffer->GetId());
    // The size is that of the unpacked data, which loading needs to make room before it unpacks.
    std::string header = std::to_string(n) + ", " + std::to_string(encoding) + ", ";
    if (buffer->GetName() != nullptr) header += std::string(buffer->GetName()).substr(0, 99);
    if (!WriteEntry(file, section, stem, header)) return 0;
    // Text is one entry and ends at the first zero byte, or after n bytes when there is none.
    if (encoding == kEncodingText)
        return WriteEntry(file, section, stem + "_1_1", std::string(data, strnlen(data, static_cast<size_t>(n)))) ? 1
                                                                                                                  : 0;
    // The "_2" in the stem keeps packed lines apart from plain ones: for id 7, "B0007_2_1" against
    // "B0007_1".
    if (encoding == kEncodingZlib)
        return WriteHexLines(file, section, stem + "_2", packed.data(), static_cast<int32_t>(packed.size())) ? 1 : 0;
    return WriteHexLines(file, section, stem, reinterpret_cast<const unsigned char*>(data), n) ? 1 : 0;
}

int32_t LoadParameterBufferFromIni(CAudioEffect* /*effect*/, const char* file, const char* section,
                                   CAudioParameterBuffer* buffer) {
    if (buffer != nullptr && (buffer->GetFlags() & kParamNotStored) != 0) return 1;
    if (file == nullptr || section == nullptr || buffer == nullptr) return 0;
    const std::string stem = Key("B%04d", buffer->GetId());
    const std::string header = ReadEntry(file, section, stem, 254);
    if (header.empty()) {
        buffer->ResetToInitData();
        return 1;
    }
    const char* p = header.c_str();
    const char* end = p + header.size();
    int32_t bytes = 0;
    int32_t encoding = -1;
    // A header without two leading numbers fails and leaves the buffer as it was, unlike a missing
    // header.
    if (!ParseInt(p, end, &bytes) || !ParseInt(p, end, &encoding)) return 0;
    if (buffer->Data(false) == nullptr) return 0;

    if (encoding == kEncodingText) {
        const std::string text = ReadEntry(file, section, stem + "_1_1", 259);
        // The terminator is stored with the text, so "two" takes 4 bytes. The fifth argument asks
        // for a resize when the buffer is smaller than that. Empty text changes nothing and still
        // counts as loaded.
        if (!text.empty()) buffer->SetBufferData(text.c_str(), static_cast<int32_t>(text.size()) + 1, 0, 1,
                                                 buffer->BufferSize(false) < static_cast<int32_t>(text.size()) + 1,
                                                 false);
        return 1;
    }
    if (encoding != kEncodingHex && encoding != kEncodingZlib) return 0;
    if (buffer->BufferSize(false) <= 0) return 0;

    std::vector<unsigned char> decoded;
    if (!ReadHexLines(file, section, encoding == kEncodingZlib ? stem + "_2" : stem, &decoded)) {
        buffer->ResetToInitData();
        return 0;
    }
    // A header with no lines behind it leaves the buffer's content alone and counts as loaded.
    if (decoded.empty()) return 1;
    if (encoding == kEncodingZlib) {
        // The header's byte count is the size the data had when it was saved.
        if (bytes <= 0) {
            buffer->ResetToInitData();
            return 0;
        }
        std::vector<unsigned char> plain(static_cast<size_t>(bytes));
        // Goes in as the room available and comes back as the bytes unpacked. Data that needs more
        // room than the header's count makes uncompress fail, and the buffer is reset.
        uLongf length = static_cast<uLongf>(plain.size());
        if (uncompress(plain.data(), &length, decoded.data(), static_cast<uLong>(decoded.size())) != Z_OK ||
            length == 0) {
            buffer->ResetToInitData();
            return 0;
        }
        // Fewer bytes than the header promised are accepted; the unused tail is cut off so that
        // the size below is the real one.
        decoded.assign(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(length));
    }
    // Lines beyond the buffer make it grow; fewer bytes keep its size.
    const int32_t count = static_cast<int32_t>(decoded.size());
    const bool grow = count > buffer->BufferSize(false);
    if (encoding == kEncodingZlib) {
        // Unpacked data asks for a resize whenever the sizes differ, smaller ones included. Plain
        // hex asks for it just when it is longer: for a buffer of 80 bytes, 64 unpacked bytes
        // resize it, 64 plain ones do not.
        buffer->SetBufferData(decoded.data(), count, 0, 1, count != buffer->BufferSize(false), false);
    } else {
        buffer->SetBufferData(decoded.data(), count, 0, 1, grow, false);
    }
    return 1;
}

namespace {

using ParameterFn = int32_t (*)(CAudioEffect*, const char*, const char*, int32_t, ParameterIdIndex&);
using BufferFn = int32_t (*)(CAudioEffect*, const char*, const char*, CAudioParameterBuffer*);

// Every parameter while all succeed, then every buffer (all of them, under
// the buffer list lock); the AND of the results.
int32_t ForAllSettings(CAudioEffect* effect, const char* file, const char* section, int32_t result,
                       ParameterFn parameter, BufferFn buffer) {
    ParameterIdIndex ids(effect);
    // The count is asked again on each pass, since setting a value can make an effect remove
    // parameters. A result of 0 at the start skips the parameters altogether.
    for (int32_t i = 0; result != 0 && i < effect->GetParameterCount(); ++i)
        result &= parameter(effect, file, section, i, ids) != 0 ? 1 : 0;
    // Reached after a failed parameter too: the buffers are still handled, but the result stays 0.
    effect->LockParameterBuffers();
    for (CAudioParameterBuffer* b = effect->FindParameterBuffer(-10); b != nullptr;
         b = effect->FindParameterBuffer(-9)) {
        result &= buffer(effect, file, section, b) != 0 ? 1 : 0;
        // Gives up the use of this buffer once its callback is done. The loop has no early exit,
        // as leaving it would skip this step or the unlock below.
        b->DecrementUseCount();
    }
    effect->UnlockParameterBuffers();
    return result;
}

}  // namespace

int32_t SaveEffectSettingsToIni(CAudioEffect* effect, const char* file, const char* section) {
    if (effect == nullptr || file == nullptr || section == nullptr) return 0;
    // The hook is called before anything is written. If it answers 0, the buffers are still saved,
    // the parameters are not, and the function returns 0.
    const int32_t start = effect->UserSettingsHook(1) != 0 ? 1 : 0;
    return ForAllSettings(effect, file, section, start, &SaveParameterWith, &SaveParameterBufferToIni);
}

int32_t LoadEffectSettingsFromIni(CAudioEffect* effect, const char* file, const char* section) {
    if (effect == nullptr || file == nullptr || section == nullptr) return 0;
    const int32_t result = ForAllSettings(effect, file, section, 1, &LoadParameterWith, &LoadParameterBufferFromIni);
    // On loading the hook comes last, when the settings are in place, and is not called if any of
    // them failed.
    return result != 0 && effect->UserSettingsHook(0) != 0 ? 1 : 0;
}
