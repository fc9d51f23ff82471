#pragma once
// The information page of the object properties dialog as logic: what it
// shows about an object and its media file (name, file, size, date,
// lengths, format, rate, reader, texts, aspect ratio and sample rate), read
// from the model, the file system and the media readers, and what it writes
// back on OK. A media file missing on disk shows its "n.a." variants.

#include <cstdint>
#include <map>
#include <string>

struct PlayListEntry;
struct ProjektInfo;

// The control texts of the page, by control id.
using PageTexts = std::map<int, std::string>;

// The template texts of the page's variant controls as the page's resource
// holds them; the page reads its own from its controls at the first exchange.
PageTexts DefaultInformationTemplates();

// Which controls the page shows for the object.
struct InformationLayout {
    bool formatShown = true;       // resolution and rate (not for MIDI or synthesizer objects)
    bool foregroundEnabled = true;
    bool aspectShown = false;      // pictures, videos and objects without media kind
    bool sampleRateShown = false;  // sound
    bool sceneTakeShown = false;   // video
};
InformationLayout InformationLayoutOf(const PlayListEntry* ple);

// What the user may change.
struct InformationValues {
    std::string name;
    std::string aspect;      // the combo box's text
    std::string comment;
    std::string scene;
    std::string take;
    std::string sampleRate;  // the edit's text
};

class ObjectInformation {
public:
    // `movie` is the arrangement the object lies in (its sample rate measures the object).
    ObjectInformation(ProjektInfo* movie, PlayListEntry* ple, PageTexts templates);

    // The texts to show, and the values the editable controls start with.
    PageTexts Show() const;
    InformationValues Values() const;
    // Writes back what differs from the object; true when anything changed
    // (then the tracks are redrawn, the preview refreshed and one undo step
    // taken unless the caller takes it). The aspect ratio's change is noted
    // in ChangeFlags.
    // Values the page refuses (Save then writes nothing): a negative sample
    // rate, or one that resamples the object past the timeline's last
    // position or to no length at all. No rate, 0 or the rate shown are
    // accepted and change nothing.
    bool Accepts(const InformationValues& values) const;
    bool Save(const InformationValues& values, bool undoStep = true);
    uint32_t ChangeFlags() const { return changeFlags_; }

    // The media file the page describes ("" when the object has none).
    std::string MediaPath() const;
    // The effective sample rate the sample-rate edit shows.
    int32_t EffectiveSampleRate() const;

private:
    std::string Template(int id) const;
    int32_t MovieRate() const;

    ProjektInfo* movie_;
    PlayListEntry* ple_;
    PageTexts templates_;
    uint32_t changeFlags_ = 0;
};
