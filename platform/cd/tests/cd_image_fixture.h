#pragma once
// A disc image made by the tests: a BIN file with its CUE sheet holding three
// audio tracks of known tones with CD-Text and one data track, and the drive
// detector set to it. The folder is removed and the detector restored on
// destruction.

#include <cstdint>
#include <string>
#include <vector>

namespace cd_fixture {

struct TrackLayout {
    long start = 0;    // sector
    long length = 0;   // sectors
    bool data = false;
    double frequency = 0;  // Hz of the left channel; the right plays half as loud
    std::string title;
};

class CdImage {
public:
    // The default disc: 5 s at 440 Hz, 3 s at 1000 Hz, 2 s at 2000 Hz, 4 s of data.
    CdImage();
    explicit CdImage(const std::vector<long>& audioLengths);
    ~CdImage();
    CdImage(const CdImage&) = delete;
    CdImage& operator=(const CdImage&) = delete;

    const std::string& Folder() const { return folder_; }
    const std::string& Cue() const { return cue_; }
    const std::string& Bin() const { return bin_; }
    const std::vector<TrackLayout>& Tracks() const { return tracks_; }
    // The raw bytes of `count` sectors from `start`.
    std::string BinBytes(long start, long count) const;
    // Takes the disc out (the cue sheet is moved away) and puts it back.
    void Remove();
    void Insert();

private:
    void Build(const std::vector<long>& audioLengths);
    std::string folder_;
    std::string cue_;
    std::string bin_;
    std::vector<TrackLayout> tracks_;
};

}  // namespace cd_fixture
