#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// The reset of every singleton at once, for tests. Each Singleton<T> signs up when it makes its
// object and signs off when the object goes.
class Singletons {
public:
    // Drops the object of every singleton: first those that hold the game (Singleton<T, true>),
    // then the others, newest first within each group, so that an object goes before the older
    // ones it uses. One made again while the others go is dropped too.
    static void resetForTests();

    using Reset = void (*)();
    static void signUp(Reset reset, bool resetsFirst);
    static void signOff(Reset reset);
};

// The one object of T, made on first use and kept until the end of the process (or a reset in
// tests). Held by a shared_ptr, so that display objects can be singletons too. When T's
// constructor takes a Singleton<T>::Token, which only this class makes, nothing else makes a T;
// a T without one (a queue that tests also make on their own) is made with its default constructor.
// ResetsFirst marks an object that holds the game (and points into services made after it): the
// reset of every singleton drops it before all others. T may define beforeReset(), which a reset
// calls on the object before it is dropped.
template <class T, bool ResetsFirst = false>
class Singleton {
public:
    class Token {
        friend class Singleton;
        Token() = default;
    };

    static T& instance() {
        if (!slot()) {
            if constexpr (std::is_constructible_v<T, Token>) {
                install(std::make_shared<T>(Token{}));
            } else {
                install(std::make_shared<T>());
            }
        }
        return *slot();
    }
    static std::shared_ptr<T> shared() {
        instance();
        return slot();
    }
    // The object, or nullptr when there is none (also while its constructor runs).
    static T* find() { return slot().get(); }
    // Makes the object from T(Token, args...) unless there is one.
    template <class... Args>
    static T& create(Args&&... args) {
        if (!slot()) install(std::make_shared<T>(Token{}, std::forward<Args>(args)...));
        return *slot();
    }
    // Takes the object out: from now on find() answers nullptr and instance() makes a new one.
    static std::shared_ptr<T> release() {
        if (!slot()) return nullptr;
        Singletons::signOff(&reset);
        return std::exchange(slot(), nullptr);
    }
    // Drops the object (tests).
    static void reset() {
        if (!slot()) return;
        if constexpr (requires(T & t) { t.beforeReset(); }) slot()->beforeReset();
        release();
    }

private:
    static std::shared_ptr<T>& slot() {
        static std::shared_ptr<T> object;
        return object;
    }
    static void install(std::shared_ptr<T> object) {
        slot() = std::move(object);
        Singletons::signUp(&reset, ResetsFirst);
    }
};

}  // namespace platform
