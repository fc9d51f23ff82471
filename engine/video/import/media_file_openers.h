#pragma once
// The openers of media files that the model's older import path hands on:
// a file that a reader row of the import table takes (videos) becomes a
// media project with its reader open (media_file_project.h), a picture file
// one picture track sized by the decoded picture, an Ogg Vorbis file the
// wave project of its conversion with its comments' markers, an MP3 file,
// compressed audio and a compressed WAV file the wave project of their
// decoding (compressed_audio_import.h); any other file goes to the model's
// own opener (PCM wave files). A file none of them can open is refused with
// a message that names it. The program installs them at start-up as the
// model's wave import services.

class IWaveImportServices;

IWaveImportServices& MediaFileOpeners();
