#pragma once
// The media import's tag readers behind the model's tag seam: Ogg Vorbis
// comments and the ID3 tags of MP3 files.

class IMediaTagServices;

IMediaTagServices& MediaTagReaders();
