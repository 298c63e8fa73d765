#pragma once

// The client's own version. The client is current when the catalogue's
// "version" equals it byte for byte; versions are never ordered.
#define APP_CLIENT_VERSION "1.1.1"

// Codes the workers post to the main window (wParam of the worker message).
enum
{
    // db.jsn or db.zip was replaced, or a product was installed or updated:
    // reload the catalogue and the thumbnails.
    APP_WORKER_CATALOGUE = 1,
    // The catalogue names another client version: offer the newer client.
    APP_WORKER_CLIENT_UPDATE = 2,
    // The catalogue names this client's version: installs are allowed.
    APP_WORKER_CLIENT_CURRENT = 3,
};

// Codes the install/update worker's download observer posts to the busy
// dialog.
enum
{
    // lParam: the progress, 0 to 100.
    INSTALL_PROGRESS_DOWNLOAD = 1,
    // The download has ended; installing.
    INSTALL_PROGRESS_INSTALL = 2,
};

// Results of an install or update (0: done, refused with its own message, or
// nothing to do).
enum
{
    INSTALL_RESULT_DOWNLOAD = 1,  // "Cannot download the file"
    INSTALL_RESULT_INSTALL = 2,   // "Cannot install the application"; also: no (valid) product
    INSTALL_RESULT_UPDATE = 3,    // "Cannot update the application"
    INSTALL_RESULT_FOLDER = 4,    // "Cannot delete the existing folder"
    INSTALL_RESULT_EXTRACT = 5,   // "Cannot extract the downloaded file"
};
