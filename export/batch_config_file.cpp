// The batch configuration file (".bcf"): an INI text of the sources, and for
// each source its exports with their type, output file, forced input
// properties and exporter settings.

#include <glob.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "engine/video/export/export_settings_storage.h"
#include "export/batch_export.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "model/projects/movie_project_file.h"
#include "platform/config/profile.h"

namespace batch_export {

namespace fs = std::filesystem;

namespace {

constexpr long kStringSourceMissing = 8525;
constexpr long kStringEntryMissing = 8526;
constexpr long kStringMovieNotInProject = 8507;
constexpr long kStringNotConvertible = 8508;
constexpr long kStringCannotOpen = 8509;

// Counts the terminating zero, so Value returns at most 1023 characters and a longer entry comes
// back cut.
constexpr size_t kValueSize = 1024;

// A missing section, missing key, missing file and an empty value all come back as an empty
// string. Callers therefore test for empty instead of for an error, and Number turns it into its
// fallback.
std::string Value(const char* section, const std::string& key, const std::string& file) {
    char buffer[kValueSize] = {};
    GetPrivateProfileStringA(section, key.c_str(), "", buffer, sizeof buffer, file.c_str());
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

// The highest n of the section's keys "<prefix>n" (n as a count writes it:
// decimal, no leading zero), 0 when it has none.
int64_t HighestNumberedKey(const char* section, const std::string& prefix, const std::string& file) {
    // The buffer starts at 4096 bytes and grows by four until the whole name list fits. The steps
    // 4096, 16384, 65536 and so on reach 64 MiB after seven rounds, where growth stops and the
    // list is used as far as it was read.
    std::vector<char> names(4096);
    DWORD length = 0;
    for (;;) {
        // With a null key the profile call returns the names of the section's keys instead of a
        // value, each ended by a zero and the list by one more.
        length = GetPrivateProfileStringA(section, nullptr, "", names.data(), static_cast<DWORD>(names.size()),
                                          file.c_str());
        // A list that did not fit is reported as the buffer size minus two. Only a smaller length
        // proves that the list is complete.
        if (length + 2 < names.size() || names.size() >= (size_t{64} << 20)) break;
        names.resize(names.size() * 4);
    }
    int64_t highest = 0;
    // Steps from name to name by the length plus its zero. An empty name marks the end of the
    // list.
    for (size_t at = 0; at < length && names[at] != '\0'; at += std::strlen(names.data() + at) + 1) {
        const std::string_view key(names.data() + at);
        // Key names are compared without regard to case, as the profile functions do. A key equal
        // to the bare prefix is dropped here, so digits below has at least one character and
        // digits[0] may be read.
        if (key.size() <= prefix.size() || strncasecmp(key.data(), prefix.c_str(), prefix.size()) != 0) continue;
        const std::string_view digits = key.substr(prefix.size());
        // With the prefix "filename", "filename12" passes, while "filename01" and "filenameout1"
        // do not, because the loaders build their keys with to_string and would never ask for
        // those. Ten digits at most keep the value well inside 64 bits.
        if (digits.size() > 10 || digits[0] < '1' || digits[0] > '9' ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        highest = std::max<int64_t>(highest, std::strtoll(std::string(digits).c_str(), nullptr, 10));
    }
    return highest;
}

// How far a numbered list of `count` entries is walked: to its count, but
// one past the highest key the section has at most. Every entry that is
// missing between them is still told; a count far past the entries (millions
// in a damaged file) would only tell the same message once per number.
int32_t WalkedCount(int32_t count, const char* section, const std::string& prefix, const std::string& file) {
    if (count <= 0) return count;
    // With count=1000000 and the keys filename1 to filename3 this gives 4, so entry 4 is reported
    // missing once and the walk ends. With count=2 and the same keys it gives 2. The minimum is
    // taken in 64 bits because a key number can exceed 32 bits; the result cannot, since it is
    // never above count.
    return static_cast<int32_t>(std::min<int64_t>(count, HighestNumberedKey(section, prefix, file) + 1));
}

// A decimal number; `fallback` for an empty or unreadable text, clamped to
// what 32 bits hold.
int32_t Number(const std::string& text, int32_t fallback) {
    if (text.empty()) return fallback;
    errno = 0;
    char* end = nullptr;
    // Reading stops at the first character that is no digit, so "25fps" gives 25. Text without
    // leading digits, such as "abc", leaves end at the start and gives the fallback.
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return fallback;
    if (errno == ERANGE || value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// "a<sep>b" into two positive numbers; false (both unchanged) otherwise.
bool NumberPair(const std::string& text, char separator, int32_t& a, int32_t& b) {
    const size_t at = text.find(separator);
    if (at == std::string::npos) return false;
    // The fallback 0 makes an empty or unreadable half fail the positive test below. "16:9" gives
    // 16 and 9, while "16:" and "0:9" are refused. Both halves are checked before either output is
    // written, so a caller keeps its old values.
    const int32_t first = Number(text.substr(0, at), 0);
    const int32_t second = Number(text.substr(at + 1), 0);
    if (first <= 0 || second <= 0) return false;
    a = first;
    b = second;
    return true;
}

// Replaces the first "%s" as plain text instead of running a printf format. A string without the
// placeholder comes back unchanged.
std::string Format1(long id, const std::string& a) {
    std::string format = LoadStringLogged(id);
    const size_t at = format.find("%s");
    if (at != std::string::npos) format.replace(at, 2, a);
    return format;
}

// Format1 uses up the first placeholder, so the search here finds the next one for b.
std::string Format2(long id, const std::string& a, const std::string& b) {
    std::string text = Format1(id, a);
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, b);
    return text;
}

// Expands shell wildcards; a plain path simply matches itself when it exists. Folders and other
// things that are not regular files are left out. No match makes glob return an error, which ends
// as an empty list.
std::vector<std::string> MatchingFiles(const std::string& pattern) {
    std::vector<std::string> files;
    // Zeroed first, because globfree below runs whether or not glob succeeded.
    glob_t found{};
    if (::glob(pattern.c_str(), 0, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            std::error_code ec;
            if (fs::is_regular_file(found.gl_pathv[i], ec)) files.emplace_back(found.gl_pathv[i]);
        }
    }
    ::globfree(&found);
    return files;
}

// Movies are matched by the file name in their header without folder and extension, and with exact
// case.
bool HasMovie(const std::string& projectFile, const std::string& movieName) {
    for (const VipInformation& movie : ReadVipInformationList(projectFile, kMovieListsMovies))
        if (fs::path(movie.header.fph_FileName).stem().string() == movieName) return true;
    return false;
}

// Reads the keys of export number m, all carrying m as suffix. Each property stands alone: one
// that is missing or unusable does not stop the others from being read. The mode and the method
// are separate bits combined in one word, and a text not listed here sets no bit.
void ReadForcedInput(SBatchConfig& entry, const std::string& section, const std::string& m, const std::string& file) {
    const std::string mode = Value(section.c_str(), "force_inputinterlacemode" + m, file);
    const std::string method = Value(section.c_str(), "force_inputinterlacemethod" + m, file);
    uint32_t interlace = 0;
    if (mode == "tff") interlace |= kForceTopFieldFirst;
    else if (mode == "bff") interlace |= kForceBottomFieldFirst;
    if (method == "auto") interlace |= kForceMethodAuto;
    else if (method == "deinterlace") interlace |= kForceMethodDeinterlace;
    else if (method == "split") interlace |= kForceMethodSplit;
    entry.forcedInterlace = interlace;
    int32_t a = 0, b = 0;
    if (NumberPair(Value(section.c_str(), "force_inputar" + m, file), ':', a, b)) {
        entry.forcedAspectNumerator = a;
        entry.forcedAspectDenominator = b;
    }
    // A forced size or rate the export could not render is not taken.
    if (NumberPair(Value(section.c_str(), "force_inputresolution" + m, file), 'x', a, b) && a > 0 && b > 0 &&
        a <= 32768 && b <= 32768) {
        entry.forcedWidth = a;
        entry.forcedHeight = b;
    }
    const int32_t rate = Number(Value(section.c_str(), "force_framerate" + m, file), 0);
    // 2500 means 25 frames a second, and the upper limit of 10000 means 100. Anything outside,
    // including a missing key, is stored as 0.
    entry.forcedFrameRate = rate > 0 && rate <= 100 * 100 ? rate : 0;  // hundredths of a frame a second
}

// Puts each section's comment lines right below its header line.
bool InsertCommentLines(const std::string& path, const std::map<std::string, std::string>& comments) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string out;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(from, end - from);
        out += line;
        std::string header = line;
        while (!header.empty() && (header.back() == '\n' || header.back() == '\r')) header.pop_back();
        // The line end is stripped before this test, so both "\n" and "\r\n" files match. The name
        // between the brackets must equal the map key exactly.
        if (header.size() > 2 && header.front() == '[' && header.back() == ']') {
            const auto found = comments.find(header.substr(1, header.size() - 2));
            if (found != comments.end()) out += found->second;
        }
        from = end;
    }
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out;
        // Flushing here brings out write errors while path is still untouched. The block closes
        // the stream before the rename.
        if (!file.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    return !ec;
}

}  // namespace

// Returns the number of entries added. Section "input" lists the sources as filename1, filename2
// and so on, and each of these key names is at the same time the section holding that source's
// exports. A bad source, file or export is reported or skipped, and the walk goes on with the
// next.
int CBatchExporter::LoadBatchFile(const std::string& path) {
    IBatchExportHost& host = BatchExportHost();
    int added = 0;
    const int32_t count = WalkedCount(Number(Value("input", "count", path), 0), "input", "filename", path);
    for (int32_t n = 1; n > 0 && n <= count; ++n) {
        const std::string key = "filename" + std::to_string(n);
        std::string source = Value("input", key, path);
        const size_t comma = source.find(',');
        // What follows the first comma is dropped before the movie name is looked for.
        // "a.mvp::Intro,x" thus gives the source "a.mvp" and the movie "Intro".
        if (comma != std::string::npos) source.resize(comma);
        std::string movieName;
        const size_t separator = source.find("::");
        if (separator != std::string::npos) {
            movieName = source.substr(separator + 2);
            source.resize(separator);
        }
        if (source.empty()) {
            host.Say(Format2(kStringSourceMissing, key, path));
            continue;
        }
        const int32_t exports = WalkedCount(Number(Value(key.c_str(), "count", path), 0), key.c_str(), "format", path);
        const std::vector<std::string> files = MatchingFiles(source);
        if (files.empty()) {
            host.Say(Format1(kStringCannotOpen, source));
            continue;
        }
        // One source line with wildcards may name several files. Each of them gets the full list
        // of exports of this section.
        for (const std::string& file : files) {
            const bool projectFile = fs::path(file).extension() == ".MVP" || fs::path(file).extension() == ".mvp";
            if (!movieName.empty() && projectFile && !HasMovie(file, movieName)) {
                host.Say(Format2(kStringMovieNotInProject, movieName, file));
                continue;
            }
            // Keeps the message to one per file, however many of its exports are refused.
            bool toldUnconvertible = false;
            for (int32_t m = 1; m > 0 && m <= exports; ++m) {
                const std::string mt = std::to_string(m);
                const std::string format = Value(key.c_str(), "format" + mt, path);
                if (format.empty()) {
                    host.Say(Format1(kStringEntryMissing, path));
                    continue;
                }
                int32_t id = -1;
                // An unreadable format is passed on as type -1.
                const HRESULT hr = AddEntry(kEntryFile, file, nullptr, movieName.empty() ? nullptr : movieName.c_str(),
                                            Number(format, -1), nullptr, -1, &id);
                if (FAILED(hr) || id < 0) {
                    if (FAILED(hr) && !toldUnconvertible) host.Say(Format1(kStringNotConvertible, file));
                    toldUnconvertible = true;
                    continue;
                }
                ++added;
                SBatchConfig* entry = FindEntry(id);
                if (entry == nullptr) continue;
                std::string out = Value(key.c_str(), "filenameout" + mt, path);
                if (!out.empty()) {
                    const std::string folder = fs::path(file).parent_path().string();
                    if (out[0] == '*') out = folder + out.substr(1);
                    else if (fs::path(out).parent_path().empty()) out = (fs::path(folder) / out).string();
                    if (out.size() < kExportPathSize) SetExportParamsFileName(&entry->params, out.c_str());
                }
                ReadForcedInput(*entry, key, mt, path);
                // The stated length is checked against kMaxSettingsBlob before memory is reserved,
                // since it comes straight from the text file. 0, a missing key or a larger value
                // leaves the entry's settings alone.
                const int32_t length = Number(Value(key.c_str(), "presetlength" + mt, path), 0);
                if (length > 0 && static_cast<size_t>(length) <= kMaxSettingsBlob) {
                    std::vector<uint8_t> blob(static_cast<size_t>(length));
                    // Goes in as the capacity of the blob and comes back as the number of bytes
                    // decoded. It is checked again before the blob is cut to it.
                    int size = length;
                    if (SUCCEEDED(ReadBase64BlobFromIni(path.c_str(), key.c_str(), ("preset" + mt).c_str(), blob.data(),
                                                        &size)) &&
                        size > 0 && size <= length) {
                        blob.resize(static_cast<size_t>(size));
                        entry->settings = std::move(blob);
                    } else {
                        TraceLine("Batch conversion: the settings of %s in %s do not read; the type's defaults are used\n",
                                  key.c_str(), path.c_str());
                    }
                }
            }
        }
    }
    return added;
}

// Passes on whatever success code WriteBatchFile returns, so the caller can tell a file with
// left-out entries from a complete one. An empty list fails before anything is written.
HRESULT CBatchExporter::SaveBatchFile(const std::string& target) {
    if (entries_.empty()) return E_FAIL;
    // Written beside the target and put in its place when complete: a file
    // the user had stays until the new one is whole.
    const std::string path = target + ".part";
    HRESULT result = WriteBatchFile(path);
    std::error_code ec;
    // The part file lies in the same folder as the target, so the rename stays on one file system
    // and replaces the old file in one step.
    if (SUCCEEDED(result)) fs::rename(path, target, ec);
    if (FAILED(result) || ec) {
        fs::remove(path, ec);
        return E_FAIL;
    }
    return result;
}

// Groups the entries by source: those with the same path and movie share one section. Entries for
// a.wav, b.wav and a.wav give filename1 with count 2 and filename2 with count 1. LoadBatchFile
// reads this layout back.
HRESULT CBatchExporter::WriteBatchFile(const std::string& path) const {
    HRESULT result = S_OK;
    std::error_code ec;
    // Profile writes change single keys of an existing file, so keys from a leftover part file
    // would otherwise survive into the new one.
    fs::remove(path, ec);
    // The file exists from the start, so that an "input" section without
    // usable lines is still written.
    if (!WritePrivateProfileStringA("input", "count", "0", path.c_str())) return E_FAIL;
    int32_t inputs = 0;
    std::vector<std::string> lines;
    // Runs parallel to lines: index n - 1 holds how many exports section "filename<n>" has so far.
    std::vector<int32_t> exportsOf;
    std::map<std::string, std::string> commented;
    for (const SBatchConfig& entry : entries_) {
        std::error_code exists;
        // These entries cannot be named by a file path in the text. They are left out and the
        // result notes it, while the remaining entries are still written.
        if (entry.kind == kEntryObject || entry.objectNumber > 0 ||
            (entry.kind == kEntryMovie && !fs::is_regular_file(entry.sourcePath, exists))) {
            result = kBatchSavedIncompletely;
            continue;
        }
        const std::string line = entry.movieName.empty() ? entry.sourcePath : entry.sourcePath + "::" + entry.movieName;
        int32_t n = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) n = static_cast<int32_t>(i) + 1;
        if (n == 0) {
            lines.push_back(line);
            exportsOf.push_back(0);
            n = ++inputs;
            // The count is rewritten with every new source, and the section counts below likewise
            // with every export, so they match the entries written so far.
            WritePrivateProfileStringA("input", "count", std::to_string(inputs).c_str(), path.c_str());
            WritePrivateProfileStringA("input", ("filename" + std::to_string(n)).c_str(), line.c_str(), path.c_str());
        }
        const std::string section = "filename" + std::to_string(n);
        const int32_t m = ++exportsOf[static_cast<size_t>(n - 1)];
        const std::string mt = std::to_string(m);
        WritePrivateProfileStringA(section.c_str(), "count", mt.c_str(), path.c_str());
        // Only an entry with a loaded project can tell its interlace mode. For others the word is
        // 0.
        const uint32_t word = entry.project != nullptr ? GetObjectInterlaceMode(FindFirstVisualObject(entry.project)) : 0;
        const uint32_t order = word & 0x0F;
        const char* mode = order == kInterlaceProgressive ? "progressive"
                           : order == kInterlaceTopFieldFirst ? "tff"
                           : order == kInterlaceBottomFieldFirst ? "bff"
                                                                 : "";
        // The interlace keys are written commented out: they take effect
        // only once the user removes the ";".
        std::string& comments = commented[section];
        comments += ";force_inputinterlacemode" + mt + "=" + mode + "\n";
        comments += ";force_inputinterlacemethod" + mt + "=" +
                    ((word & kInterlaceDeinterlace) != 0 ? "deinterlace" : "auto") + "\n";
        WritePrivateProfileStringA(section.c_str(), ("format" + mt).c_str(), std::to_string(entry.typeId).c_str(),
                                   path.c_str());
        std::string out = entry.params.fileName;
        const std::string folder = fs::path(entry.sourcePath).parent_path().string();
        if (!folder.empty() && fs::path(out).parent_path().string() == folder) out = "*" + out.substr(folder.size());
        if (!WritePrivateProfileStringA(section.c_str(), ("filenameout" + mt).c_str(), out.c_str(), path.c_str()))
            return E_FAIL;
        // Uses the same size limit as LoadBatchFile, which would ignore a larger blob. Without
        // these keys the loader keeps the settings AddEntry gave the entry.
        if (!entry.settings.empty() && entry.settings.size() <= kMaxSettingsBlob) {
            WritePrivateProfileStringA(section.c_str(), ("presetlength" + mt).c_str(),
                                       std::to_string(entry.settings.size()).c_str(), path.c_str());
            if (FAILED(WriteBase64BlobToIni(path.c_str(), section.c_str(), ("preset" + mt).c_str(), entry.settings.data(),
                                            static_cast<int>(entry.settings.size()))))
                return E_FAIL;
        }
    }
    // The profile call writes only key and value pairs, so the comment lines are gathered per
    // section during the loop and put in with one pass over the finished file.
    if (!commented.empty() && !InsertCommentLines(path, commented)) return E_FAIL;
    return result;
}

}  // namespace batch_export
