/*
 * Copies a check-box cell; the mark changes only when the source has one.
 */
#include "platform/controls/GridCellCheck.h"

void CGridCellCheck::CopySettings(const CGridCell& other) {
    CGridCell::CopySettings(other);
    if (const auto* check = dynamic_cast<const CGridCellCheck*>(&other))
        m_checked = check->m_checked;
}
