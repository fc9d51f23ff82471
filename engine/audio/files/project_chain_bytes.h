#pragma once
// The audio engine's reading and writing of the effect chains project files
// carry for objects and the master section (LIST "AUFX", afx_chain_file.h).
// Installed at start-up in place of the model's kept bytes.

class IEffectChainBytes;

IEffectChainBytes& EngineEffectChainBytes();
