/*
 * Fills a pool with three counting objects and checks the order in which they are handed out, the
 * refusal of a second hand-back and what dispose does. The factory also stores what it makes in a
 * list, so the tests can compare a pooled object with its creation index and read its counters
 * after the pool has let it go.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "core/ObjectPool.h"

namespace {

struct Pooled : IPoolableObject {
    explicit Pooled(int id) : label("obj" + std::to_string(id)) {}
    const std::string& name() const override { return label; }
    void init() override { ++inits; }
    void dispose() override { ++disposes; }
    void recycle() override { ++recycles; }
    std::string label;
    int inits = 0;
    int disposes = 0;
    int recycles = 0;
};

struct PoolFixture : ::testing::Test {
    void SetUp() override {
        pool.init(
            [this] {
                // The list's size before the push serves as the number, which gives obj0, obj1 and
                // obj2 and keeps label and index equal.
                auto p = std::make_shared<Pooled>(static_cast<int>(made.size()));
                made.push_back(p);
                return p;
            },
            3);
    }
    ObjectPool pool;
    std::vector<std::shared_ptr<Pooled>> made;
};

TEST_F(PoolFixture, HandsOutLastMadeFirstAndFailsWhenExhausted) {
    for (const auto& p : made) EXPECT_EQ(p->inits, 1);
    EXPECT_EQ(pool.objectCounter(), 3u);
    EXPECT_EQ(pool.getObject(), made[2]);
    EXPECT_EQ(pool.getObject(), made[1]);
    EXPECT_EQ(pool.getObject(), made[0]);
    try {
        pool.getObject();
        FAIL() << "expected the pool to be exhausted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "object pool is exhausted!");
    }
    EXPECT_EQ(pool.objectCounter(), 0u);
}

TEST_F(PoolFixture, RecycledObjectsComeBackLastInFirstOutAndNeverTwice) {
    // The last made comes first, so a is made[2] and b is made[1].
    auto a = pool.getObject();
    auto b = pool.getObject();
    pool.recycleObject(a);
    pool.recycleObject(b);
    pool.recycleObject(b);  // a second hand-back is refused
    EXPECT_EQ(made[2]->recycles, 1);
    EXPECT_EQ(made[1]->recycles, 1);
    EXPECT_EQ(pool.objectCounter(), 3u);
    EXPECT_EQ(pool.getObject(), b);
    EXPECT_EQ(pool.getObject(), a);
    // The third object is made[0], untouched so far. A set of three distinct pointers shows that
    // the double hand-back did not put b in the pool twice.
    std::set<std::shared_ptr<IPoolableObject>> seen{a, b, pool.getObject()};
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_THROW(pool.getObject(), std::runtime_error);
}

TEST_F(PoolFixture, DisposeReachesEveryObjectOnceHandedOutOrNot) {
    auto out = pool.getObject();
    pool.dispose();
    for (const auto& p : made) EXPECT_EQ(p->disposes, 1) << p->label;
    EXPECT_EQ(pool.objectCounter(), 0u);
    // made[2] was out during dispose and was still disposed once; handing it back now has no
    // effect.
    pool.recycleObject(out);  // the pool no longer knows it
    EXPECT_EQ(made[2]->recycles, 0);
}

}  // namespace
