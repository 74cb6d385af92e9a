#pragma once

class Screens;

// Tells the registry how to create each window of the program, and gives the windows the hooks they
// reach other layers through.
void registerScreens(Screens& screens);
