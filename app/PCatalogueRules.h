#pragma once

#include "core/SString.h"

class SJsonObj;

// Rules for the values of db.jsn and user.jsn, shared by the catalogue model,
// the workers and the command-line modes.

// The reading rule: the member's text when it is a JSON string, else empty
// ("year": 2023 reads as empty). Keys match exactly; a null object reads empty.
SString PReadText(const SJsonObj* object, const char* key);

// Catalogue values end up in paths and addresses, so a product is installable
// only when they cannot reach outside its own folder:
// - an id is one or more letters, digits, '.', '_' or '-';
bool PIsValidProductId(const char* id);
// - a folder is one name: no \ / : * ? " < > |, no control byte, not "." or
//   "..", no trailing dot or blank, and not a device name (CON, PRN, AUX, NUL,
//   COM1-COM9, LPT1-LPT9, with or without an extension, in any letter case);
bool PIsValidFolderName(const char* folder);
// - an exe is a relative path below the folder: not empty, no leading or
//   trailing separator, no drive or stream colon, no ".." segment, no
//   control byte or wildcard.
bool PIsValidExePath(const char* exe);

// True when path is userFolder + one valid folder name + a backslash: the only
// kind of folder the client ever empties or deletes. userFolder ends with a
// backslash.
bool PIsProductFolderPath(const char* userFolder, const char* path);

// The thumbnail key of an archive entry: the first 8 bytes of its stored name
// (path included), or the whole name when shorter.
SString PThumbnailKey(const char* entryName);

// True for 32 lowercase hexadecimal digits, the form of every digest the
// catalogue carries.
bool PIsMd5Text(const char* text);
