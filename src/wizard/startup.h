#pragma once

// Shows the title screen with every window closed and every screen variable at its start value.
// main() calls it once; tests call it at the start of each case.
void startQuorlan();
