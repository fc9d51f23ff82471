#pragma once
// The model's root record for the targets whose readers make projects: made
// once per process, with the audio folders in the fuzz temporary folder; every
// project an input made is deleted after it.

#include <cstdint>
#include <string>

#include "model/records/project_services.h"

namespace fuzz {

void EnsureModel();
void DeleteAllProjects();

// A 16-bit stereo PCM wave file of the given frames, every byte `fill`.
std::string StereoWave(uint32_t rate, uint32_t frames, char fill);
// Answers the current project a target made for its input, while the
// model still holds it (an input may make the program close it).
class CurrentMovie : public IProjectServices {
public:
    ProjektInfo* GetCurrentPI() override;
    ProjektInfo* current = nullptr;
};
// The text with every "@/" replaced by the fuzz folder.
std::string WithFuzzFolder(std::string text);

}  // namespace fuzz
