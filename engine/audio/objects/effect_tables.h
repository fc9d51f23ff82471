#pragma once
// Older bare "AUFX" files with settings tables also set up the audio object
// they are loaded through: the first table's record 0 describes the effect
// at index 5 (its kind, 3 read as 169; each pair sets a parameter to that
// fraction of 2^32 of its range) and record 1's pairs set the channel gains
// (fraction of 2^32 times 4.5). A pair's reference with bit 0x10000000
// names the parameter or channel in its low 28 bits, else its position
// does. False when the file holds no readable table (nothing changed).

class CAudioObject;

bool ApplyEffectTablesToAudioObject(const char* path, CAudioObject* object);
