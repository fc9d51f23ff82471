#pragma once
// The accessors as the entries of every audio host's directory (slots 1..11
// but 8) and the host's project tracking over the loaded wave projects:
// installed at start-up, before a plug-in asks its host.

void InstallHostAccess();
