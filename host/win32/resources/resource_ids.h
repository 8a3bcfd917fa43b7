#pragma once

// Identifiers of the program's resources, shared by the resource script and the code that loads them.
#define VARNELL_IDI_APP_ICON 101
