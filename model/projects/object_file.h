#pragma once
// One object of an arrangement in a project-family file: LIST "objs" with
// "objc" first and the other chunks in the writer's fixed order.
// SaveObjectInFile writes it; LoadObjectFromFile builds the object again and
// places it on a track only when the whole list was read.
//
// Written and read here: "objc", "oeff" (object_effect_record.h), "oefa", "oefc", "otrn", the key-frame
// curves ("orul"/"orup"), "recs", "ocmc", "sfnm", "ospi", "hcin", "tnf1".."tnf3",
// "usgr", "ocom", LIST "comp" and "phoi" (placeholder_file.h); the preset slot lists ("cfxu", "ifxu",
// "pfxu") through the effect set code below; LIST "AUFX" and LIST "vpli"
// through the engines' chain code when it is installed (effect_chain_bytes.h,
// video_plugin_chain_bytes.h). The chunks of parts that read and write them
// themselves (LIST "gfxl", "vfx ", "synt", "exta", "titl", "ttxt", "nodx"/"obdx", "omid", and the two chain
// lists without their code) are kept with the object as read and written back
// unchanged at their place in the order.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/projects/object_effect_record.h"
#include "platform/riff/mmio_file.h"

class PlaceHolderIdMap;
struct FileVersionRecord;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

inline constexpr FOURCC kObjectListType = mmioFOURCC('o', 'b', 'j', 's');
inline constexpr size_t kFileObjectSize = 324;

// Writer flags: each set bit leaves one part out.
inline constexpr uint32_t SOF_NO_VFX = 0x4;
inline constexpr uint32_t SOF_NO_AUDIO_FX = 0x8;
inline constexpr uint32_t SOF_NO_CURVES = 0x20;
inline constexpr uint32_t SOF_NO_OEFF = 0x40;
inline constexpr uint32_t SOF_NO_OEFA = 0x80;
inline constexpr uint32_t SOF_NO_OEFC = 0x100;
inline constexpr uint32_t SOF_NO_SYNTH = 0x200;
inline constexpr uint32_t SOF_NO_TITLE = 0x400;
inline constexpr uint32_t SOF_NO_TITLE_TEXT = 0x800;
inline constexpr uint32_t SOF_NO_TEMPO = 0x1000;
inline constexpr uint32_t SOF_NO_DX_PLUGINS = 0x4000;
inline constexpr uint32_t SOF_NO_COLOR_MASK = 0x8000;
inline constexpr uint32_t SOF_NO_SPECIAL_PARAMS = 0x10000;
inline constexpr uint32_t SOF_NO_INSTANCE = 0x40000;
inline constexpr uint32_t SOF_STRIP_MIX = 0x80000;  // "oeff" without the mix and keying bits
inline constexpr uint32_t SOF_WITH_SOURCE_NAME = 0x80000000;

// The wave projects of a file in the order of its physical file list: an
// object names its source project by its place here ("fo_ProjectInfoNum").
// The project writer and reader make it; an object file holds its own.
using PhysicalProjectTable = std::vector<ProjektInfo*>;

// The objects of one track in list order, gathered by the walk that finds a
// save's media (CollectUsedSources): the writer then knows each next object
// without waiting for the one before.
struct TrackObjectList {
    const SampleInfo* track = nullptr;
    std::vector<PlayListEntry*> objects;
};

// What the writer looks up for every object, made once per save: each
// source's number in the table, each source track's place in its project and
// each track's place in the arrangement. Hash tables keyed by address:
// nothing is allocated and no list is walked per object. One save's own
// object: not to be shared between threads.
class ObjectWriteIndex {
public:
    // `vip` (may be null) gives the track numbers; a track not in it is
    // counted in its list when asked.
    explicit ObjectWriteIndex(const PhysicalProjectTable& sources, ProjektInfo* vip = nullptr);
    // The media's number in the table, -1 when it is not there.
    int32_t SourceNumber(const ProjektInfo* media) const;
    // The place of `si` in the media's track list, -1 when it is not there.
    int32_t SampleInfoNumber(ProjektInfo* media, const SampleInfo* si) const;
    // The place of `track` in `vip`'s track list, -1 when it is not there.
    int32_t TrackNumber(ProjektInfo* vip, const SampleInfo* track) const;

    // The tracks' gathered objects; a track without a list is walked as it is.
    void SetTrackObjects(std::vector<TrackObjectList> lists) { trackObjects_ = std::move(lists); }
    // The gathered objects of `track`, null when none were gathered for it.
    const std::vector<PlayListEntry*>* TrackObjects(const SampleInfo* track) const;

private:
    struct Entry {
        const void* key;
        int32_t place;
        int32_t owner;  // media tracks: the number of their media
    };
    // Open addressing over the entries, first entry of a key kept (as a
    // search from the front would find it).
    class Table {
    public:
        void Add(const void* key, int32_t place, int32_t owner);
        const Entry* Find(const void* key) const;

