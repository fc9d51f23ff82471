/*
 * Spreads one record over the setters of the library's seams, so that a single call fixes what the
 * engine gets from outside. Null members are handed on like the others and not skipped. A call
 * therefore replaces the previous set as a whole and never merges with it: a record with only
 * transitionServices filled takes away a dialog installed earlier. Nothing is kept here; each
 * setter's own module holds its pointer.
 */
#include "engine/video/index/video_services.h"

#include "engine/video/beats/cuts_to_beats.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/cache/frame_worker.h"
#include "engine/video/cache/reader_params.h"
#include "engine/video/effectvalues/resize_values.h"
#include "engine/video/export/export_services.h"
#include "engine/video/extraction/extraction_services.h"
#include "engine/video/media/file_type_filters.h"
#include "engine/video/media/wave_info_dialog.h"
#include "engine/video/render/engine_transitions.h"
#include "engine/video/output/output_services.h"
#include "engine/video/pictures/picture_cache.h"
#include "engine/video/projects/media_file_project.h"
#include "engine/video/qzv/qzv_writer.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/samples/media_audio_queries.h"
#include "engine/video/scenes/scene_operations.h"
#include "engine/video/scenes/scene_recognition.h"
#include "engine/video/title_ui/modal_dialog.h"
#include "engine/video/title_editing/title_editing.h"
#include "engine/video/transitions/transition_commands.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/transitions/transition_series.h"
#include "engine/video/transitions/transition_services.h"
#include "engine/video/vfx/colour_adjust.h"
#include "engine/video/vfx/source_corrections.h"

// The setters run one after another with no lock across them, so call this while no engine work is
// running; otherwise a thread could meet new answers on some seams and old ones on others. A new
// seam needs both a member in the record and a line here, as a member without a line would be
// ignored without any error.
void InstallVideoServices(const VideoServices& services) {
    SetCutsToBeatsServices(services.cutsToBeatsServices);
    // Written even when null, so a call made after the playback and output links have set these
    // seams puts the record's values over theirs. Install first, link afterwards.
    SetFrameCachePlayback(services.frameCachePlayback);
    SetFrameCacheHost(services.frameCacheHost);
    SetFrameCacheWorkers(services.frameCacheWorkers);
    SetFrameWorkProgress(services.frameWorkProgress);
    SetFilmstripRedrawServices(services.filmstripRedrawServices);
    bwds_compat::SetResizeGeometryServices(services.resizeGeometryServices);
    video_export::SetExportServices(services.exportServices);
    SetAudioExtractionServices(services.audioExtractionServices);
    SetFileDialogHost(services.fileDialogHost);
    SetWaveInfoUi(services.waveInfoUi);
    SetVfxTransitionRenderer(services.vfxTransitionRenderer);
    SetOutputWindowServices(services.outputWindowServices);
    SetOutputFrameCache(services.outputFrameCache);
    SetPictureCacheServices(services.pictureCacheServices);
    SetMediaProjectServices(services.mediaProjectServices);
    qzv::SetQzvWriterSettingsDialog(services.qzvWriterSettingsDialog);
    SetVideoEffectFileProbe(services.videoEffectFileProbe);
    SetMediaAudioQueryServices(services.mediaAudioQueryServices);
    SetSceneTakeServices(services.sceneTakeServices);
    SetSceneFrameSource(services.sceneFrameSource);
    SetModalDialogUi(services.modalDialogUi);
    SetTitleEditor(services.titleEditor);
    SetTransitionCommandServices(services.transitionCommandServices);
    SetTransitionPluginData(services.transitionPluginData);
    SetTransitionSeriesDialog(services.transitionSeriesDialog);
    SetTransitionArranger(services.transitionArranger);
    SetTransitionServices(services.transitionServices);
    vidcraft::video::vfx::SetObjectPluginRenderer(services.objectPluginRenderer);
    // The picture-edit library's SessionJpxCorrections returns an object that fits this seam.
    vidcraft::video::vfx::SetJpxCorrections(services.jpxCorrections);
    vidcraft::video::vfx::SetAutoLevelsStore(services.autoLevelsStore);
}
