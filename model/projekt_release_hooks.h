#pragma once
// Tables kept beside the project records, keyed by a record's address, drop
// their entry when the record is freed: a project made later at the same
// address must not inherit it. Each table adds its hook once, while its
// file's statics are set up; the code that frees project records runs the
// hooks without knowing the tables.

struct ProjektInfo;

using ProjektReleaseHook = void (*)(const ProjektInfo* pi);

// Adds the hook; the same hook a second time is ignored. True, so that a
// table can add it in the initialiser of a static.
bool AddProjektReleaseHook(ProjektReleaseHook hook);
// Runs every hook for a record that is about to be freed. Nothing for null.
void RunProjektReleaseHooks(const ProjektInfo* pi);
