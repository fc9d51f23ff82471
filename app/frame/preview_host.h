#pragma once
// The program's answers to what the preview's state machine and transport
// ask: the refresh posted to the main frame (which folds a burst of them
// into one idle pass), the context help taking a command, pre-listening
// through the program's pre-listen player, the main preview window's
// project, and the range texts in the main frame's hint line. The parts
// not built yet keep the transport's "not there" defaults.

// Installs the program's answers (and the default ones back).
void InstallPreviewHost();
void UninstallPreviewHost();
