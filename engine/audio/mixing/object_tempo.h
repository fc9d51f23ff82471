#pragma once
// The objects' tempo heard at the mixer: an object whose whole tempo factor
// (its tempo effect times its sample-rate adaption) is not 1 is read through
// the tempo seam of the object reader. Until the stretch engine takes the
// tempo effect's place, the source frames are resampled: at a factor of 0.5
// a buffer reads half as many source frames (the pitch moves with the
// tempo). Runs on the output pump with a fixed source buffer: nothing here
// allocates or locks but the chains' walks for the factor.

// Puts the objects' tempo into the object reader's tempo seam (done with
// the arrangement mixer).
void InstallObjectTempoEffects();
