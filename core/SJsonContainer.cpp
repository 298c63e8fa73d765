/*
 * Gives each container made from another that container's observer and sends the created event
 * before it is attached or filled; ParseStream reads the stream's remaining text and hands it to
 * the kind's own Parse.
 */
#include "core/SJsonContainer.h"

#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SStream.h"

void SJsonContainer::Adopt(SJsonContainer* container) const
{
    container->observer = observer;
    container->observerData = observerData;
    if (observer)
        observer(container, JSON_EVENT_CREATED);
}

SJsonObj* SJsonContainer::NewObject() const
{
    SJsonObj* object = new SJsonObj;
    Adopt(object);
    return object;
}

SJsonArray* SJsonContainer::NewArray() const
{
    SJsonArray* array = new SJsonArray;
    Adopt(array);
    return array;
}

bool SJsonContainer::ParseStream(SStream* stream)
{
    if (!stream)
        return false;
    return Parse(stream->ReadString(-1));
}
