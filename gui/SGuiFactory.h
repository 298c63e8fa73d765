#pragma once

#include <cstdint>

class SGuiBase;
class SJsonObj;
class SString;

// Layout type codes: three ASCII letters read as one 24-bit number, first
// letter highest.
constexpr uint32_t MakeCtrlType(char a, char b, char c)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 8) | static_cast<unsigned char>(c);
}
constexpr uint32_t CTRL_TYPE_BTN = MakeCtrlType('B', 'T', 'N');
constexpr uint32_t CTRL_TYPE_CBO = MakeCtrlType('C', 'B', 'O');
constexpr uint32_t CTRL_TYPE_CRV = MakeCtrlType('C', 'R', 'V');
constexpr uint32_t CTRL_TYPE_DIA = MakeCtrlType('D', 'I', 'A');
constexpr uint32_t CTRL_TYPE_EDT = MakeCtrlType('E', 'D', 'T');
constexpr uint32_t CTRL_TYPE_GRP = MakeCtrlType('G', 'R', 'P');
constexpr uint32_t CTRL_TYPE_LST = MakeCtrlType('L', 'S', 'T');
constexpr uint32_t CTRL_TYPE_MNU = MakeCtrlType('M', 'N', 'U');
constexpr uint32_t CTRL_TYPE_SLD = MakeCtrlType('S', 'L', 'D');
constexpr uint32_t CTRL_TYPE_TAB = MakeCtrlType('T', 'A', 'B');
constexpr uint32_t CTRL_TYPE_THU = MakeCtrlType('T', 'H', 'U');
constexpr uint32_t CTRL_TYPE_TXT = MakeCtrlType('T', 'X', 'T');
constexpr uint32_t CTRL_TYPE_USR = MakeCtrlType('U', 'S', 'R');
constexpr uint32_t CTRL_TYPE_VID = MakeCtrlType('V', 'I', 'D');
constexpr uint32_t CTRL_TYPE_WEB = MakeCtrlType('W', 'E', 'B');

// What the factory (SGui::CreateCtrlFromJson) knows of one type code.
struct SCtrlType
{
    uint32_t code;
    // Makes the built-in control; null when only the hooks build this type.
    SGuiBase* (*construct)();
    // Applies the type's own keys after Create; caption is the object's
    // "caption" with its backslash-n pairs decoded; builtHere tells a control
    // of the factory from one a hook returned. Null: no keys of its own.
    void (*applyKeys)(SGuiBase* ctrl, const SJsonObj* object, const SString& caption, bool edit, bool builtHere);
};

// The entry of a type code, or null for a code the factory does not know.
// The built-in types come first, then the registered ones.
const SCtrlType* SFindCtrlType(uint32_t code);

// Adds a type that a higher layer builds (the document editors), consulted
// by the factory after the page and window hooks as the built-in types are.
// Registering a code again replaces its entry. False for a code of the
// built-in table, an entry without a code or constructor, or a full table.
bool SRegisterCtrlType(const SCtrlType& type);
