#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/IPoolableObject.h"

// A fixed number of objects made once and handed out last in, first out. Holds every object it
// made strongly; a holder must not use a handed-out object after the pool's dispose.
class ObjectPool {
public:
    using Factory = std::function<std::shared_ptr<IPoolableObject>()>;

    static constexpr const char* EXHAUSTED_MESSAGE = "object pool is exhausted!";

    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Makes count objects, calling init on each right after making it; all are free.
    void init(const Factory& make, unsigned count);
    // The free object on top of the stack. Throws std::runtime_error(EXHAUSTED_MESSAGE) when
    // none is free.
    std::shared_ptr<IPoolableObject> getObject();
    template <class T>
    std::shared_ptr<T> getObjectAs() {
        return std::dynamic_pointer_cast<T>(getObject());
    }
    // Calls the object's recycle and puts it back on top. Objects the pool did not make, or
    // that are already free, are refused (logged) so that none is handed out twice.
    void recycleObject(const std::shared_ptr<IPoolableObject>& object);
    unsigned objectCounter() const { return static_cast<unsigned>(free_.size()); }
    // Disposes every object made, free or handed out, once; the pool is empty afterwards.
    void dispose();
    // One log line per object made, with its name.
    void print() const;

private:
    std::vector<std::shared_ptr<IPoolableObject>> objects_;
    std::vector<std::shared_ptr<IPoolableObject>> free_;
};
