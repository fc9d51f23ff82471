#pragma once
// The index of the video engine library's seams: what the engine asks of the
// windows, the arranger, the effect hosts and the playback above it. The
// program's start-up installs them all through InstallVideoServices.

class IAudioExtractionServices;
class ICutsToBeatsServices;
class IFileDialogHost;
class IFilmstripRedrawServices;
class IFrameCacheHost;
class IFrameCachePlayback;
class IFrameCacheWorkers;
class IFrameWorkProgress;
class IMediaAudioQueryServices;
class IMediaProjectServices;
class IModalDialogUi;
class IOutputFrameCache;
class IOutputWindowServices;
class IPictureCacheServices;
class ISceneFrameSource;
class ISceneTakeServices;
class ITransitionArranger;
class ITransitionCommandServices;
class ITransitionPluginData;
class ITransitionSeriesDialog;
class ITransitionServices;
class IVfxTransitionRenderer;
class IVideoEffectFileProbe;
class IWaveInfoUi;
namespace qzv {
class IQzvWriterSettingsDialog;
}
class TitleEditor;
namespace bwds_compat {
class IResizeGeometryServices;
}
namespace video_export {
class IExportServices;
}
namespace vidcraft::video::vfx {
class IAutoLevelsStore;
class IJpxCorrections;
class IObjectPluginRenderer;
}  // namespace vidcraft::video::vfx

// One member per seam of the library; null (or empty) leaves the head-less default.
// The links between playback, preview and frame cache (LinkOutputAndFrameCache and
// the program's play links) set the frame cache's and the output's seams themselves.
struct VideoServices {
    ICutsToBeatsServices* cutsToBeatsServices = nullptr;  // engine/video/beats/cuts_to_beats.h
    IFrameCachePlayback* frameCachePlayback = nullptr;  // engine/video/cache/frame_cache_services.h
    IFrameCacheHost* frameCacheHost = nullptr;  // engine/video/cache/frame_cache_services.h
    IFrameCacheWorkers* frameCacheWorkers = nullptr;  // engine/video/cache/frame_cache_services.h
    IFrameWorkProgress* frameWorkProgress = nullptr;  // engine/video/cache/frame_worker.h
    IFilmstripRedrawServices* filmstripRedrawServices = nullptr;  // engine/video/cache/reader_params.h
    bwds_compat::IResizeGeometryServices* resizeGeometryServices = nullptr;  // engine/video/effectvalues/resize_values.h
    video_export::IExportServices* exportServices = nullptr;  // engine/video/export/export_services.h
    IAudioExtractionServices* audioExtractionServices = nullptr;  // engine/video/extraction/extraction_services.h
    IFileDialogHost* fileDialogHost = nullptr;  // engine/video/media/file_type_filters.h
    IWaveInfoUi* waveInfoUi = nullptr;  // engine/video/media/wave_info_dialog.h
    IVfxTransitionRenderer* vfxTransitionRenderer = nullptr;  // engine/video/render/engine_transitions.h
    IOutputWindowServices* outputWindowServices = nullptr;  // engine/video/output/output_services.h
    IOutputFrameCache* outputFrameCache = nullptr;  // engine/video/output/output_services.h
    IPictureCacheServices* pictureCacheServices = nullptr;  // engine/video/pictures/picture_cache.h
    IMediaProjectServices* mediaProjectServices = nullptr;  // engine/video/projects/media_file_project.h
    qzv::IQzvWriterSettingsDialog* qzvWriterSettingsDialog = nullptr;  // engine/video/qzv/qzv_writer.h
    IVideoEffectFileProbe* videoEffectFileProbe = nullptr;  // engine/video/import_table/file_import_controller.h
    IMediaAudioQueryServices* mediaAudioQueryServices = nullptr;  // engine/video/samples/media_audio_queries.h
    ISceneTakeServices* sceneTakeServices = nullptr;  // engine/video/scenes/scene_operations.h
    ISceneFrameSource* sceneFrameSource = nullptr;  // engine/video/scenes/scene_recognition.h
    IModalDialogUi* modalDialogUi = nullptr;  // engine/video/title_ui/modal_dialog.h
    TitleEditor* titleEditor = nullptr;  // engine/video/title_editing/title_editing.h
    ITransitionCommandServices* transitionCommandServices = nullptr;  // engine/video/transitions/transition_commands.h
    ITransitionPluginData* transitionPluginData = nullptr;  // engine/video/transitions/transition_info.h
    ITransitionSeriesDialog* transitionSeriesDialog = nullptr;  // engine/video/transitions/transition_series.h
    ITransitionArranger* transitionArranger = nullptr;  // engine/video/transitions/transition_services.h
    ITransitionServices* transitionServices = nullptr;  // engine/video/transitions/transition_services.h
    vidcraft::video::vfx::IObjectPluginRenderer* objectPluginRenderer = nullptr;  // engine/video/vfx/source_corrections.h
    vidcraft::video::vfx::IJpxCorrections* jpxCorrections = nullptr;  // engine/video/vfx/source_corrections.h
    vidcraft::video::vfx::IAutoLevelsStore* autoLevelsStore = nullptr;  // engine/video/vfx/colour_adjust.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. The caller keeps ownership and
// installs an empty record again before destroying them.
void InstallVideoServices(const VideoServices& services);
