/*
 * Returns with the settings as they were passed in, qwkCfgPath included.
 */
#include "app/input_selection.h"

void placeQwikmailCfg(RunSettings&) {}
