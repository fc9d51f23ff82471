#pragma once
// The program-wide values of the ad recognition (section "Commercial Search
// Settings" of the application profile): what OK does, where to search,
// whether the movie has black bars and the black value. The recording path
// reads them too.

inline constexpr const char* kCommercialSearchSection = "Commercial Search Settings";

struct CommercialSearchSettings {
    int cut = 2;            // "Cut": 0 select ads only, 1 cut at the markers, 2 cut and delete the blocks
    int searchRange = 0;    // "SearchRange": 0 whole movie, 1 selected area
    int blackStripes = 1;   // "BlackStripes": the movie has black bars
    float threshold = 35.0f;  // "Threshold": black value 0..255
};

// The values of the profile; a missing profile, key or a value that is not a
// number keeps the default, and a threshold is held to 0..255.
CommercialSearchSettings LoadCommercialSearchSettings();
// False when the profile cannot be written.
bool SaveCommercialSearchSettings(const CommercialSearchSettings& settings);
