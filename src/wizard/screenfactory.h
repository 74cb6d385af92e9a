#pragma once

class Screens;

// Tells the registry how to create each window of the program.
void registerScreens(Screens& screens);
