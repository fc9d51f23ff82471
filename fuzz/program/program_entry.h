#pragma once
// The targets that enter where a user does: the program started as the user
// starts it (StartProgram: its settings, log and folders below a private tree
// of the fuzz folder, no display), the input written to a file of the kind's
// extension and handed to the program's Load command, its open-by-type path
// (the drop of a file onto the current movie) or its curve-file load; every
// project the input made is deleted afterwards. The seeds are files the
// program's own writers make.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;

namespace fuzz {

// Starts the program once per process (the model's root an earlier target
// made goes first; the targets that only need a root find this one).
void EnsureProgram();

// The bytes as the file `name` in the fuzz folder, opened with the Load
// command as a document, asking no questions, while a movie is open.
void LoadAsDocument(const std::string& name, const uint8_t* data, size_t size);
// The bytes as the file `name`, opened by type into a current movie that
// holds one wave object (as a file dropped onto the arrangement).
void OpenIntoMovie(const std::string& name, const uint8_t* data, size_t size);

// Seed makers over the program's writers. A movie of two tracks whose first
// track plays a short wave file once (the current project while it lives);
// its one object.
ProjektInfo* SeedMovieWithMedia();
PlayListEntry* FirstObject(ProjektInfo* movie);
// Deletes every project and forgets the current movie.
void DropAllProjects();
// The file the program wrote at `name` in the fuzz folder, read back and removed.
std::string TakeSeedFile(const std::string& name);

}  // namespace fuzz
