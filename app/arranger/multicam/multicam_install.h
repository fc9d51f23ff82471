#pragma once
// Multicam mode joined to the program: the model's questions about the
// multicam overview are answered by the mode. The arranger's editing
// installs it with its own answers.

void InstallMulticam();
void UninstallMulticam();
