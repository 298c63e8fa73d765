#pragma once

// The main window's toolbar for the current tile: which of the product
// buttons are enabled and what the install button's tooltip says. The
// location, hide and newest-client buttons are not decided here.
struct PTOOLBAR_STATE
{
    bool play;
    bool details;
    bool install;
    bool uninstall;
    // "Install app" or "Update app".
    const char* installTip;
};

#define APP_TIP_INSTALL "Install app"
#define APP_TIP_UPDATE "Update app"

// With no current tile every product button is off. An installed product
// can be launched (when its catalogue entry names an executable) and
// uninstalled, and updated only when it is not up to date; any other product
// can be installed.
PTOOLBAR_STATE PDecideToolbar(bool hasCurrent, bool installed, bool upToDate, bool hasExe);
