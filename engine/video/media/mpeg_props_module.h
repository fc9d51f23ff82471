#pragma once
// The record of the outside MPEG module that the hardware decoding test asks
// for the frame size and stream kind of a file: the module, its properties
// function and the answers already obtained, file by file. One record per
// process, made on the first lookup and kept until the program ends, whether
// or not the module loaded. The module is not part of this build: the record
// then holds no module and every lookup finds nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace plat {
class Module;
}

struct MpegProps {
    int32_t width = 0;
    int32_t height = 0;
    int32_t streamKind = 0;
};

struct MpegPropsModule {
    MpegPropsModule();
    ~MpegPropsModule();  // releases as ReleaseMpegPropsModule does
    MpegPropsModule(const MpegPropsModule&) = delete;
    MpegPropsModule& operator=(const MpegPropsModule&) = delete;

    std::unique_ptr<plat::Module> module;  // null when loading failed
    void* getMpegProps = nullptr;          // "GetMpegProps"; null without module or export
    std::map<std::string, MpegProps> cache;
};

// The module's name among the program's module folders.
inline constexpr const char* kMpegPropsModuleName = "RegModule/mpeg2.dll";

// Loads the module from the first of the program's module folders that has it.
std::unique_ptr<MpegPropsModule> CreateMpegPropsModule();
// Unloads the module, then discards every cache entry.
void ReleaseMpegPropsModule(MpegPropsModule* record);
// Nothing for null; otherwise releases and frees the record.
void DeleteMpegPropsModule(MpegPropsModule* record);

// The process's record, made on the first call and never replaced.
MpegPropsModule& GetMpegPropsModule();
// Whether the record was made yet (for tests and the program's end).
bool HasMpegPropsModule();
// At the program's end: releases and frees the record.
void FreeMpegPropsModule();

// The properties stored for the path; false when none are (always without
// the module).
bool LookupMpegProps(MpegPropsModule& record, const std::string& path, MpegProps* props);
