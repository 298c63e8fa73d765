#pragma once

#include "core/SJsonItem.h"

class SJsonObj;
class SJsonArray;
struct SJsonReader;

// What an object and an array share: the observer that every container made
// from them inherits. Constructed without observer; the owner of a root may
// set both fields.
class SJsonContainer : public SJsonItem
{
public:
    SJsonObserver observer;
    void* observerData;

    // One body for both containers: Parse of the stream's remaining text.
    bool ParseStream(SStream* stream) override;

protected:
    explicit SJsonContainer(uint8_t nodeKind) : SJsonItem(nodeKind), observer(nullptr), observerData(nullptr) {}

    // A new empty container carrying this container's observer (created
    // event sent).
    SJsonObj* NewObject() const;
    SJsonArray* NewArray() const;

private:
    friend struct SJsonReader;

    // Hands the observer on to the new container and sends its created event.
    void Adopt(SJsonContainer* container) const;
};
