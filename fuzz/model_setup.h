#pragma once
// The model's root record for the targets whose readers make projects: made
// once per process, with the audio folders in the fuzz temporary folder; every
// project an input made is deleted after it.

namespace fuzz {

void EnsureModel();
void DeleteAllProjects();

}  // namespace fuzz
