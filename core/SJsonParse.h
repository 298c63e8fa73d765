#pragma once

class SJsonItem;
class SJsonObj;

// The JSON text reader behind SJsonObj::Parse and SJsonArray::Parse, for
// callers that find a JSON object or array inside other text.
//
// The grammar is lenient in places and strict in others; stored documents
// depend on both. Beyond strict JSON it accepts "]" closing an object and "}"
// closing an array, a comma before a closing bracket, a member whose ":" is
// followed directly by a closing bracket (no member is added), blanks inside a
// number (they join its parts), any characters but a double quote and a
// backslash after a string value and any characters after a literal, up to
// the next separator, numbers such as "-.5", control characters in member
// names and bytes other than TAB, LF and CR in string values. It refuses
// exponents and plus signs in numbers, numbers starting or ending with ".",
// "\u" escapes, "\/" in member names, raw TAB, LF or CR in string values, a
// duplicate member name at any depth, containers nested deeper than
// JSON_MAX_DEPTH, and text that ends before every bracket is closed.
//
// On failure what was read before the error stays in the containers.

// Reads the members of an object, starting just after its opening brace,
// into the object; returns the position after the closing bracket, or null.
const char* SJsonParseObject(const char* text, SJsonObj* object);

// With a name: reads one member value into the object container under that
// name and returns the position of the "," or closing bracket after it. With
// a null name: reads elements into the array container, starting just after
// its opening bracket, and returns the position of the closing bracket.
// Null on any error.
const char* SJsonParseValue(const char* text, SJsonItem* container, const char* name);
