#pragma once
// The index of the model library's seams: what the arrangement model asks of the
// engines, the windows and the program around it. The program's start-up installs
// them all through InstallModelServices.

class IAlbumImportServices;
class IArrangementMixdown;
class IArrangerServices;
class ICollageServices;
class IDiscProjectServices;
class IConversionServices;
class IEffectChainBytes;
class IEffectTransferServices;
class IFileKindServices;
class IFileTraitsServices;
class IInsertCommandServices;
class IKindLoaderOwners;
class ILoaderImportServices;
class IInsertPositionServices;
class ILoadFileServices;
class IMasterEffectServices;
class IMediaLoaderServices;
class IMediaTagServices;
class IMovieFormatServices;
class IMultiTrackImportServices;
class IObjectColourServices;
class IObjectEffectServices;
class IObjectPictureServices;
class IObjectQueryServices;
class IObjectStretchServices;
class IOpenFileServices;
class IPlaybackServices;
class IProjectFileLoadServices;
class IProjectFinderServices;
class IProjectLengthServices;
class IProjectLoaderServices;
class ILoadedMovieShowServices;
class IProjectLookupServices;
class IProjectServices;
class IProjektCloseServices;
class IProjektSaveServices;
class ISampleInfoServices;
class ISaverServices;
class IStatusProgressUi;
class IStructureViewServices;
class ISurroundServices;
class ITemplateServices;
class IThumbnailServices;
class IUiUtilityServices;
class IUndoServices;
class IUprightFormatServices;
class IVideoDescriptionServices;
class IVideoPluginChainBytes;
class IVideoSoundtrackServices;
class IWaveImportServices;
class IWaveProcessingServices;
class IVirtualClipServices;
class IEffectObjectSetUp;
class IRoot3dManagerServices;
struct PlayListEntry;

