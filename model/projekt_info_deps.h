#pragma once
// Functions of neighbouring model parts that the project code calls. Most are
// defined by their own parts (sample infos, objects, cursor entries, undo,
// broadcasts); the rest have their smallest form in projekt_info_deps.cpp until
// their subsystems are built.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/node_list.h"
#include "model/dsp_marker_list.h"
#include "model/projekt_save.h"

struct ProjektInfo;
struct ProjektParams;
struct SampleInfo;
struct SampleParams;
struct PlayListEntry;

// Sample infos.
SampleInfo* CreateSample(ProjektInfo* pi, SampleParams* params, const char* name, int load);
void DeleteSample(ProjektInfo* pi, SampleInfo* si);
void DeleteOneSample(ProjektInfo* pi, SampleInfo* si);
bool MakeSampleFileName(const char* folder, const char* fileName, int32_t n, char* buffer, size_t bufferSize,
                        uint32_t flags, int32_t channelCount, const char* extension, const char* fullName);
bool MakeChannelFilePath(const char* folder, const char* fileName, int32_t n, char* buffer, size_t bufferSize,
                         bool temporary);
int AttachOverviewSamples(ProjektInfo* pi, SampleInfo* si, SampleParams* params, const char* name,
                          uint32_t options, int rebuild);
// The data file behind a disk sample ("" for none) and its reader parameter.
std::string SampleDataFileName(const SampleInfo* si);
uint32_t SampleReaderParam(const SampleInfo* si);

// Objects and entry lists.
void FreePlayListEntry(PlayListEntry* ple);
void FreeRangeList(NodeList* list, int32_t* count);
void FreeCursorList(NodeList* list, int32_t* count);
void FreeUndoHistory(ProjektInfo* pi);

// Project files (saving and the written mark: projekt_save.h).
int LoadVideoDescriptionFile(ProjektInfo* pi, void* a, void* b);

// Broadcasts.
void BroadcastProjectEvent(ProjektInfo* pi, ProjektInfo* other, int event, int value);

// The arranger's per-project state.
void InitMarkerSubRecord(ProjektInfo* pi);
void FreeMarkerSubRecord(ProjektInfo* pi);
void ResetProjectViews(ProjektInfo* pi);
double GetBeatLengthSamples(const ProjektInfo* pi, int32_t which);
