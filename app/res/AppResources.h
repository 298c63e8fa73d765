#pragma once

// Resource identifiers of the client program (kandrel.rc). Shared by the
// resource script and the code that loads them, so both name the same ids.

// Icon group of the program: both window classes' icons.
#define APP_ICON 107

// The main window's layout: JSON text in a resource of type "BINARY".
#define APP_LAYOUT 200

// Images, resources of type "PNG".
#define APP_PNG_WINDOW 150
#define APP_PNG_PLAY 151
#define APP_PNG_INSTALL 152
#define APP_PNG_UNINSTALL 153
#define APP_PNG_DETAILS 154
#define APP_PNG_HIDE 155
#define APP_PNG_DOWNLOAD 157
#define APP_PNG_BADGE 158
#define APP_PNG_LOCATION 159
