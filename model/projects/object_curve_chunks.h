#pragma once
// Key-frame curves in files: a curve is its "orul" header chunk followed by
// one "orup" chunk per point, inside object lists, effect set snapshots and
// alone in an envelope curve file (".MOK", RIFF form "SMOK", no header
// record). One reader and writer for all of them.

#include <cstdint>
#include <string>

#include "model/arrangement/object_curves.h"
#include "platform/riff/mmio_file.h"

inline constexpr FOURCC kCurveHeaderId = mmioFOURCC('o', 'r', 'u', 'l');
inline constexpr FOURCC kCurvePointId = mmioFOURCC('o', 'r', 'u', 'p');
inline constexpr FOURCC kCurveFileForm = mmioFOURCC('S', 'M', 'O', 'K');
inline constexpr size_t kCurveHeaderSize = 48;
inline constexpr size_t kCurvePointRecordSize = 32;

struct CurveHeaderRecord {
    int32_t EffectId = -1;
    uint32_t Flags = 0;
    CurveKey Key1{};
    CurveKey Key2{};
};

struct CurvePointRecord {
    int32_t Position = 0;  // the low 32 bits of the stored 64-bit position
    int32_t Level = 0;
    int32_t Second = 0;
    int32_t EffectId = 0;
    double Param = 0.0;
};

// Older programs (kinds 2, 3 and 11) numbered the 3D position curves 2, 3
// and 4; they become 69, 70 and 71, every other id of theirs -1.
int32_t ConvertOldCurveEffectId(int32_t effectId);
bool IsOldCurveNumbering(int32_t programKind);

// "orul" and its "orup" chunks at the file's position. False on a failed write.
bool WriteObjectCurve(const ObjectCurve& curve, plat::MmioFile& file);
// The chunk the file is descended into, over the defaults; false on a short
// read. programKind < 0: no version record (the file is current). With
// `whole`, it tells whether the chunk held the full record.
bool ReadCurveHeader(plat::MmioFile& file, const MMCKINFO& chunk, int32_t programKind, CurveHeaderRecord& out,
                     bool* whole = nullptr);
bool ReadCurvePointRecord(plat::MmioFile& file, const MMCKINFO& chunk, int32_t programKind, CurvePointRecord& out,
                          bool* whole = nullptr);
// A curve of the header's id and keys with its flags; null for an id outside 0..118.
ObjectCurve* CreateCurveFromHeader(const CurveHeaderRecord& header);
// Adds the point when its effect id is the curve's; false (nothing added) otherwise.
bool AddCurvePointFromRecord(ObjectCurve* curve, const CurvePointRecord& record);

// Writes an envelope curve file through the crash-safe writer: the old file
// stays until the new one is complete. False (with *error) on failure.
bool SaveCurveFile(const ObjectCurve* curve, const std::string& path, std::string* error = nullptr);
// How a curve file is read. Lenient (project side files): points of another
// effect id are dropped and logged once per file. Strict (files the user
// picks, curve templates ".moc"): a file with a short header or point chunk,
// a point of another or a bad effect id, a stored place that is not a number,
// points out of position order or no point at all gives no curve.
enum class CurveFileCheck { Lenient, Strict };
// Reads an envelope curve file: a new curve (its fit flag set as asked, its
// points' missing places computed), or null without a curve or form.
ObjectCurve* LoadObjectRubberBandFromFile(const std::string& path, bool fit,
                                          CurveFileCheck check = CurveFileCheck::Lenient);
// Loads a curve file onto an object: with effectId other than -1 the curve
// takes that id and the two keys (null keys are zero). The curve replaces the
// object's curve of its id and keys, is switched on and selected for
// editing; with `fit` the object's fitting curves are stretched over its
// media range (RescaleObjectCurves, mode 2). 1 when inserted.
int LoadCurveFileIntoObject(PlayListEntry* ple, const std::string& path, bool fit, int32_t effectId,
                            const uint8_t* key1, const uint8_t* key2);
