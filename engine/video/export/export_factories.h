#pragma once
// The factories of the exporters that live in the program's export modules:
// each makes a new exporter of its class through the module pool (the module
// is loaded once and offered the host object) or answers null, the pool having
// logged why. The export types store them; the disc maker, the online
// services and the CD import call some directly.

struct IQZVideoExport;

IQZVideoExport* CreateMp3ExportModule();           // "qzmp3s": MP3 sound
IQZVideoExport* CreateBitmapExportModule();        // "qzexp": Windows bitmaps, the built-in picture exporter
IQZVideoExport* CreateAviExportModule();           // "qzexp": AVI
IQZVideoExport* CreateAviExportModule2();
IQZVideoExport* CreateAviExportModule3();
IQZVideoExport* CreateRealMediaExportModule();     // "qzexp": RealMedia
IQZVideoExport* CreateQuickTimeExportModule();     // "qzqtm": QuickTime movies
IQZVideoExport* CreateMpegExportModule();          // "qzmcmpeg": MPEG program streams
IQZVideoExport* CreateMpeg4ExportModule();         // "qzmpeg4": MP4 (H.264 High, AAC-LC)
// CreateWindowsMediaExportModule ("qzexp") is declared in export_params.h.
