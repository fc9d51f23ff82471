#pragma once
// Rebuilding the overview data of whole ranges: level 1 (one peak per 128
// elements of a sample, a left and a right peak per 128 frames of an
// interleaved stereo sample) from the data, level 2 from level 1. Writing
// through a sample pointer keeps level 1 current block by block; these
// builders serve importers and processing that fill a sample first and
// build its overviews afterwards.

#include <cstdint>

class ISampleInfoServices;
struct ProjektInfo;
struct SampleInfo;

// Rebuilds the overview elements of source elements [first, first + count)
// of the sample (cut at its end; nothing for a start at or past it). A
// stereo range starts at the even element at or before `first`. The peak of
// a group is the larger of its maximum and its negated minimum (integers:
// the negated minimum stops at the type's largest value; floats: at the
// sample's largest value for stereo, unbounded for mono). Nothing is done
// when overviews are switched off (kProjektOptionNoOverviews), the sample
// has no overview (or an empty one), or is of another width than 1, 2 or 4
// bytes. An overview holds whole groups only: a last partial group of the
// sample has no element. Always 1.
int BuildSubSampleData(SampleInfo* si, int64_t first, int64_t count, bool progress);
// Both levels of every channel sample of a wave project for frames
// [first, first + count) (elements, doubled for an interleaved stereo
// first sample). 0 for a null project, else 1.
int BuildSubSampleDataForProjekt(ProjektInfo* pi, int64_t first, int64_t count);
// Level 2 of the sample from its whole level 1.
void RebuildSecondLevel(SampleInfo* si, bool progress);
// RebuildSecondLevel for every channel sample; the number of channel samples.
int RebuildSubSampleDataOfProjekt(ProjektInfo* pi, bool progress);
// Every level from element `first` to the end, while more than 128 elements
// of a level are left.
void BuildSubSampleDataFrom(SampleInfo* si, int64_t first);

// The sample info services of a program that builds overviews: ranges
// through BuildSubSampleData, growth through BuildSubSampleDataFrom.
ISampleInfoServices& OverviewBuildingServices();