// One member per seam of the model library; null leaves the head-less default.
struct ModelServices {
    IArrangerServices* arrangerServices = nullptr;  // model/arrangement/arranger_services.h
    IProjectLookupServices* projectLookupServices = nullptr;  // model/arrangement/project_lookup_services.h
    IObjectEffectServices* objectEffectServices = nullptr;  // model/arrangement/object_effects_services.h
    IObjectStretchServices* objectStretchServices = nullptr;  // model/editing/object_stretch_services.h
    IProjectLengthServices* projectLengthServices = nullptr;  // model/editing/project_length_services.h
    IWaveProcessingServices* waveProcessingServices = nullptr;  // model/editing/wave_processing_services.h
    IVirtualClipServices* virtualClipServices = nullptr;  // model/editing/virtual_clip_services.h
    IEffectTransferServices* effectTransferServices = nullptr;  // model/effects/effect_transfer_services.h
    IMasterEffectServices* masterEffectServices = nullptr;  // model/effects/master_video_effects_services.h
    IUprightFormatServices* uprightFormatServices = nullptr;  // model/effects/upright_format_services.h
    ILoadFileServices* loadFileServices = nullptr;  // model/import/load_file_as_object_services.h
    IMultiTrackImportServices* multiTrackImportServices = nullptr;  // model/import/multitrack_import_services.h
    IVideoSoundtrackServices* videoSoundtrackServices = nullptr;  // model/import/video_soundtrack_services.h
    IInsertCommandServices* insertCommandServices = nullptr;  // model/insert/insert_commands_services.h
    IFileKindServices* fileKindServices = nullptr;  // model/media/file_kinds_services.h
    IMediaLoaderServices* mediaLoaderServices = nullptr;  // model/media/media_loader_services.h
    IWaveImportServices* waveImportServices = nullptr;  // model/media/wave_import_services.h
    IFileTraitsServices* fileTraitsServices = nullptr;  // model/objects/file_traits_services.h
    IObjectColourServices* objectColourServices = nullptr;  // model/objects/object_colours_services.h
    IObjectQueryServices* objectQueryServices = nullptr;  // model/objects/object_queries_services.h
    IInsertPositionServices* insertPositionServices = nullptr;  // model/placement/insert_position_services.h
    IDiscProjectServices* discProjectServices = nullptr;  // model/projects/disc/disc_project_services.h
    IMovieFormatServices* movieFormatServices = nullptr;  // model/projects/movie_format_services.h
    IObjectPictureServices* objectPictureServices = nullptr;  // model/projects/object_picture_services.h
    IProjektCloseServices* projektCloseServices = nullptr;  // model/projects/project_close_services.h
    IProjektSaveServices* projektSaveServices = nullptr;  // model/projects/project_save_services.h
    IPlaybackServices* playbackServices = nullptr;  // model/records/sample_memory_playback.h
    IProjectServices* projectServices = nullptr;  // model/records/project_services.h
    ISampleInfoServices* sampleInfoServices = nullptr;  // model/records/sample_info_services.h
    IStatusProgressUi* statusProgressUi = nullptr;  // model/records/status_progress_ui.h
    ISurroundServices* surroundServices = nullptr;  // model/soundtracks/surround_services.h
    ICollageServices* collageServices = nullptr;  // model/templates/collage_services.h
    ITemplateServices* templateServices = nullptr;  // model/templates/template_services.h
    IThumbnailServices* thumbnailServices = nullptr;  // model/thumbnails/thumbnails_services.h
    IUndoServices* undoServices = nullptr;  // model/undo/undo_services.h
    IStructureViewServices* structureViewServices = nullptr;  // model/views/structure_view_services.h
    IUiUtilityServices* uiUtilityServices = nullptr;  // model/views/ui_utilities_services.h
    IArrangementMixdown* arrangementMixdown = nullptr;  // model/records/arrangement_mixdown.h
    IRoot3dManagerServices* root3dManagerServices = nullptr;  // model/records/root_objects.h
    IMediaTagServices* mediaTagServices = nullptr;  // model/media/media_tag_services.h
    IProjectFileLoadServices* projectFileLoadServices = nullptr;  // model/media/project_file_load.h
    IVideoDescriptionServices* videoDescriptionServices = nullptr;  // model/media/video_description_services.h
    IEffectChainBytes* effectChainBytes = nullptr;  // model/projects/effect_chain_bytes.h
    IVideoPluginChainBytes* videoPluginChainBytes = nullptr;  // model/projects/video_plugin_chain_bytes.h
    IProjectLoaderServices* projectLoaderServices = nullptr;  // model/loading/project_loader_services.h
    ILoadedMovieShowServices* loadedMovieShowServices = nullptr;  // model/loading/project_loader_services.h
    ILoaderImportServices* loaderImportServices = nullptr;  // model/loading/loader_import_services.h
    IProjectFinderServices* projectFinderServices = nullptr;  // model/loading/project_finder.h
    IKindLoaderOwners* kindLoaderOwners = nullptr;  // model/loading/kind_loaders.h
    IEffectObjectSetUp* effectObjectSetUp = nullptr;  // model/import/load_file_as_object_services.h
    IConversionServices* conversionServices = nullptr;  // model/import/conversion/conversion_services.h
    ISaverServices* saverServices = nullptr;  // model/projects/saving/saver_services.h
    IOpenFileServices* openFileServices = nullptr;  // model/insert/open_file_services.h
    IAlbumImportServices* albumImportServices = nullptr;  // model/insert/album/album_import.h
};

// Installs every seam of the model library at once: the given answers, and the
// head-less defaults for the null members. The caller keeps ownership and installs
// an empty record again before destroying them. The seams between the model's own
// folders get the model's own answers every time (InstallModelOwnSeams).
void InstallModelServices(const ModelServices& services);
// Only the seams between the model's own folders, which have no head-less
// default: a split asks the stretch code, markers the undo history, object files
// the effect sets' preset slots. For programs and tests that build the model
// without the rest of the start-up.
void InstallModelOwnSeams();
