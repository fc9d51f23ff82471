#pragma once
// The arranger's processing commands on wave projects, answered by the
// offline processing (installed at start-up for the model's seam).

class IWaveProcessingServices;

IWaveProcessingServices& OfflineWaveProcessing();
