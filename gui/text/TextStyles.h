#pragma once

#include <cstdint>

// Style bits of the text control (the control's style word).
constexpr uint32_t TEXT_STYLE_EDIT = 0x1;    // an editor; without it a label
constexpr uint32_t TEXT_STYLE_STATUS = 0x2;  // label with the status-bar look and a size grip
constexpr uint32_t TEXT_STYLE_GROUP = 0x4;   // label with the group-title look

// Option bits of the text control (the control's 64-bit option word).
constexpr uint64_t TEXT_OPTION_BOLD = 0x1;           // a label draws with the bold font
constexpr uint64_t TEXT_OPTION_READONLY = 0x2;       // the user cannot change the text
constexpr uint64_t TEXT_OPTION_SINGLELINE = 0x4;     // at most one line
constexpr uint64_t TEXT_OPTION_WRAPPING = 0x8;       // a label's text is word-wrapped
constexpr uint64_t TEXT_OPTION_INDENT = 0x10;        // Enter repeats the leading TABs
constexpr uint64_t TEXT_OPTION_BRTAG = 0x20;         // Ctrl+Enter inserts "<br>" and a line break
constexpr uint64_t TEXT_OPTION_LINENUMBER = 0x40;    // line-number gutter
constexpr uint64_t TEXT_OPTION_COMMENTCOLOR = 0x80;  // "//" comments coloured
constexpr uint64_t TEXT_OPTION_STRINGCOLOR = 0x100;  // string literals coloured
constexpr uint64_t TEXT_OPTION_UPPERCOLOR = 0x200;   // upper-case names coloured
constexpr uint64_t TEXT_OPTION_INTEGER = 0xC00;      // only digits and '-' may be typed
constexpr uint64_t TEXT_OPTION_FLOAT = 0x1400;       // only digits, '-' and '.' may be typed
constexpr uint64_t TEXT_OPTION_STATIC = 0x2000;      // no keyboard or mouse input but the wheel
constexpr uint64_t TEXT_OPTION_PASSWORD = 0x4000;    // text drawn as bullets

// The bit that TEXT_OPTION_INTEGER and TEXT_OPTION_FLOAT share: a control
// with it is a numeric control.
constexpr uint64_t TEXT_OPTION_NUMERIC = 0x400;
