/*
 * Collects the texts of the file properties dialog and hands them to whatever user interface is
 * installed. ShowWaveInfo fills a dialog object on the stack and runs it modally, so the interface
 * must not keep a reference to it afterwards. Fill reads from the loaded project when there is one
 * and opens the file only without it. The controls then get their contents by id through
 * ControlText.
 */
#include "engine/video/media/wave_info_dialog.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/media/riff_info/wave_extra_chunks_read.h"
#include "model/records/mmio_error_text.h"
#include "platform/riff/mmio.h"
#include "platform/riff/mmio_file.h"

namespace {

// Not owned here: whoever installs an interface keeps it alive until it is replaced or set to
// null.
std::atomic<IWaveInfoUi*> g_ui{nullptr};

// Turns a null text into an empty one, since a std::string cannot be built from a null pointer.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

void DashIfEmpty(std::string& text) {
    if (text.empty()) text = kWaveInfoEmpty;
}

}  // namespace

void CWaveInfo::Fill(ProjektInfo* project, const std::string& path) {
    m_Path = path;
    if (project != nullptr) {
        char tempo[64];
        std::snprintf(tempo, sizeof tempo, "%6.2f", GetTempoInfoBPM(project, 0));
        m_Tempo = tempo;
        m_Comment = Text(GetProjectInfoText(project, INFO_COMMENT));
        m_Copyright = Text(GetProjectInfoText(project, INFO_COPYRIGHT));
        m_Software = Text(GetProjectInfoText(project, INFO_SOFTWARE));
        // The length is bounded by the field, so a key text that fills it without a terminating
        // zero is not read past its end.
        m_Key = std::string(project->tuvo_KeyText, strnlen(project->tuvo_KeyText, sizeof project->tuvo_KeyText));
        m_Name.clear();
    } else {
        UINT error = 0;
        if (HMMIO file = mmioOpen(path.c_str(), MMIO_READ, &error)) {
            WaveInfoTexts info;
            // When this gives false the fields stay as they were, and the file is closed either
            // way.
            if (FillWaveInfo(info, file)) {
                m_Format = info.format;
                m_Length = info.duration;
                m_Tempo = info.bpm;
                m_Key = info.key;
                m_Copyright = info.copyright;
                m_Software = info.software;
                // The file's title shows as its comment.
                m_Comment = info.name;
                m_Name.clear();
            }
            mmioClose(file);
        } else {
            MmioErrorText(error);
        }
    }
    // Runs after both branches, so a file that could not be opened also shows dashes here. The
    // comment, name, length and format are left out and may show as empty.
    DashIfEmpty(m_Key);
    DashIfEmpty(m_Tempo);
    DashIfEmpty(m_Copyright);
    DashIfEmpty(m_Software);
}

std::string CWaveInfo::ControlText(int id) const {
    switch (id) {
    case kWaveInfoPath: return m_Path;
    case kWaveInfoLength: return m_Length;
    case kWaveInfoFormat: return m_Format;
    case kWaveInfoTempo: return m_Tempo;
    case kWaveInfoKey: return m_Key;
    case kWaveInfoComment: return m_Comment;
    case kWaveInfoSoftware: return m_Software;
    case kWaveInfoCopyright: return m_Copyright;
    case kWaveInfoName: return m_Name;
    default: return {};
    }
}

const char* CWaveInfo::ControlLabel(int id) {
    switch (id) {
    case kWaveInfoPath: return "File name:";
    case kWaveInfoLength: return "Media length:";
    case kWaveInfoFormat: return "Audio format:";
    case kWaveInfoTempo: return "Tempo:";
    case kWaveInfoKey:
    // The key's value control and its separate label control share one text.
    case kWaveInfoKeyLabel: return "Key:";
    case kWaveInfoComment: return "Comment:";
    case kWaveInfoSoftware: return "Software:";
    case kWaveInfoCopyright: return "Copyright:";
    case kWaveInfoClose: return "Close";
    // kWaveInfoName ends up here as well: that control has contents but no label.
    default: return "";
    }
}

void SetWaveInfoUi(IWaveInfoUi* ui) { g_ui.store(ui); }

void ShowWaveInfo(ProjektInfo* project, const char* path, int32_t, int32_t) {
    CWaveInfo dialog;
    dialog.Fill(project, path != nullptr ? path : "");
    // The pointer is loaded once, so the null test and the call use the same interface even if
    // another thread replaces it in between. Without an interface nothing is shown.
    if (IWaveInfoUi* ui = g_ui.load()) ui->RunModal(dialog);
}
