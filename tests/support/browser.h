#pragma once
// Headless Chromium for the tests of the web page: the page rendered, its
// DOM as the browser left it, and screenshots.

#include <string>

#include "support/run_program.h"

/// The Chromium to run: $QUIPLETS_CHROMIUM, else the one the build found,
/// else chromium or chromium-browser on PATH; "" when there is none.
std::string chromiumPath();

/// Opens the page in a fresh headless browser and returns what it did;
/// `extraArgs` such as "--dump-dom" or "--screenshot=FILE". The browser's
/// profile and home lie in `scratchDirectory`.
ProgramRun runChromium(const std::string& page, const std::vector<std::string>& extraArgs,
                       const std::string& scratchDirectory);

/// The items of a rendered DOM that tests/support/dom_fields.py picks out,
/// one a line.
std::vector<std::string> domFields(const std::string& domFile);
