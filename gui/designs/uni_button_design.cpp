/*
 * Implements deep copying and early release for the button record, whose only owned part is the
 * multiple text format. Assignment clones that format and copies the other members as they are, so
 * the two records end up with separate formats but the same bitmaps.
 */
#include "gui/designs/uni_button_design.h"

#include <cstring>

// The member list is written by hand: a field added to the struct must be added here too, or
// copies keep the target's old value without any warning. The copy constructor runs through this
// operator as well.
QZUniButtonDesign& QZUniButtonDesign::operator=(const QZUniButtonDesign& other) {
    if (&other == this) return *this;
    // Every plain member first, then the owned format cloned.
    std::unique_ptr<IQZMultipleTextFormat> clone(other.multiFormat ? other.multiFormat->Clone() : nullptr);
    // The clone already exists at this point, so an exception thrown by Clone() leaves the target
    // record as it was.
    options = other.options;
    id = other.id;
    position = other.position;
    styleEx = other.styleEx;
    flags = other.flags;
    extendedFlags = other.extendedFlags;
    std::memcpy(text, other.text, sizeof text);
    backgroundColor = other.backgroundColor;
    standard = other.standard;
    pressed = other.pressed;
    disabled = other.disabled;
    placement = other.placement;
    genericOffset = other.genericOffset;
    genericType = other.genericType;
    genericDrawing = other.genericDrawing;
    font = other.font;
    textColor = other.textColor;
    pressedColor = other.pressedColor;
    mouseOverColor = other.mouseOverColor;
    hiliteColor = other.hiliteColor;
    disabledColor = other.disabledColor;
    textOffset = other.textOffset;
    textFormat = other.textFormat;
    minTextExtent = other.minTextExtent;
    maxTextExtent = other.maxTextExtent;
    hilite = other.hilite;
    hilitePlacement = other.hilitePlacement;
    further = other.further;
    furtherPlacement = other.furtherPlacement;
    second = other.second;
    secondPlacement = other.secondPlacement;
    third = other.third;
    thirdPlacement = other.thirdPlacement;
    marker = other.marker;
    markerPlacement = other.markerPlacement;
    markerColor = other.markerColor;
    markerRect = other.markerRect;
    markerStyle = other.markerStyle;
    unset1 = other.unset1;
    unsetRect = other.unsetRect;
    borderCount = other.borderCount;
    std::memcpy(unset2, other.unset2, sizeof unset2);
    borderStyle = other.borderStyle;
    unset3 = other.unset3;
    borderRect = other.borderRect;
    std::memcpy(unset4, other.unset4, sizeof unset4);
    borderColor = other.borderColor;
    unset5 = other.unset5;
    hoverIndex = other.hoverIndex;
    hoverCheckedIndex = other.hoverCheckedIndex;
    disabledIndex = other.disabledIndex;
    disabledCheckedIndex = other.disabledCheckedIndex;
    animationIndex = other.animationIndex;
    animationHighlightIndex = other.animationHighlightIndex;
    std::memcpy(animationType, other.animationType, sizeof animationType);
    handledKeys = other.handledKeys;
    // Moving the clone in frees the format this record held before; a source without one leaves
    // null here.
    multiFormat = std::move(clone);
    icon = other.icon;
    iconPlacement = other.iconPlacement;
    iconCount = other.iconCount;
    iconIndex = other.iconIndex;
    iconFlags = other.iconFlags;
    iconOffset = other.iconOffset;
    iconAnimation = other.iconAnimation;
    return *this;
}

// Lets a caller drop the format before the record itself goes. A null record is accepted, and a
// second call finds the pointer already empty.
void ReleaseOwnedMember(QZUniButtonDesign* design) {
    if (design != nullptr) design->multiFormat.reset();
}
