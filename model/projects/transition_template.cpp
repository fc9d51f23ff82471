/*
 * Converts transition templates between a RIFF form of type "KTRV" and a TransitionTemplate, in
 * memory or through a file. The file functions only add input, output and the path in messages;
 * the byte functions do the work and pass the transition's record to the encode and decode pair.
 * Results are built aside and handed over at the end, so a refused read or write leaves the
 * caller's output as it was. Times that were not stored are carried as one exact bit pattern.
 */
#include "model/projects/transition_template.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include "model/records/file_fields.h"
#include "model/records/riff_form_bytes.h"
#include "platform/fs/atomic_file.h"

using namespace file_fields;

namespace {

constexpr size_t kMaxTemplateFile = 16u << 20;  // far beyond a header, a record and plug-in data

// Returns false so that a caller can report and leave in one statement; a null `error` is allowed.
bool FailTemplate(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

double TransitionMsNotStored() { return std::bit_cast<double>(kTransitionMsNotStoredBits); }

// Compares bits rather than values, so no rounding or tolerance can take another number for the
// marker.
bool IsTransitionMsNotStored(double ms) { return std::bit_cast<uint64_t>(ms) == kTransitionMsNotStoredBits; }

TransitionFileInfo::TransitionFileInfo()
    : tfi_LengthMs(TransitionMsNotStored()),
      tfi_OffsetMs(TransitionMsNotStored()),
      tfi_FadeInMs(TransitionMsNotStored()),
      tfi_FadeOutMs(TransitionMsNotStored()) {}

// A path of 259 bytes passes and one of 260 is refused, because a zero must follow it inside the
// field. The refusal comes before `out` is touched.
bool EncodeTransitionFileInfo(const TransitionFileInfo& info, uint8_t out[kTransitionFileInfoSize]) {
    if (info.tfi_Path.size() >= kTransitionFilePathSize) return false;
    std::memset(out, 0, kTransitionFileInfoSize);
    PutI32(out, info.tfi_Kind);
    PutF64(out + 8, info.tfi_LengthMs);
    PutF64(out + 16, info.tfi_OffsetMs);
    // Copies no terminator; the zeros set above supply it. The field ends at 24 + 260 = 284, where
    // the options begin.
    std::memcpy(out + 24, info.tfi_Path.data(), info.tfi_Path.size());
    PutI32(out + 284, info.tfi_Options);
    PutF64(out + 288, info.tfi_FadeInMs);
    PutF64(out + 296, info.tfi_FadeOutMs);
    return true;
}

// Takes a field only when the data reaches its end and leaves the others as `info` had them. With
// 290 bytes the options (ending at 288) are read, but the fade-in (ending at 296) is not. After a
// false the fields before the path are already set.
bool DecodeTransitionFileInfo(const uint8_t* data, size_t size, TransitionFileInfo& info) {
    const size_t n = std::min(size, kTransitionFileInfoSize);
    if (n >= 4) info.tfi_Kind = GetI32(data);
    if (n >= 16) info.tfi_LengthMs = GetF64(data + 8);
    if (n >= 24) info.tfi_OffsetMs = GetF64(data + 16);
    if (n > 24) {
        const size_t field = std::min(n - 24, kTransitionFilePathSize);
        const void* end = std::memchr(data + 24, '\0', field);
        if (end == nullptr) return false;  // no terminator inside the field
        info.tfi_Path.assign(reinterpret_cast<const char*>(data + 24),
                             static_cast<const uint8_t*>(end) - (data + 24));
    }
    if (n >= 288) info.tfi_Options = GetI32(data + 284);
    if (n >= 296) info.tfi_FadeInMs = GetF64(data + 288);
    if (n >= 304) info.tfi_FadeOutMs = GetF64(data + 296);
    return true;
}

bool TransitionTemplateBytes(const TransitionTemplate& tmpl, std::string& out, std::string* error) {
    std::string body = "KTRV";
    std::array<uint8_t, kFileProjectHeaderSize> header{};
    if (!EncodeFileProjectHeader(tmpl.header, header))
        return FailTemplate(error, "the transition's project header holds a file or folder name longer than its field");
    AppendRiffChunk(body, "trns", std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
    // Filled only with hasInfo set, which the append below tests again before using it.
    uint8_t record[kTransitionFileInfoSize];
    if (tmpl.hasInfo && !EncodeTransitionFileInfo(tmpl.info, record))
        return FailTemplate(error, "the transition's file path is longer than a template holds");
    if (tmpl.hasInfo)
        AppendRiffChunk(body, "trni", std::string_view(reinterpret_cast<const char*>(record), sizeof record));
    if (tmpl.hasEffectData) AppendRiffChunk(body, "vfx ", tmpl.effectData);
    out = WrapRiffForm(body);
    return true;
}

bool ReadTransitionTemplateBytes(std::string_view bytes, TransitionTemplate& out, std::string* error) {
    if (!IsRiffFormOf(bytes, "KTRV")) return FailTemplate(error, "not a transition template (no \"KTRV\" RIFF form)");
    TransitionTemplate result;
    result.header = DefaultFileProjectHeader(false);
    std::string why;
    // `why` is shared: the walk can set it for a damaged form, the visitor for a damaged record.
    const bool walked = ForEachRiffFormChunk(
        bytes,
        [&](std::string_view id, std::string_view chunk) {
            const auto* data = reinterpret_cast<const uint8_t*>(chunk.data());
            // The visitor has no way to stop the walk, so after the first problem it ignores the
            // remaining chunks and keeps that message.
            if (!why.empty()) return;
            // The first chunk of each kind counts; later ones with the same id are passed over.
            if (id == "trns" && !result.hasHeader) {
                DecodeFileProjectHeader(data, chunk.size(), result.header);
                result.hasHeader = true;
            } else if (id == "trni" && !result.hasInfo) {
                // A longer record is accepted, since the decoder stops at 304 bytes.
                if (chunk.size() < kTransitionFileInfoSize)
                    why = "the transition record holds " + std::to_string(chunk.size()) + " of its " +
                          std::to_string(kTransitionFileInfoSize) + " bytes";
                else if (!DecodeTransitionFileInfo(data, chunk.size(), result.info))
                    why = "the transition record's file path has no end inside its field";
                else
                    result.hasInfo = true;
            } else if (id == "vfx " && !result.hasEffectData) {
                result.effectData.assign(chunk);
                result.hasEffectData = true;
            }
        },
        &why);
    // Both tests are needed: the walk may reach its end although the visitor found a bad record.
    if (!walked || !why.empty()) return FailTemplate(error, why);
    out = std::move(result);
    return true;
}

bool ReadTransitionTemplateFile(const std::string& path, TransitionTemplate& out, std::string* error) {
    std::string bytes;
    int err = 0;
    if (!plat::ReadFileWhole(path, kMaxTemplateFile, bytes, &err)) {
        if (err == EFBIG) return FailTemplate(error, path + " is larger than a transition template can be");
        if (err == EIO) return FailTemplate(error, "cannot read " + path);
        return FailTemplate(error, "cannot open " + path + ": " + std::strerror(err));
    }
    std::string why;
    if (!ReadTransitionTemplateBytes(bytes, out, &why)) return FailTemplate(error, path + ": " + why);
    return true;
}

// The bytes are complete before the file is touched, so a template that cannot be encoded leaves
// an existing file alone.
bool WriteTransitionTemplateFile(const std::string& path, const TransitionTemplate& tmpl, std::string* error) {
    std::string bytes;
    std::string why;
    if (!TransitionTemplateBytes(tmpl, bytes, &why)) return FailTemplate(error, "cannot write " + path + ": " + why);
    int err = 0;
    if (!plat::WriteFileAtomically(path, bytes, {}, &err))
        return FailTemplate(error, "cannot write " + path + ": " + std::strerror(err));
    return true;
}
