/*
 * Returns at once, leaving the settings and the conference table unchanged.
 */
#include "app/command_line.h"

void walkCommandLine(int, char**, RunSettings&, ConferenceTable&) {}
