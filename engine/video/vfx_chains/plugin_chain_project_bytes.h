#pragma once
// Objects' video plug-in chains in project files (LIST "vpli"), read into the
// live chains and written from them; installed at start-up in place of the
// model's kept bytes.

class IVideoPluginChainBytes;

IVideoPluginChainBytes& PluginChainProjectBytes();
