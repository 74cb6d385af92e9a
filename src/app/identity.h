#pragma once

// Names the running program to Qt and the desktop: application and organisation name, version,
// desktop entry and window icon. Called once the application object exists.
void setProgramIdentity();
