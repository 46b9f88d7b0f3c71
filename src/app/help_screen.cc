/*
 * Ends the run with status 1 through endRun, whatever the colour.
 */
#include "app/help_screen.h"

#include "platform/run_end.h"

void showHelpScreen(bool) { endRun(1); }
