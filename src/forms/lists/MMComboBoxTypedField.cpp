/*
 * Creates an int-bound combo field and hands its pointer to the caller.
 */
#include "forms/lists/MMComboBoxTypedField.h"

CMMComboBoxTypedField<int>* NewComboBoxTypedFieldInt(int controlId, int* bound) {
    return new CMMComboBoxTypedField<int>(controlId, bound);
}
