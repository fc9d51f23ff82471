#pragma once
// The converter's WAV exporter: the mixdown of this folder. A conversion
// arrangement holding one object that plays its media from its start to
// the end is the media itself: its wave project is mixed directly, at the
// media's own rate and without the arrangement mixer. Anything else is
// mixed as an arrangement.

class IConversionServices;

// Installed at start-up (SetConversionServices); MPEG stays unavailable.
IConversionServices& MixdownConversionServices();
