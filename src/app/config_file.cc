/*
 * Returns without touching either the settings or the conference table.
 */
#include "app/config_file.h"

void readConfigurationFile(RunSettings&, ConferenceTable&) {}
