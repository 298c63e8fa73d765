#pragma once

#include <cstdint>

#include "core/SString.h"

class SStream;

// Node kinds of a JSON tree (SJsonItem::kind).
enum : uint8_t
{
    JSON_KIND_OBJECT = 1,  // SJsonObj
    JSON_KIND_ARRAY = 2,   // SJsonArray
    JSON_KIND_VALUE = 3,   // SJsonValue
};

// Types of a scalar (SJsonValue::type).
enum : uint8_t
{
    JSON_TYPE_STRING = 0,
    JSON_TYPE_INT = 1,
    JSON_TYPE_FLOAT = 2,
    JSON_TYPE_BOOL = 3,
    JSON_TYPE_NULL = 4,
};

// Events a container sends to its observer.
enum
{
    JSON_EVENT_CREATED = 0,    // right after the container was made, before it is attached or filled
    JSON_EVENT_DESTROYED = 1,  // in its destructor, after its children are deleted
};

// Flags of the writers.
enum
{
    // Object members whose IsEmpty is true are left out.
    JSON_WRITE_SKIP_EMPTY = 0x1,
    // ... and that emptiness test is deep.
    JSON_WRITE_DEEP_EMPTY = 0x2,
};

// Containers nested deeper than this (the root counting as 1) make the text
// and binary readers fail: no real document comes near it, and it keeps a
// hostile document from exhausting the stack of the recursive readers.
constexpr int JSON_MAX_DEPTH = 512;

class SJsonItem;
// Called with (new container, JSON_EVENT_CREATED) and (container being
// destroyed, JSON_EVENT_DESTROYED).
typedef void (*SJsonObserver)(SJsonItem* node, int event);

// A node of a JSON tree: an object (SJsonObj), an array (SJsonArray) or a
// scalar value (SJsonValue). Callers test kind before treating a node as one of
// the three. A container owns its children; a tree is one owner's and is used
// by one thread at a time. Nodes have no link to their parent.
//
// Text form: Write streams the node as JSON text, compact (indent < 0) or with
// CR LF line ends and TAB indentation (indent >= 0; 1 for a document);
// AppendText builds the compact form in memory. Parse replaces a container's
// content with the tree read from a text; on failure it returns false and
// keeps what it had read. Binary form: WriteBinary / ReadBinary.
class SJsonItem
{
public:
    uint8_t kind;

    virtual ~SJsonItem();

    // False for a null stream or when the stream did not take everything
    // written to it (a full disk, a closed file).
    virtual bool Write(SStream* stream, int indent, int flags) const = 0;
    // Appends the compact form.
    virtual void AppendText(SString& out, int flags = 0) const = 0;
    // The text written with indent 1.
    virtual SString GetText(int flags = 0) const;
    // The compact text.
    virtual SString GetCompactText(int flags = 0) const;
    // The compact text escaped to sit inside a JSON string.
    virtual SString GetEscapedText(int flags = 0) const;
    // The binary form: a container writes its whole form, a value its
    // payload. False for a null stream or a write the stream did not take.
    virtual bool WriteBinary(SStream* stream) const = 0;
    // 32 lowercase hexadecimal digits: the MD5 of the compact text (flags 0).
    virtual SString GetMd5() const;
    // Parses the rest of the stream from its position; false for a null
    // stream (the content then stays) and for a value.
    virtual bool ParseStream(SStream* stream) = 0;
    // Replaces a container's content with the tree read from the text. A text
    // must start with the container's bracket; false for a value.
    virtual bool Parse(const char* text) = 0;
    // Replaces a container's content with the binary form read from the
    // stream's position; false for a value.
    virtual bool ReadBinary(SStream* stream) = 0;
    // A new, independent deep copy owned by the caller.
    virtual SJsonItem* Clone() const = 0;
    // A value's text form (a string unescaped); empty for a container.
    virtual SString ToString() const = 0;
    virtual bool IsNull() const;
    // True only for the boolean true.
    virtual bool GetBool() const;
    // True only for the boolean false.
    virtual bool IsFalse() const;
    // Empty values are "", 0, 0.0 and false (null never is); an empty array
    // has no elements; an object has no members or, with deep, only empty
    // members (tested deep).
    virtual bool IsEmpty(bool deep) const = 0;
    // The binary form's tag: name length * 8 plus the node's type code.
    virtual uint64_t GetBinaryTag(int nameLength) const = 0;

    // Replaces this container's content with a copy of the other node made by
    // a text round trip (floats keep six decimals). Returns this node.
    SJsonItem* CopyFrom(const SJsonItem* other);

protected:
    explicit SJsonItem(uint8_t nodeKind) : kind(nodeKind) {}
    SJsonItem(const SJsonItem&) = delete;
    SJsonItem& operator=(const SJsonItem&) = delete;
};
