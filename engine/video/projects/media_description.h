#pragma once
// The media info record of a media project kept in its video description
// file (".AVD"): written after the reader analysed the media, and taken back
// into the record when the project was made with a matching description, so
// that the reader is not asked to analyse the media again.

class IVideoDescriptionServices;
struct ProjektInfo;

// Writes the project's record (module, field order, frame structure and the
// reader's status block) into the ".AVD" beside its media file; false when
// the project has no analysed record or the file cannot be written.
bool SaveMediaVideoDescription(ProjektInfo* media);
// The engine's answer to the model's video description writer: SaveMediaVideoDescription.
IVideoDescriptionServices& MediaVideoDescriptions();
// Fills the project's record from the description kept for it; false (the
// record unchanged) without a description or when the record is already
// analysed.
bool TakeKeptVideoDescription(ProjektInfo* media);
