/*
 * Writes and walks RIFF data in memory. Chunks are appended to a body that already starts with its
 * four-character form type, and the finished body is then wrapped. The walk hands out views into
 * the caller's bytes, which must outlive their use.
 */
#include "model/records/riff_form_bytes.h"

#include <algorithm>
#include <cstdint>

#include "model/records/file_fields.h"

using namespace file_fields;

namespace {

void AppendLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

}  // namespace

void AppendRiffChunk(std::string& out, const char* id, std::string_view bytes) {
    out.append(id, 4);
    AppendLe32(out, static_cast<uint32_t>(bytes.size()));
    out.append(bytes);
    // The pad byte is not counted in the size field written above.
    if (bytes.size() % 2) out.push_back('\0');
}

std::string WrapRiffForm(const std::string& body) {
    std::string out = "RIFF";
    // The size covers the form type and chunks but not the 8 header bytes before them.
    AppendLe32(out, static_cast<uint32_t>(body.size()));
    out += body;
    return out;
}

bool IsRiffFormOf(std::string_view bytes, std::string_view form) {
    return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == form;
}

bool ForEachRiffFormChunk(std::string_view bytes,
                          const std::function<void(std::string_view id, std::string_view chunk)>& visit,
                          std::string* error) {
    // Too short for a header: false, with *error left untouched.
    if (bytes.size() < 12) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    // The sum is 64-bit, so a size field near 2^32 cannot wrap to a small end.
    const uint64_t formEnd = std::min<uint64_t>(bytes.size(), 8ull + GetU32(p + 4));
    for (uint64_t pos = 12; pos + 8 <= formEnd;) {
        const std::string_view id = bytes.substr(pos, 4);
        const uint64_t claimed = GetU32(p + pos + 4);
        const uint64_t start = pos + 8;
        // The loop condition keeps start at or below formEnd, so this subtraction cannot
        // underflow.
        if (claimed > formEnd - start) {
            if (error != nullptr)
                *error = "chunk \"" + std::string(id) + "\" runs past the end of the file (claims " +
                         std::to_string(claimed) + " bytes, " + std::to_string(formEnd - start) + " there)";
            return false;
        }
        visit(id, bytes.substr(start, claimed));
        // Skips the pad byte: a 5-byte chunk at 12 has its data at 20 and the next chunk at 26.
        pos = start + claimed + (claimed & 1);
    }
    return true;
}
