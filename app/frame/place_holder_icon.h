#pragma once
// The "PlaceHolderIcon" picture of the skin's bitmap folder, which stands for
// media whose own picture is not there yet. Its owner (the main frame) loads
// it on first use and keeps it.

#include <memory>

class CDIB;

class PlaceHolderIcon {
public:
    PlaceHolderIcon();
    ~PlaceHolderIcon();
    PlaceHolderIcon(const PlaceHolderIcon&) = delete;
    PlaceHolderIcon& operator=(const PlaceHolderIcon&) = delete;

    // The picture, loaded on the first call (JPEG before BMP, no message when
    // it is missing); null when the skin has none, and not looked for again.
    CDIB* Get();

private:
    std::unique_ptr<CDIB> picture_;
    bool looked_ = false;
};
