// Edit decision lists: the text read with every field bounded, and a document
// that was read and could be written again must read back with the same
// objects and markers.

#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "model/edl/edl_text.h"

namespace fuzz_edl_text {

static size_t EdlFuzzEntryCount(const EdlDocument& doc) {
    size_t count = 0;
    for (const EdlTrack& track : doc.tracks) count += track.entries.size();
    return count;
}

static int FuzzOne(const uint8_t* data, size_t size) {
    const EdlReadResult read = ParseEdlText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.ok) return 0;
    std::string text;
    if (!FormatEdlText(read.document, text, nullptr)) return 0;
    const EdlReadResult again = ParseEdlText(text);
    if (!again.ok || EdlFuzzEntryCount(again.document) != EdlFuzzEntryCount(read.document) ||
        again.document.markers.size() != read.document.markers.size())
        std::abort();
    return 0;
}

// Lists as the writer makes them, an older version and a cut one.
static std::vector<std::string> FuzzSeeds() {
    EdlDocument doc;
    doc.title = "seed";
    doc.sources = {{1, "/media/a b.wav", "AUDIO"}, {2, "/media/c.avi", "VIDEO"}};
    EdlTrack track;
    track.name = "FL###FL";
    EdlEntry entry;
    entry.source = 1;
    entry.playOut = 44100;
    entry.recordOut = 44100;
    entry.fadeIn = 100;
    entry.fadeInPercent = 50;
    entry.fadeOutCurve2 = true;
    entry.name = "an object";
    track.entries = {entry};
    track.volume = {{0, 32767}, {22050, 0}, {44100, 32767}};
    track.pan = {{0, 0}, {44100, -16000}};
    doc.tracks = {track, EdlTrack{}};
    doc.markers = {{0, 101, "", "S"}, {10, 1, "ISRC00000001", "CD"}, {20, 116, "", "P"}, {44100, 102, "", "E"}};
    std::string written;
    FormatEdlText(doc, written, nullptr);
    std::string old = written;
    old.replace(old.find("1.7"), 3, "1.2");
    return {written, old, written.substr(0, written.size() / 2),
            "KTRV EDL File Format Version 1.3\nSample Rate: 8000\nTrack 1: \"x\" Solo: 1 Mute: 1\n1 1 0 9 0 9 -96\n"};
}

}  // namespace fuzz_edl_text

VIDCRAFT_FUZZ_TARGET(edl_text)
