#pragma once

#include <string>

// What a pooled object offers its pool. Built once (init), cleaned each time it comes back
// (recycle) and freed with its pool (dispose). The taker prepares it for each use with the
// class's own reset.
class IPoolableObject {
public:
    virtual ~IPoolableObject() = default;

    // For the pool's diagnostic listing.
    virtual const std::string& name() const = 0;
    virtual void init() = 0;
    virtual void dispose() = 0;
    virtual void recycle() = 0;
};
