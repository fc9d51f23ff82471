// Key-frame curve chunks and envelope curve files.

#include "model/projects/object_curve_chunks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/log/logger.h"
#include "model/records/effect_count.h"
#include "model/records/file_fields.h"
#include "platform/fs/atomic_file.h"

using namespace file_fields;

// Turns key-frame curves into chunks and back, and wraps a single curve in a RIFF file of its own.
// Reading takes two steps, first the plain record and then the live curve, so that a caller can
// look at the ids in between. A point belongs to the curve whose header came before it, which is
// why LoadObjectRubberBandFromFile keeps one curve in hand while it walks the chunks. Header and
// point records go through the same renumbering for older program kinds, so their ids still match
// afterwards.
int32_t ConvertOldCurveEffectId(int32_t effectId) {
    switch (effectId) {
    case 2: return 69;
    case 3: return 70;
    case 4: return 71;
    default: return -1;
    }
}

// A negative kind, as the curve file loader passes, is none of the three, so its ids are taken as
// stored.
bool IsOldCurveNumbering(int32_t programKind) { return programKind == 2 || programKind == 3 || programKind == 11; }

bool WriteObjectCurve(const ObjectCurve& curve, plat::MmioFile& file) {
    uint8_t header[kCurveHeaderSize] = {};
    PutI32(header + 0, curve.oc_EffectId);
    // Bytes 4 to 7 hold -1 and bytes 12 to 15 stay zero; ReadCurveHeader uses neither.
    PutI32(header + 4, -1);
    PutU32(header + 8, curve.oc_Flags);
    std::memcpy(header + 16, curve.oc_Key1.data(), 16);
    std::memcpy(header + 32, curve.oc_Key2.data(), 16);
    if (!WriteRecordChunk(file, kCurveHeaderId, header, sizeof header)) return false;
    for (const CurvePoint& p : curve.oc_Points) {
        // Bytes 20 to 23 are not filled below. They put the 8-byte Param at offset 24, and the
        // zeroed buffer keeps stray memory out of the file.
        uint8_t rec[kCurvePointRecordSize] = {};
        PutI64(rec + 0, p.Position);
        PutI32(rec + 8, p.Level);
        PutI32(rec + 12, p.Second);
        // The id is repeated in the point because the reader matches points to curves by it.
        PutI32(rec + 16, curve.oc_EffectId);
        PutF64(rec + 24, p.Param);
        if (!WriteRecordChunk(file, kCurvePointId, rec, sizeof rec)) return false;
    }
    return true;
}

bool ReadCurveHeader(plat::MmioFile& file, const MMCKINFO& chunk, int32_t programKind, CurveHeaderRecord& out,
                     bool* whole) {
    uint8_t rec[kCurveHeaderSize] = {};
    // With -1 as the preset id, a chunk too short to hold an id gives no curve, since
    // CreateCurveFromHeader takes ids from 0 up.
    PutI32(rec + 0, -1);
    PutI32(rec + 4, -1);
    int64_t got = 0;
    if (!ReadChunkRecord(file, chunk, rec, sizeof rec, got)) return false;
    if (whole != nullptr) *whole = got == static_cast<int64_t>(sizeof rec);
    out.EffectId = GetI32(rec + 0);
    // Kind 3 with stored id 4 gives 71; with stored id 15 it gives -1, from which no curve is
    // made.
    if (IsOldCurveNumbering(programKind)) out.EffectId = ConvertOldCurveEffectId(out.EffectId);
    out.Flags = GetU32(rec + 8);
    std::memcpy(out.Key1.data(), rec + 16, 16);
    std::memcpy(out.Key2.data(), rec + 32, 16);
    return true;
}

