#pragma once
// What the effect lists, effect items and the effect view read of objects'
// chains: the names a chain shows, the colour-correction entries' instance
// and parameters. Installed at start-up (and by tests) into the seams the
// model and the effect code declare.

#include <string>
#include <vector>

struct PlayListEntry;

// Each entry's file name, except colour-correction entries (kind 6), which
// show "Color correction" when their instance is the program's colour
// correction and nothing otherwise.
std::vector<std::string> VideoPluginChainDisplayNames(const PlayListEntry* ple);

void RegisterPluginChainQueries();
void UnregisterPluginChainQueries();
