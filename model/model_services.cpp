/*
 * Connects the arrangement model to the program around it by handing one record of interface
 * pointers, member by member, to the setters of the separate seams. After the caller's answers
 * come the links that the model supplies itself, then the video description loader and the program
 * event model. Control runs straight through: no step is conditional, none uses a result of an
 * earlier one, and nothing is reported back. No state is kept here; whatever a setter does with
 * its pointer is the business of the header that declares it.
 */
#include "model/model_services.h"

#include "model/arrangement/arranger_services.h"
#include "model/import/conversion/conversion_services.h"
#include "model/insert/album/album_import.h"
#include "model/insert/open_file_services.h"
#include "model/loading/kind_loaders.h"
#include "model/loading/loader_import_services.h"
#include "model/loading/project_loader_services.h"
#include "model/loading/project_finder.h"
#include "model/loading/loader_project_lookup.h"
#include "model/loading/project_loader.h"
#include "model/media/media_tag_services.h"
#include "model/loading/project_file_load.h"
#include "model/media/video_description_services.h"
#include "model/projects/effect_chain_bytes.h"
#include "model/projects/saving/saver_services.h"
#include "model/projects/video_plugin_chain_bytes.h"
#include "model/records/arrangement_mixdown.h"
#include "model/records/root_objects.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/markers/marker_undo_services.h"
#include "model/editing/object_stretch_services.h"
#include "model/editing/project_length_services.h"
#include "model/editing/virtual_clip_services.h"
#include "model/editing/wave_processing_services.h"
#include "model/effects/effect_transfer_services.h"
#include "model/effects/preset_slots.h"
#include "model/effects/master_video_effects_services.h"
#include "model/effects/upright_format_services.h"
#include "model/import/load_file_as_object_services.h"
#include "model/import/multitrack_import_services.h"
#include "model/import/video_soundtrack_services.h"
#include "model/insert/insert_commands_services.h"
#include "model/media/file_kinds_services.h"
#include "model/media/media_loader_services.h"
#include "model/media/wave_import_services.h"
#include "model/objects/file_traits_services.h"
#include "model/objects/object_colours_services.h"
#include "model/objects/object_queries_services.h"
#include "model/placement/insert_position_services.h"
#include "model/projects/disc/disc_project_services.h"
#include "model/projects/movie_format_services.h"
#include "model/projects/object_picture_services.h"
#include "model/projects/preset_slot_file_services.h"
#include "model/projects/project_close_services.h"
#include "model/projects/project_save_services.h"
#include "model/records/project_services.h"
#include "model/records/sample_info_services.h"
#include "model/records/sample_memory_playback.h"
#include "model/records/status_progress_ui.h"
#include "model/soundtracks/surround_services.h"
#include "model/arrangement/object_effects_services.h"
#include "model/arrangement/object_split_services.h"
#include "model/editing/object_stretch.h"
#include "model/templates/collage_services.h"
#include "model/templates/template_services.h"
#include "model/thumbnails/thumbnails_services.h"
#include "model/undo/program_event_model.h"
#include "model/undo/undo_history.h"
#include "model/projects/companions/video_description_file.h"
#include "model/undo/undo_services.h"
#include "model/views/structure_view_services.h"
#include "model/views/ui_utilities_services.h"

// Each function called here returns a reference, and the address of that object is what the seam
// receives, so the object must live as long as the seam can be asked. The function takes no
// record, which is why a caller of InstallModelServices cannot replace these three answers through
// ModelServices.
void InstallModelOwnSeams() {
    // A split object's parts get their unstretched positions from the stretch code.
    SetObjectSplitServices(&StretchObjectSplitRepair());
    // Markers record their undo steps in the undo history.
    SetMarkerUndoServices(&UndoHistoryMarkerServices());
    // Object files carry the effect sets' preset slots.
    SetPresetSlotFileServices(&EffectSetPresetSlotFiles());
}

