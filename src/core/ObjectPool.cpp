/*
 * Keeps one list of all pooled objects and a second list of the free ones, used as a stack. Taking
 * an object only pops the second list; giving it back searches both lists, so its cost grows with
 * the pool size.
 */
#include "core/ObjectPool.h"

#include <algorithm>
#include <stdexcept>

#include "platform/runtime/Log.h"

void ObjectPool::init(const Factory& make, unsigned count) {
    // With a count of 3 the stack reads first, second, third, so the third object made is handed
    // out first.
    for (unsigned i = 0; i < count; ++i) {
        std::shared_ptr<IPoolableObject> object = make();
        object->init();
        objects_.push_back(object);
        free_.push_back(object);
    }
}

std::shared_ptr<IPoolableObject> ObjectPool::getObject() {
    if (free_.empty()) throw std::runtime_error(EXHAUSTED_MESSAGE);
    std::shared_ptr<IPoolableObject> object = free_.back();
    free_.pop_back();
    return object;
}

void ObjectPool::recycleObject(const std::shared_ptr<IPoolableObject>& object) {
    if (!object) return;
    bool made = std::find(objects_.begin(), objects_.end(), object) != objects_.end();
    bool isFree = std::find(free_.begin(), free_.end(), object) != free_.end();
    if (!made || isFree) {
        platform::logLine("ObjectPool: refused to take back " + object->name());
        return;
    }
    object->recycle();
    free_.push_back(object);
}

void ObjectPool::dispose() {
    // Both lists are emptied before any object's dispose runs, so a recycleObject call made from
    // inside one is refused instead of refilling the pool.
    std::vector<std::shared_ptr<IPoolableObject>> objects = std::move(objects_);
    objects_.clear();
    free_.clear();
    for (const auto& object : objects) object->dispose();
}

void ObjectPool::print() const {
    for (const auto& object : objects_) platform::logLine("ObjectPool: " + object->name());
}
