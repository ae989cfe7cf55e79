/*
 * Tests a doubly linked list of ints whose nodes come from a fixed pool. Each fixture test starts
 * from a fresh pool and frees it afterwards, builds lists with the helpers below, and checks both
 * the values and every prev link with values_of. The pool behaves as a stack of free nodes, so
 * several tests predict which node the next allocation returns. The last test runs without the
 * fixture to see how calls behave when no pool exists.
 */
#include "base/int_list.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class IntList : public ::testing::Test {
protected:
    void SetUp() override { list_pool_init(); }
    void TearDown() override { list_pool_free(); }

    // Appends in order and keeps the returned head, so {1, 2, 3} yields the list 1, 2, 3 and takes
    // three nodes from the pool.
    static LIST_NODE *make(std::vector<int> values)
    {
        LIST_NODE *list = nullptr;
        for (int v : values)
            list = list_append(v, list);
        return list;
    }
};

// Walks next and checks each prev link on the way.
std::vector<int> values_of(const LIST_NODE *list)
{
    std::vector<int> out;
    const LIST_NODE *prev = nullptr;
    for (; list; prev = list, list = list->next) {
        EXPECT_EQ(list->prev, prev);
        out.push_back(list->value);
    }
    return out;
}

// The comparison is negative, zero or positive as a sorts before, with or after b; the small test
// values keep a - b in range.
int ascending(int a, int b) { return a - b; }
int is_even(int v) { return v % 2 == 0; }
std::vector<int> visited;
void visit(int v) { visited.push_back(v); }

} // namespace

TEST_F(IntList, AppendPushAndLength)
{
    LIST_NODE *list = make({1, 2, 3});
    list = list_push_front(0, list);
    EXPECT_EQ(values_of(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list_length(list), 4);
    EXPECT_EQ(list_nodes_in_use(), 4);
    EXPECT_EQ(list_contains(list, 2), 1);
    EXPECT_EQ(list_contains(list, 9), 0);
    EXPECT_EQ(list_length(nullptr), 0);
}

TEST_F(IntList, PoolHandsOutNodesInAddressOrderAndReusesTheLastFreed)
{
    LIST_NODE *a = list_node_alloc(), *b = list_node_alloc();
    EXPECT_EQ(b, a + 1);
    list_node_free(a);
    EXPECT_EQ(list_node_alloc(), a);
    list_pool_init();   // a fresh start counts every node as free
    EXPECT_EQ(list_nodes_in_use(), 0);
    EXPECT_EQ(list_node_alloc(), a);
}

TEST_F(IntList, DestroyVisitsTailToHeadAndFreesTailFirst)
{
    LIST_NODE *list = make({1, 2, 3});
    LIST_NODE *head = list;
    visited.clear();
    list_destroy(list, visit);
    EXPECT_EQ(visited, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list_nodes_in_use(), 0);
    EXPECT_EQ(list_node_alloc(), head);   // freed last, so on top of the stack
}

TEST_F(IntList, InsertSortedKeepsOrderAndGoesBeforeEquals)
{
    LIST_NODE *list = make({2, 4, 4, 8});
    LIST_NODE *node = list_node_alloc();
    node->value = 4;
    list = list_insert_sorted(node, list, ascending);
    EXPECT_EQ(values_of(list), (std::vector<int>{2, 4, 4, 4, 8}));
    // The new 4 lands right after the head 2, ahead of both existing 4s, so equal values go in
    // front of their equals.
    EXPECT_EQ(list->next, node);
    for (int v : {1, 9}) {
        LIST_NODE *n = list_node_alloc();
        n->value = v;
        list = list_insert_sorted(n, list, ascending);
    }
    EXPECT_EQ(values_of(list), (std::vector<int>{1, 2, 4, 4, 4, 8, 9}));
    LIST_NODE *alone = list_node_alloc();
    alone->value = 5;
    // A stale next on the node must be cleared when it is inserted into an empty list.
    alone->next = list;
    EXPECT_EQ(list_insert_sorted(alone, nullptr, ascending), alone);
    EXPECT_EQ(alone->next, nullptr);
}

TEST_F(IntList, RemoveValueTakesNeighbouringRepeats)
{
    LIST_NODE *list = make({3, 3, 1});
    // Both leading 3s go, so the remaining node becomes the head and its prev has to be reset to
    // null.
    list = list_remove_value(3, list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->value, 1);
    EXPECT_EQ(list->prev, nullptr);
    EXPECT_EQ(list_nodes_in_use(), 1);
    list = list_remove_value(5, make({5, 1, 5, 5, 2, 5}));
    EXPECT_EQ(values_of(list), (std::vector<int>{1, 2}));
}

TEST_F(IntList, CopyAndFilterMakeFreshLists)
{
    LIST_NODE *list = make({1, 2, 3, 4});
    LIST_NODE *copy = list_copy(list);
    EXPECT_NE(copy, list);
    EXPECT_EQ(values_of(copy), values_of(list));
    EXPECT_EQ(list_copy(nullptr), nullptr);
    LIST_NODE *even = list_filter(list, is_even);
    EXPECT_EQ(values_of(even), (std::vector<int>{2, 4}));
    // Ten nodes are in use: four in the original, four in the copy and two in the filtered list.
    EXPECT_EQ(list_nodes_in_use(), 10);
}

TEST_F(IntList, ExhaustedPoolCutsTheCopyShort)
{
    LIST_NODE *list = make({1, 2, 3});
    // Leaves two free nodes, so the three-node copy below stops after two values rather than
    // failing outright.
    while (list_nodes_in_use() < LIST_POOL_SIZE - 2)
        list_node_alloc();
    EXPECT_EQ(values_of(list_copy(list)), (std::vector<int>{1, 2}));
    EXPECT_EQ(list_node_alloc(), nullptr);
    EXPECT_EQ(list_copy(list), nullptr);
    // With no node left, append and push_front hand back the list unchanged.
    EXPECT_EQ(list_append(7, list), list);
    EXPECT_EQ(list_push_front(7, list), list);
    EXPECT_EQ(list_length(list), 3);
}

// A plain TEST, with no SetUp, so the pool is freed here before any allocation is tried.
TEST(IntListPool, UnsetPoolGivesNoNodes)
{
    list_pool_free();
    EXPECT_EQ(list_node_alloc(), nullptr);
    list_node_free(nullptr);
    EXPECT_EQ(list_nodes_in_use(), 0);
}
