#pragma once

// Who the program is to the desktop: the names under which it keeps its data, the desktop entry,
// icon and AppStream component it is installed with. Every front end of the program uses these, so
// that they all find the same per-user store.
namespace identity {

inline constexpr char organisation[] = "Harwend";
inline constexpr char application[] = "Quorlan";
// The desktop entry, the icon in the hicolor theme and the AppStream component share this name.
inline constexpr char desktopId[] = "com.harwend.Quorlan";

} // namespace identity