    private:
        size_t Slot(const void* key) const;
        void Grow();
        std::vector<Entry> entries_;
        std::vector<int32_t> slots_;  // index into entries_, -1 empty
        int bits_ = 0;
    };
    Table sources_;      // media -> number
    Table sampleInfos_;  // media track -> place in its project
    Table tracks_;       // track of `vip_` -> place
    const ProjektInfo* vip_ = nullptr;
    std::vector<TrackObjectList> trackObjects_;
};

// What a read needs to know of the file it reads from.
struct ObjectLoadContext {
    const PhysicalProjectTable* sources = nullptr;
    // The program that wrote the file; null: none given (taken as this program).
    const FileVersionRecord* version = nullptr;
    FOURCC fileKind = 0;              // "SVIP", "SOBJ" ...
    bool refit = false;               // the object plays its whole media from 0
    bool readValues8And9 = false;     // the program option that takes fo_Value8/9
    PreviewSize preview;              // for the position fields of older effect records
    // The file's place-holder identifiers (placeholder_file.h); null: each
    // object read gets its own record with the file's identifier.
    PlaceHolderIdMap* placeHolders = nullptr;
    // The object is pasted into a range: lone position and size curves get
    // their neutral partners.
    bool pasted = false;
    // The effects pasted with it carry no mix effect: a pasted link-group
    // leader drops its own mix and keying bits.
    bool pastedWithoutMix = false;
    // Only the program's own plug-in kinds of the video plug-in chain are
    // read (effect files).
    bool makerPluginsOnly = false;
};

// Writes the object as LIST "objs" at the file's position. `track` (may be
// null) is the track holding it inside `vip`. 1 on success; 0 on a failed
// write or when the object's media is not in `sources` (*error says which).
int SaveObjectInFile(ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple, const std::string& fileName,
                     plat::MmioFile& file, uint32_t flags, const ObjectWriteIndex& index,
                     std::string* error = nullptr);
// The same for one object alone: the index is made for this call.
int SaveObjectInFile(ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple, const std::string& fileName,
                     plat::MmioFile& file, uint32_t flags, const PhysicalProjectTable& sources,
                     std::string* error = nullptr);

// Reads the LIST "objs" the file is descended into. The object is built
// aside and, with a track, inserted into it by start only when every chunk
// was read; on any failure it is freed and null returned, the track as it
// was. A list without "objc", or whose media is not found, gives null.
// position >= 0 moves the object to start there. Objects of older files are
// converted (ConvertLoadedObject); files of this program are taken as they are.
PlayListEntry* LoadObjectFromFile(const std::string& fileName, plat::MmioFile& file, const MMCKINFO& list,
                                  SampleInfo* track, ProjektInfo* vip, int32_t position,
                                  const ObjectLoadContext& context, std::string* error = nullptr);

// The object's preset slot lists are written and read by the effect set code
// (preset_slot_file_services.h).

// What the reader does to an object of an older file once its list is read:
// `effectVersion` is the version of its older effect record (9 without one).
// In this order: pictures of files older than kind 14 version 2.0 get their
// older sizes converted; titles of files older than kind 16 version 4.5
// (kind 15 or 14 version 4.0) get their font sizes rescaled, and titles of
// records up to version 2 their older centre placement converted; titles of
// other programs lose the curves that are switched off; the older-effects bit of flag word B (versions below 5);
// turned pictures of release 7.5 get the sizes they showed (version 5);
// below version 6 the position and size model 1 becomes model 2, older
// defaults migrate, the older effect ids 36..41, 60, 61, 63, 72, 73 and 91
// are cleared, the panorama value moves to its digitise effect and the
// file's selected curve is selected again; the zoom is folded into width and
// height (below 8); the older colour correction curves become plug-in
// parameter curves (below 9); a pasted object gets the neutral partners of
// lone position and size curves, and a pasted leader loses its mix bits when
// the pasted effects have no mix; the loop is cleared for files older than
// kind 14 version 2.0 (also for a record without a program kind) unless the
// object plays its whole media. The geometry steps need the frame from the
// video engine (object_picture_services.h) and are skipped without it.
struct LoadedObjectPlace {
    SampleInfo* track = nullptr;  // the track it goes to, may be null
    ProjektInfo* vip = nullptr;   // the arrangement it goes to, may be null
    int32_t curveEffect = -1;     // the curve selected for editing in the file
    bool pasted = false;          // see ObjectLoadContext
    bool pastedWithoutMix = false;
};
void ConvertLoadedObject(PlayListEntry* ple, int32_t effectVersion, const FileVersionRecord* version,
                         const LoadedObjectPlace& place = {});
