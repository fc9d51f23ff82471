/*
 * Names the numbers by which the object dialogs address their templates, controls and strings,
 * grouped by dialog page, so that logic and windows agree on them. The object information code
 * also uses the control ids as map keys: a template text is looked up under the id of the control
 * it is for, and the finished text is stored under that same id. A changed number therefore has to
 * match both the dialog resource and the templates stored under it.
 */
#pragma once
// The control ids, templates and strings of the object dialogs, shared by
// their logic and their windows.

namespace object_dialog_ids {

// The object properties dialog and its pages.
inline constexpr int kPropertiesTemplate = 2868;
// A control id has to be unique just within its own window. 2266 returns as kSwapSelection on the
// tempo page, so a lookup by this number has to start from the right window.
inline constexpr int kTabControl = 2266;
inline constexpr int kTabButtonFirst = 4845;
inline constexpr int kTabButtonSecond = 4846;
inline constexpr int kInformationTemplate = 2869;
inline constexpr int kTempoTemplate = 2870;
inline constexpr int kInterlaceTemplate = 1134;

// The information page.
inline constexpr int kName = 532;
inline constexpr int kForegroundColour = 283;
inline constexpr int kBackgroundColour = 284;
inline constexpr int kObjectPlayTimeLabel = 541;
inline constexpr int kObjectPlayTime = 542;
inline constexpr int kSampleRateLabel = 548;
// Holds the bare digits, such as 44100; the unit is a control of its own, so the text can be read
// back as a number.
inline constexpr int kSampleRate = 3956;
inline constexpr int kSampleRateUnit = 549;
inline constexpr int kFileNameLabel = 8866;
inline constexpr int kFileName = 334;
inline constexpr int kFileSizeLabel = 544;
inline constexpr int kFileSize = 545;
inline constexpr int kDateLabel = 547;
// The value's id comes before its label's here (546 and 547), while the file size has them the
// other way round (545 and 544). Neither id can be computed from the other.
inline constexpr int kDate = 546;
inline constexpr int kFilePlayTimeLabel = 539;
inline constexpr int kFilePlayTime = 540;
inline constexpr int kImportModuleLabel = 538;
inline constexpr int kImportModule = 543;
inline constexpr int kResolutionLabel = 536;
inline constexpr int kResolution = 534;
// Unlike the other labels, this one gets its text from a template, because the wording depends on
// the kind of media.
inline constexpr int kRateLabel = 537;
inline constexpr int kRate = 535;
inline constexpr int kAspectLabel = 3954;
inline constexpr int kAspect = 3955;
inline constexpr int kSoftwareLabel = 8867;
inline constexpr int kSoftware = 337;
inline constexpr int kCopyrightLabel = 5085;
inline constexpr int kCopyright = 335;
inline constexpr int kSceneLabel = 8581;
inline constexpr int kScene = 550;
inline constexpr int kTakeLabel = 8582;
inline constexpr int kTake = 551;
inline constexpr int kCommentLabel = 8868;
inline constexpr int kComment = 533;
inline constexpr int kHiddenFirst = 7176;
inline constexpr int kHiddenSecond = 7177;

// The tempo and key page.
inline constexpr int kOriginalTempo = 244;
inline constexpr int kOriginalKey = 245;
inline constexpr int kTempoSource = 2277;
inline constexpr int kLoadPercent = 2275;
inline constexpr int kLoadTempo = 2269;
inline constexpr int kLoadHalftones = 2279;
inline constexpr int kLoadNote = 2278;
inline constexpr int kTotalPercent = 2272;
inline constexpr int kTotalTempo = 246;
inline constexpr int kLoadPercentCopy = 1385;
inline constexpr int kLoadTempoCopy = 1386;
inline constexpr int kArrangementPercent = 2274;
inline constexpr int kArrangementTempo = 2270;
inline constexpr int kUserPercent = 2273;
inline constexpr int kUserTempo = 2271;
inline constexpr int kTotalHalftones = 1389;
inline constexpr int kTotalNote = 1390;
inline constexpr int kLoadHalftonesCopy = 1387;
inline constexpr int kLoadNoteCopy = 1388;
inline constexpr int kUserHalftones = 2276;
inline constexpr int kUserNote = 1082;
inline constexpr int kHalfTempo = 2268;
inline constexpr int kDoubleTempo = 2267;
inline constexpr int kResetTempo = 387;
inline constexpr int kSwapSelection = 2266;  // on the page, not the dialog's tab control
inline constexpr int kSwapCaption = 2295;
inline constexpr int kSwapPicture = 2224;

// The interlace page.
inline constexpr int kFullFrame = 1256;
inline constexpr int kTopFieldFirst = 1257;
inline constexpr int kBottomFieldFirst = 1258;
inline constexpr int kNoInterlaceProcessing = 1259;
inline constexpr int kHiddenInterlace1 = 1260;
inline constexpr int kHiddenInterlace2 = 1261;
inline constexpr int kHiddenInterlace3 = 1262;
// Lies apart from the run 1256 to 1262 of this page, so a loop or range check over that run does
// not reach it and it needs handling by name.
inline constexpr int kAutomaticInterlaceProcessing = 5923;

// The duration dialog.
inline constexpr int kLengthTemplate = 1021;
inline constexpr int kLengthEdit = 1244;
inline constexpr int kLengthUnit = 4308;
inline constexpr int kLengthSlider = 584;
inline constexpr int kApplyToRange = 8239;
inline constexpr int kApplyToAll = 197;

// Strings.
inline constexpr long kStringGeneralInformation = 3601;
// String numbers are looked up in the string resources, not in a window, so they are typed and
// kept apart from the control ids.
inline constexpr long kStringTempoPitch = 3602;
inline constexpr long kStringInterlace = 3603;
inline constexpr long kStringNoTempo = 2125;
inline constexpr long kStringPatched = 2095;
inline constexpr long kStringAutomatic = 2096;
inline constexpr long kStringTransitionTitle = 2726;
inline constexpr long kStringAdjust = 3938;
inline constexpr long kStringDoNotAdjust = 3939;
inline constexpr long kStringAdjustMovieAspect = 8989;
inline constexpr long kStringInterlaceQuestion = 6546;
inline constexpr long kStringAdjustAllObjects = 6547;
inline constexpr long kStringCancel = 1583;

}  // namespace object_dialog_ids
