/*
 * Decides which data files go when a disk project is deleted, in two steps around the release of
 * its channels. NoteProjektFilesBeforeDelete walks the channel records and copies the paths;
 * DeleteCreatedProjektFiles later works from those copies alone, when the records may be gone. The
 * deleteFiles flag stands above the list: while it is false, nothing in it is deleted.
 */
#include "model/arrangement/project_files.h"

#include <algorithm>

#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"
#include "platform/text/nocase.h"

namespace {

bool ReadThroughExternalReader(const SampleInfo* si) {
    return (si->si_TrackFlags & SI_TRACK_EXTERNAL_READER) != 0 || (si->si_Flags & SI_FLAG_EXTERNAL_READER) != 0;
}

void NoteCreated(ProjektFileNotes& notes, const std::string& path) {
    // This compares with the external file seen so far. A channel walked later can still name a
    // path already noted, which the erase after the walk takes out.
    if (path.empty() || path == notes.externalFile) return;
    if (std::find(notes.created.begin(), notes.created.end(), path) == notes.created.end())
        notes.created.push_back(path);
}

}  // namespace

ProjektFileNotes NoteProjektFilesBeforeDelete(ProjektInfo* pi) {
    ProjektFileNotes notes;
    if (pi == nullptr) return notes;
    auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    notes.deleteFiles = first != nullptr && !SampleDataFileName(first).empty();
    // Channel files were made by this program only when the project was new
    // (not opened on existing data) and the file was not reused in place.
    const bool madeHere = pi->pi_NewProjekt != 0;
    for (auto* si = first; si != nullptr; si = ListNextAs(si)) {
        const std::string name = SampleDataFileName(si);
        if (ReadThroughExternalReader(si)) {
            notes.externalFile = name;
            // One such channel clears the flag for the whole project, so the files noted for its
            // other channels stay as well.
            if (SampleReaderParam(si) == 5 || plat::EndsWithNoCase(name, ".MP3") || plat::EndsWithNoCase(name, ".OGG"))
                notes.deleteFiles = false;
            continue;
        }
        if (madeHere && (si->si_Flags & SI_FLAG_REUSE_WAV) == 0) NoteCreated(notes, name);
        if (madeHere) {
            // Overviews form a chain through si_Overview. They are noted even when the channel's
            // own file was reused in place, because that test covers only the channel file.
            for (SampleInfo* o = si->si_Overview; o != nullptr; o = o->si_Overview) NoteCreated(notes, SampleDataFileName(o));
        }
    }
    // A file read through an external reader is the user's, whichever channel noted it.
    notes.created.erase(std::remove(notes.created.begin(), notes.created.end(), notes.externalFile), notes.created.end());
    return notes;
}

void DeleteCreatedProjektFiles(const ProjektFileNotes& notes) {
    if (!notes.deleteFiles) return;
    for (const std::string& path : notes.created) {
        int err = 0;
        // A failed delete is logged only if the path still exists; a file that had already gone is
        // no error.
        if (!plat::DeleteFile(path, &err) && plat::PathExists(path))
            TraceLevel(4, "DeleteProjekt: cannot delete %s (errno %d)\n", path.c_str(), err);
    }
}

bool ProjektFileExists(const char* path) { return path != nullptr && path[0] != '\0' && plat::PathExists(path); }
