#pragma once
// The arranger's media processing answers the object commands' block
// operations (normalize, reverse, resample, pitch shift and the others) and
// the sound pool variant commands: start-up installs it after the arranger's
// editing, exit removes it.

struct ProjektInfo;

void InstallArrangerMedia();
void UninstallArrangerMedia();

// What the object commands' block operation runs: the operation is the
// command, the parameter its factor (0: none).
bool RunMediaBlockOperation(ProjektInfo* pi, unsigned operation, double parameter);
