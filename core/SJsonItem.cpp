#include "core/SJsonItem.h"

#include "core/SMd5.h"
#include "core/SMem.h"
#include "core/SStream.h"

SJsonItem::~SJsonItem()
{
}

SString SJsonItem::GetText(int flags) const
{
    SMem mem;
    Write(&mem, 1, flags);
    return mem.ReadAll();
}

SString SJsonItem::GetCompactText(int flags) const
{
    SString text;
    AppendText(text, flags);
    return text;
}

SString SJsonItem::GetEscapedText(int flags) const
{
    SString text = GetCompactText(flags);
    text.EscapeJson();
    return text;
}

SString SJsonItem::GetMd5() const
{
    return SMd5String(GetCompactText(0));
}

bool SJsonItem::IsNull() const
{
    return false;
}

bool SJsonItem::GetBool() const
{
    return false;
}

bool SJsonItem::IsFalse() const
{
    return false;
}

SJsonItem* SJsonItem::CopyFrom(const SJsonItem* other)
{
    SMem mem;
    if (other)
        other->Write(&mem, 0, 0);
    mem.Seek(0);
    // The copy's own parse result is not reported: the caller gets this node
    // either way, holding what the text gave.
    ParseStream(&mem);
    return this;
}
