#pragma once

class QWidget;

// "Print Report": asks whether the paddock has been saved and, on Yes, shows the printed report of
// every saved paddock in a print preview.
void printSavedPaddocks(QWidget* parent);
