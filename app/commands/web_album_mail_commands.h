#pragma once
// The document's commands that leave the editor: the download page on the
// web, the device presets update page, and a file sent by e-mail.
//
// The online album module and the e-mail export dialog are not part of this
// build: their commands stay the online family's "not available" rows (greyed,
// one log line each). SendFileByMail itself works (the desktop's mail
// program with the file attached).

#include <string>

#include "app/commands/document_commands.h"

class CDocument;

// 35219: the download page ("Web"/"DownloadPage") through the redirect script.
void OpenDownloadPageCommand(DocumentCommandContext& context);

// 34951: the device presets' update page with the product id, the program's
// version and the presets' version as its query (nothing without an
// address); the use is counted in every case.
void OpenDevicePresetsUpdateCommand(DocumentCommandContext& context);
// The presets' version: key "version" of section "main" of the presets
// folder's install.ini, "1.0.0.0" without it.
std::string DevicePresetsVersion(const std::string& presetsFolder);
// The address with the three parameters, URL-encoded.
std::string DevicePresetsUpdateAddress(const std::string& address, const std::string& productId,
                                       const std::string& version, const std::string& presetsVersion);
std::string UrlEncode(const std::string& text);

// The file becomes the document's path name (not added to the recent files)
// and goes to the desktop's mail program as an attachment. False when the
// file is not there (the document untouched) or the mail program failed.
bool SendFileByMail(CDocument* document, const std::string& path);
