#pragma once
// The program's name and version, as the banner of every screen and report shows them.

/// The title line of the program: name, version and the maker's notice,
/// short enough that the break line "\tUser Break in " and it fit 80 columns.
extern const char* const titleBanner;
/// The program's version, as the banner shows it: the one the build names.
extern const char* const programVersion;
