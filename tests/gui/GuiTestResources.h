#pragma once

// Resources of the toolkit's test program.
#define GUI_TEST_BINARY 300
#define GUI_TEST_MISSING 301
#define GUI_TEST_ICON 302
