#!/bin/sh
# The web browser of the project's Wine prefixes (HKCU\Software\Wine\WineBrowser
# value Browsers, set by scripts/wine-env.sh): instead of opening a page it
# appends the address to opened-urls.log beside the prefix, so the demo and the
# tests can see which page the client opened.
log="${WINEPREFIX:-$HOME/.wine}/../opened-urls.log"
for url in "$@"; do
  printf '%s\n' "$url" >> "$log"
done
