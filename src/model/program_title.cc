/*
 * Builds both texts from QUIPLETS_VERSION, a string literal joined at compile time.
 */
#include "model/program_title.h"

const char* const titleBanner = "Quiplets v" QUIPLETS_VERSION " (c) 2026 The Quiplets Developers";
const char* const programVersion = QUIPLETS_VERSION;
