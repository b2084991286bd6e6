/*
 * Pins down how EventDispatcher delivers an event while its listeners change the very things it is
 * walking through. A handler is identified by its owner together with a tag or a method, and that
 * pair decides what counts as a duplicate and what a removal matches. A dispatch goes through the
 * target's listeners and then, if it bubbles, through the parents as they were linked at the
 * start, holding those objects until it ends. The tests write each call to a journal and compare
 * the order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/EventDispatcher.h"

namespace platform {
namespace {

// A dispatcher with a settable bubbling parent, standing in for a display object.
class Node : public EventDispatcher, public std::enable_shared_from_this<Node> {
public:
    // The name is the prefix of this node's journal entries, so a test can tell which node a
    // shared handler ran on.
    explicit Node(std::string name) : name(std::move(name)) {}
    // Not owned: the test keeps the parent alive, or leaves that to the dispatch. Null ends the
    // chain.
    Node* parent = nullptr;
    std::string name;
    // Must be set before record() can be called, since that dereferences it without a check.
    std::vector<std::string>* journal = nullptr;

    void record(Event& e) { journal->push_back(name + ":" + e.type()); }

protected:
    EventDispatcher* bubbleParent() const override { return parent; }
    // Gives the dispatch a strong reference to hold. weak_from_this().lock() returns null for a
    // node that no shared_ptr owns, where shared_from_this() would throw.
    std::shared_ptr<void> keepAlive() override { return weak_from_this().lock(); }
};

// Builds a handler known by owner and tag. The function takes no part in the match, which is why
// the removals below can pass an empty one.
EventHandler fn(const void* owner, int tag, EventHandler::Fn f) {
    return EventHandler(owner, tag, std::move(f));
}

TEST(EventDispatcherTest, ListenerRemovingItselfRunsOnceAndOthersStillRun) {
    EventDispatcher d;
    std::vector<std::string> ran;
    int tag = 0;
    d.addEventListener("x", fn(&tag, 1, [&](Event&) {
                           ran.push_back("self");
                           // Removes the listener while it is still running, so its function must
                           // outlive the removal and the walk must not skip the next listener.
                           d.removeEventListener("x", fn(&tag, 1, {}));
                       }));
    d.addEventListener("x", fn(&tag, 2, [&](Event&) { ran.push_back("second"); }));
    d.dispatchEventWith("x");
    d.dispatchEventWith("x");
    EXPECT_EQ(ran, (std::vector<std::string>{"self", "second", "second"}));
}

TEST(EventDispatcherTest, ListenerRemovedByEarlierListenerDoesNotRun) {
    EventDispatcher d;
    std::vector<std::string> ran;
    int tag = 0;
    d.addEventListener("x", fn(&tag, 1, [&](Event&) {
                           ran.push_back("first");
                           // A removal takes effect within the running dispatch: listener 2 was
                           // there when it began, yet it must not run.
                           d.removeEventListener("x", fn(&tag, 2, {}));
                       }));
    d.addEventListener("x", fn(&tag, 2, [&](Event&) { ran.push_back("removed"); }));
    d.addEventListener("x", fn(&tag, 3, [&](Event&) {
                           ran.push_back("third");
                           // An addition waits for the next dispatch, so "added" is missing from
                           // the first result. The second dispatch adds the same owner and tag
                           // again, which creates no duplicate.
                           d.addEventListener("x",
                                              fn(&tag, 4, [&](Event&) { ran.push_back("added"); }));
                       }));
    d.dispatchEventWith("x");
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    ran.clear();
    d.dispatchEventWith("x");
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third", "added"}));
}

TEST(EventDispatcherTest, SameObjectAndMethodCountsOnce) {
    std::vector<std::string> journal;
    auto listener = std::make_shared<Node>("l");
    listener->journal = &journal;
    EventDispatcher d;
    d.addEventListener("x", EventHandler(listener.get(), &Node::record));
    // Same object and same method, so this second registration changes nothing, and one removal is
    // enough to clear it.
    d.addEventListener("x", EventHandler(listener.get(), &Node::record));
    d.dispatchEventWith("x");
    EXPECT_EQ(journal.size(), 1u);

    d.removeEventListener("x", EventHandler(listener.get(), &Node::record));
    EXPECT_FALSE(d.hasEventListener("x"));
    d.dispatchEventWith("x");
    EXPECT_EQ(journal.size(), 1u);
}

TEST(EventDispatcherTest, ListenerWhoseOwnerIsGoneIsSkipped) {
    std::vector<std::string> journal;
    auto listener = std::make_shared<Node>("l");
    listener->journal = &journal;
    EventDispatcher d;
    d.addEventListener("x", EventHandler(listener.get(), &Node::record));
    // The handler does not keep its owner alive, and the registration stays behind. The dispatch
    // has to notice that the owner is gone instead of calling a method on a dead object.
    listener.reset();
    d.dispatchEventWith("x");
    EXPECT_TRUE(journal.empty());
}

TEST(EventDispatcherTest, BubblingFollowsChainCapturedAtStart) {
    std::vector<std::string> journal;
    auto root = std::make_shared<Node>("root");
    auto mid = std::make_shared<Node>("mid");
    auto leaf = std::make_shared<Node>("leaf");
    auto other = std::make_shared<Node>("other");
    for (auto* n : {root.get(), mid.get(), leaf.get(), other.get()}) n->journal = &journal;
    mid->parent = root.get();
    leaf->parent = mid.get();

    EventDispatcher* seenTarget = nullptr;
    // The leaf moves itself under `other` and the middle node drops out of the tree while the
    // event travels; the event still visits mid and root, and other never sees it.
    std::weak_ptr<Node> weakMid = mid;
    leaf->addEventListener("tap", fn(leaf.get(), 1, [&](Event& e) {
                               journal.push_back("leaf:tap");
                               leaf->parent = other.get();
                               // Drops the test's only strong reference to mid in the middle of
                               // the event. What keeps mid valid until its turn is the reference
                               // that the dispatch took at the start.
                               mid.reset();
                               seenTarget = e.target();
                           }));
    weakMid.lock()->addEventListener("tap", EventHandler(weakMid.lock().get(), &Node::record));
    root->addEventListener("tap", fn(root.get(), 1, [&](Event& e) {
                               journal.push_back("root:tap");
                               // The target stays the leaf all the way up, while currentTarget
                               // changes to the object whose listeners are running.
                               EXPECT_EQ(e.target(), leaf.get());
                               EXPECT_EQ(e.currentTarget(), root.get());
                           }));
    other->addEventListener("tap", EventHandler(other.get(), &Node::record));

    leaf->dispatchEventWith("tap", true);
    EXPECT_EQ(journal, (std::vector<std::string>{"leaf:tap", "mid:tap", "root:tap"}));
    EXPECT_EQ(seenTarget, leaf.get());
    EXPECT_TRUE(weakMid.expired());  // held only for the dispatch

    journal.clear();
    // Without bubbling the event ends at the leaf, although the leaf now has `other` as its
    // parent. Its handler runs a second time, and resetting the empty mid pointer does nothing.
    leaf->dispatchEventWith("tap", false);
    EXPECT_EQ(journal, std::vector<std::string>{"leaf:tap"});
}

TEST(EventDispatcherTest, StopPropagationFinishesCurrentObjectOnly) {
    std::vector<std::string> journal;
    auto parent = std::make_shared<Node>("parent");
    auto child = std::make_shared<Node>("child");
    child->parent = parent.get();
    parent->journal = child->journal = &journal;
    int tag = 0;
    child->addEventListener("e", fn(&tag, 1, [&](Event& e) {
                                journal.push_back("child:1");
                                // Ends the travel, not the current object: child:2 still runs, and
                                // the parent's listener does not.
                                e.stopPropagation();
                            }));
    child->addEventListener("e", fn(&tag, 2, [&](Event&) { journal.push_back("child:2"); }));
    parent->addEventListener("e", EventHandler(parent.get(), &Node::record));
    child->dispatchEventWith("e", true);
    EXPECT_EQ(journal, (std::vector<std::string>{"child:1", "child:2"}));

    journal.clear();
    // Clears the child's listeners only. The parent's remains, so its silence in the next part
    // shows that the immediate stop blocks bubbling too.
    child->removeEventListeners();
    child->addEventListener("e", fn(&tag, 3, [&](Event& e) {
                                journal.push_back("child:3");
                                // Stronger than the stop above: later listeners on the same object
                                // are skipped as well.
                                e.stopImmediatePropagation();
                            }));
    child->addEventListener("e", fn(&tag, 4, [&](Event&) { journal.push_back("child:4"); }));
    child->dispatchEventWith("e", true);
    EXPECT_EQ(journal, std::vector<std::string>{"child:3"});
}

TEST(EventDispatcherTest, DisposingTheTargetInsideItsOwnHandlerIsSafe) {
    std::vector<std::string> journal;
    auto parent = std::make_shared<Node>("parent");
    auto child = std::make_shared<Node>("child");
    parent->journal = &journal;
    child->parent = parent.get();
    // Needed because the handler empties `child` while the call made through this pointer is still
    // running. The pointer dangles once the dispatch returns and is not used after that.
    Node* raw = child.get();
    // Releases the last reference the test holds. The node survives until the dispatch ends, so
    // its second listener runs and the event still reaches the parent.
    raw->addEventListener("e", fn(raw, 1, [&](Event&) { child.reset(); }));
    raw->addEventListener("e", fn(raw, 2, [&](Event&) { journal.push_back("child:2"); }));
    parent->addEventListener("e", EventHandler(parent.get(), &Node::record));
    raw->dispatchEventWith("e", true);
    EXPECT_EQ(journal, (std::vector<std::string>{"child:2", "parent:e"}));
}

}  // namespace
}  // namespace platform
