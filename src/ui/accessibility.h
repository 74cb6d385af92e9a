#pragma once

// How the program's own widgets show themselves to assistive technology (screen readers): pictures
// that act are buttons named after their tooltip or accessible name, decorative ones are graphics,
// the report's "More" links are links, and the scroll bars that answer questions carry their value
// in the screen's words. Installed once, before the first window is shown.
void installAccessibility();