// The record describes the complete set and is not a list of changes. A second call whose record
// fills only undoServices sends null through the other setters, and so puts those seams back to
// their defaults instead of keeping what the first call installed. To change one seam later, fill
// in the whole record again or call that seam's own setter.
void InstallModelServices(const ModelServices& services) {
    // Each member of ModelServices has one setter call in this block. A member added to the record
    // without a line here still compiles, but its answer never reaches the seam. Null is passed on
    // untested, since it is a valid value that selects the default.
    SetArrangerServices(services.arrangerServices);
    SetProjectLookupServices(services.projectLookupServices);
    SetObjectEffectServices(services.objectEffectServices);
    SetObjectStretchServices(services.objectStretchServices);
    SetWaveProcessingServices(services.waveProcessingServices);
    SetVirtualClipServices(services.virtualClipServices);
    SetProjectLengthServices(services.projectLengthServices);
    SetEffectTransferServices(services.effectTransferServices);
    SetMasterEffectServices(services.masterEffectServices);
    SetUprightFormatServices(services.uprightFormatServices);
    SetLoadFileServices(services.loadFileServices);
    SetMultiTrackImportServices(services.multiTrackImportServices);
    SetVideoSoundtrackServices(services.videoSoundtrackServices);
    SetInsertCommandServices(services.insertCommandServices);
    SetFileKindServices(services.fileKindServices);
    SetMediaLoaderServices(services.mediaLoaderServices);
    SetWaveImportServices(services.waveImportServices);
    SetFileTraitsServices(services.fileTraitsServices);
    SetObjectColourServices(services.objectColourServices);
    SetObjectQueryServices(services.objectQueryServices);
    SetInsertPositionServices(services.insertPositionServices);
    SetMovieFormatServices(services.movieFormatServices);
    SetObjectPictureServices(services.objectPictureServices);
    SetProjektCloseServices(services.projektCloseServices);
    SetDiscProjectServices(services.discProjectServices);
    SetProjektSaveServices(services.projektSaveServices);
    SetProjectServices(services.projectServices);
    SetSampleInfoServices(services.sampleInfoServices);
    SetPlaybackServices(services.playbackServices);
    SetStatusProgressUi(services.statusProgressUi);
    SetSurroundServices(services.surroundServices);
    SetCollageServices(services.collageServices);
    SetTemplateServices(services.templateServices);
    SetThumbnailServices(services.thumbnailServices);
    SetUndoServices(services.undoServices);
    SetStructureViewServices(services.structureViewServices);
    SetUiUtilityServices(services.uiUtilityServices);
    SetArrangementMixdown(services.arrangementMixdown);
    SetRoot3dManagerServices(services.root3dManagerServices);
    SetMediaTagServices(services.mediaTagServices);
    SetProjectFileLoadServices(services.projectFileLoadServices);
    SetVideoDescriptionServices(services.videoDescriptionServices);
    SetEffectChainBytes(services.effectChainBytes);
    SetVideoPluginChainBytes(services.videoPluginChainBytes);
    SetProjectLoaderServices(services.projectLoaderServices);
    // This seam shares its header with the project loader services set just before, yet it is a
    // separate interface with its own member; filling one does not fill the other.
    SetLoadedMovieShowServices(services.loadedMovieShowServices);
    SetLoaderImportServices(services.loaderImportServices);
    SetProjectFinderServices(services.projectFinderServices);
    SetKindLoaderOwners(services.kindLoaderOwners);
    // The second seam of load_file_as_object_services.h, apart from loadFileServices above; a
    // program that answers both has to fill both members.
    SetEffectObjectSetUp(services.effectObjectSetUp);
    SetConversionServices(services.conversionServices);
    SetSaverServices(services.saverServices);
    SetOpenFileServices(services.openFileServices);
    SetAlbumImportServices(services.albumImportServices);
    // Runs on each install, also for an empty record. With ModelServices{} the setters above
    // receive null, while object splitting, marker undo and preset slot files are connected again
    // by this call. Clearing the record at shutdown therefore does not disconnect those three.
    InstallModelOwnSeams();
    // Media projects read their video descriptions when they are made.
    InstallVideoDescriptionLoader();
    // The core broadcasts answer from the model's root record and loaded projects.
    InstallProgramEventModel();
}
