#include "printing.h"

void printSavedPaddocks(QWidget* parent)
{
    (void)parent;
}
