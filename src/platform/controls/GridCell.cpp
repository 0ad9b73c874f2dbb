/*
 * Holds the shared copy step of grid cells and the editing hooks that accept everything; text is
 * copied through the virtual SetText, so derived cells notice it.
 */
#include "platform/controls/GridCell.h"

void CGridCell::CopySettings(const CGridCell& other) {
    if (&other == this)
        return;
    SetText(other.m_text);
    m_format = other.m_format;
    m_state = other.m_state;
    m_back = other.m_back;
    m_textColour = other.m_textColour;
    m_data = other.m_data;
    m_editLimit = other.m_editLimit;
    m_error = other.m_error;
}

BOOL CGridCell::FilterEditChar(WCHAR) {
    return TRUE;
}

BOOL CGridCell::ValidateEdit(const WCHAR*) {
    return TRUE;
}
