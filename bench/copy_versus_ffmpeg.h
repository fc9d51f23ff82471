#pragma once
// One timed round of a copy of ours against the ffmpeg program's stream copy
// of the same file and a plain copy of its bytes, in the same run.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace bench_copy {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double Timed(const std::function<bool()>& run, bool* ok) {
    const double start = Now();
    *ok = run() && *ok;
    return Now() - start;
}

struct CopyTimes {
    double ours = 0;
    double ffmpeg = 0;    // ffmpeg -i source -c copy <options> out
    double fileCopy = 0;  // the file's bytes alone
};

// `ours` writes its copy of `source` into the file it is given; every file
// made goes again. False when a copy fails.
inline bool TimeCopyAgainstFfmpeg(const std::filesystem::path& folder, const std::string& source,
                                  const std::string& ffmpegOptions, const std::string& extension,
                                  const std::function<bool(const std::string&)>& ours, CopyTimes* times) {
    namespace fs = std::filesystem;
    const std::string mine = (folder / ("ours" + extension)).string();
    const std::string theirs = (folder / ("ffmpeg" + extension)).string();
    const std::string plain = (folder / ("plain" + extension)).string();
    bool ok = true;
    times->ours = Timed([&] { return ours(mine); }, &ok);
    times->ffmpeg = Timed([&] {
        return std::system(("ffmpeg -v error -nostdin -y -i '" + source + "' -c copy " + ffmpegOptions + " '" + theirs +
                            "'").c_str()) == 0;
    }, &ok);
    times->fileCopy = Timed([&] { return fs::copy_file(source, plain, fs::copy_options::overwrite_existing); }, &ok);
    std::error_code ec;
    for (const std::string& file : {mine, theirs, plain}) fs::remove(file, ec);
    return ok;
}

}  // namespace bench_copy
