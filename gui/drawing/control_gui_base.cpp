/*
 * Ties four properties to the address of one self pointer, so filling that pointer last enables
 * them all together.
 */
#include "gui/drawing/control_gui_base.h"

CQZ_ControlGUIBase::CQZ_ControlGUIBase()
    : propAlpha(&self_, &Self::GetAlpha, &Self::SetAlpha),
      propColor(&self_, &Self::GetColor, &Self::SetColor),
      propOffset(&self_, &Self::GetOffset, &Self::SetOffset),
      propFormat(&self_, &Self::GetFormat, &Self::SetFormat) {
    self_ = this;
}

CQZ_ControlGUIBase::~CQZ_ControlGUIBase() = default;
