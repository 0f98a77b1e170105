// What Reset asks of an object the application may still hold: whether it does, and a tag saying
// what it is. Default-pool resources and state blocks register themselves with their device.
#pragma once

#include <string>

class TrackedResource
{
public:
    virtual bool heldByApplication() const = 0;
    virtual std::string creationTag() const = 0;

protected:
    ~TrackedResource() = default;
};