bool ReadCurvePointRecord(plat::MmioFile& file, const MMCKINFO& chunk, int32_t programKind, CurvePointRecord& out,
                          bool* whole) {
    // Unlike the header, a point starts from id 0, so a current file's chunk that is too short for
    // its id can join a curve of effect 0 but no other.
    uint8_t rec[kCurvePointRecordSize] = {};
    int64_t got = 0;
    if (!ReadChunkRecord(file, chunk, rec, sizeof rec, got)) return false;
    if (whole != nullptr) *whole = got == static_cast<int64_t>(sizeof rec);
    // A stored 0x100000005 becomes position 5.
    out.Position = static_cast<int32_t>(GetI64(rec + 0));
    out.Level = GetI32(rec + 8);
    out.Second = GetI32(rec + 12);
    out.EffectId = GetI32(rec + 16);
    if (IsOldCurveNumbering(programKind)) out.EffectId = ConvertOldCurveEffectId(out.EffectId);
    out.Param = GetF64(rec + 24);
    return true;
}

ObjectCurve* CreateCurveFromHeader(const CurveHeaderRecord& header) {
    ObjectCurve* curve = ORFXCreateCurve(header.EffectId, header.Key1.data(), header.Key2.data());
    if (curve != nullptr) curve->oc_Flags = header.Flags;
    return curve;
}

// The range is tested before the ids are compared, so a record with id -1 is refused even against
// a curve that carries -1 itself.
bool AddCurvePointFromRecord(ObjectCurve* curve, const CurvePointRecord& record) {
    if (curve == nullptr || record.EffectId < 0 || record.EffectId >= kEffectIdCount ||
        record.EffectId != curve->oc_EffectId)
        return false;
    // A place that is not a number is damage: the point is placed anew.
    const double place = std::isfinite(record.Param) ? record.Param : -1.0;
    AddCurvePoint(curve, CurvePoint{record.Position, record.Level, record.Second, place});
    return true;
}

bool SaveCurveFile(const ObjectCurve* curve, const std::string& path, std::string* error) {
    auto fail = [&](const char* what) {
        if (error != nullptr) *error = std::string(what) + "\n" + path + "\n";
        return false;
    };
    if (curve == nullptr) return fail("No curve to save");
    plat::AtomicFileWriter writer;
    int err = 0;
    if (!writer.Open(path, {}, &err)) return fail("Cannot open file");
    bool ok = false;
    {
        // This block ends the life of the file object before Commit, so the temporary file is
        // closed by the time it takes the place of the old one.
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(writer.TempPath(), MMIO_READWRITE);
        MMCKINFO form{};
        form.fccType = kCurveFileForm;
        // The chain stops at the first failed step. The ascend belongs to it because leaving the
        // form is what writes its final size.
        ok = file != nullptr && file->CreateChunk(&form, MMIO_CREATERIFF) == MMSYSERR_NOERROR &&
             WriteObjectCurve(*curve, *file) && file->Ascend(&form, 0) == MMSYSERR_NOERROR;
        // Closing can report a write that failed late, so its result counts too. It is called even
        // when an earlier step has failed.
        if (file != nullptr && file->Close() != MMSYSERR_NOERROR) ok = false;
    }
    if (!ok || !writer.Commit(&err)) {
        writer.Abandon();
        return fail("Write error in file");
    }
    return true;
}

// The first header makes the curve, later headers are passed over, and points are added as they
// come. A header that cannot be read or used, or a failed ascend, ends the walk with what was
// gathered so far. In strict mode a refusal, a missing curve or an empty one turns the result into
// null.
ObjectCurve* LoadObjectRubberBandFromFile(const std::string& path, bool fit, CurveFileCheck check) {
    const bool strict = check == CurveFileCheck::Strict;
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
    if (file == nullptr) return nullptr;
    MMCKINFO form{};
    form.fccType = kCurveFileForm;
    if (file->Descend(&form, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) {
        TraceLevel(4, "LoadObjectRubberBandFromFile: MIOERROR: CHUNKNOTFOUND (%s)\n", path.c_str());
        return nullptr;
    }
    // Owns the curve until release(), so the strict return of null further down frees a half-built
    // one.
    std::unique_ptr<ObjectCurve, void (*)(ObjectCurve*)> curve(nullptr, ORFXFreeCurve);
    int32_t failed = 0;
    bool refused = false;
    MMCKINFO child{};
    while (!refused && file->Descend(&child, &form, 0) == MMSYSERR_NOERROR) {
        if (child.ckid == kCurveHeaderId && curve == nullptr) {
            CurveHeaderRecord header;
            bool whole = false;
            if (!ReadCurveHeader(*file, child, -1, header, &whole)) break;
            if (strict && !whole) {
                refused = true;
                break;
            }
            curve.reset(CreateCurveFromHeader(header));
            if (curve == nullptr) break;
            // The stored fit flag gives way to the caller's choice; the other flag bits stay as
            // read.
            curve->oc_Flags = (curve->oc_Flags & ~CURVE_FIT_TO_OBJECT) | (fit ? CURVE_FIT_TO_OBJECT : 0);
        } else if (child.ckid == kCurvePointId) {
            CurvePointRecord rec;
            bool whole = false;
            const bool read = ReadCurvePointRecord(*file, child, -1, rec, &whole);
            // Equal positions count as ordered: 100 after 100 passes, 100 after 200 does not.
            const bool inOrder = curve == nullptr || curve->oc_Points.empty() ||
                                 curve->oc_Points.back().Position <= rec.Position;
            // The place has to be tested here, because AddCurvePointFromRecord replaces one that
            // is not finite by -1.0 and reports success.
            if (strict && (!read || !whole || !std::isfinite(rec.Param) || !inOrder)) {
                refused = true;
                break;
            }
            // A point that comes before the header ends up here as well: the curve is still null
            // and the point counts as failed.
            if (!read || !AddCurvePointFromRecord(curve.get(), rec)) {
                if (failed++ == 0)
                    TraceLevel(4, "LoadSave(%d) LoadObjectRubberBandFromFile ERROR: failed to load one or more rubber pts\n",
                          __LINE__);
                if (strict) refused = true;
            }
        }
        if (!refused && file->Ascend(&child, 0) != MMSYSERR_NOERROR) break;
    }
    if (strict && (refused || curve == nullptr || curve->oc_Points.empty())) return nullptr;
    if (curve != nullptr) ComputeCurvePointPlaces(curve.get());
    return curve.release();
}

int LoadCurveFileIntoObject(PlayListEntry* ple, const std::string& path, bool fit, int32_t effectId,
                            const uint8_t* key1, const uint8_t* key2) {
    if (ple == nullptr) return 0;
    ObjectCurve* curve = LoadObjectRubberBandFromFile(path, fit);
    if (curve == nullptr) return 0;
    if (effectId != -1) {
        if (effectId < 0 || effectId >= kEffectIdCount) {
            // The object has not taken the curve yet, so it has to be freed here.
            ORFXFreeCurve(curve);
            return 0;
        }
        curve->oc_EffectId = effectId;
        // Both keys are cleared first; otherwise a null key argument would leave the file's key
        // under the new effect id.
        curve->oc_Key1 = {};
        curve->oc_Key2 = {};
        if (key1 != nullptr) std::memcpy(curve->oc_Key1.data(), key1, 16);
        if (key2 != nullptr) std::memcpy(curve->oc_Key2.data(), key2, 16);
    }
    // The fit flag, id and keys are copied out before the insertion, so the steps after it do not
    // depend on the curve pointer.
    const bool fitted = (curve->oc_Flags & CURVE_FIT_TO_OBJECT) != 0;
    const int32_t id = curve->oc_EffectId;
    const CurveKey key1Of = curve->oc_Key1, key2Of = curve->oc_Key2;
    ORFXInsertCurve(ple, curve);
    // Switched on and shown for editing; a fitted curve spreads over the object.
    ORFXSelectCurve(ple, id, key1Of.data(), key2Of.data());
    if (fitted) RescaleObjectCurves(ple, kRescaleToObject);
    return 1;
}
