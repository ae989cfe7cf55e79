/*
 * Builds doubly linked integer lists from one block of LIST_POOL_SIZE nodes. pool_stack holds
 * pointers to them: those below list_pool_index are handed out, the rest are free. Allocation
 * takes the pointer at the index and zeroes its node, and freeing stores a pointer just below it,
 * so the last node freed is the next one handed out. Until list_pool_init runs, and after
 * list_pool_free, every allocation returns null, and the list operations then leave lists as they
 * were or cut copies short.
 */
#include "base/int_list.h"

#include <vector>

// The free stack is filled in address order, so the first allocations hand
// out the block's nodes from its start.
static std::vector<LIST_NODE> pool_nodes;
static std::vector<LIST_NODE *> pool_stack;
static int list_pool_index;

void list_pool_init()
{
    pool_nodes.assign(LIST_POOL_SIZE, LIST_NODE{});
    pool_stack.resize(LIST_POOL_SIZE);
    for (int i = 0; i < LIST_POOL_SIZE; i++)
        pool_stack[i] = &pool_nodes[i];
    list_pool_index = 0;
}

void list_pool_free()
{
    // Swapping with empty vectors releases their storage, which clear would keep.
    std::vector<LIST_NODE>().swap(pool_nodes);
    std::vector<LIST_NODE *>().swap(pool_stack);
    list_pool_index = 0;
}

LIST_NODE *list_node_alloc()
{
    if (list_pool_index >= (int)pool_stack.size())
        return nullptr;
    LIST_NODE *node = pool_stack[list_pool_index++];
    *node = LIST_NODE{};
    return node;
}

void list_node_free(LIST_NODE *node)
{
    if (node && list_pool_index > 0)
        pool_stack[--list_pool_index] = node;
}

int list_nodes_in_use()
{
    return list_pool_index;
}

int list_contains(const LIST_NODE *list, int value)
{
    for (; list; list = list->next)
        if (list->value == value)
            return 1;
    return 0;
}

int list_length(const LIST_NODE *list)
{
    int n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

static LIST_NODE *tail_of(LIST_NODE *list)
{
    while (list && list->next)
        list = list->next;
    return list;
}

// Links a fresh node holding value after tail (or alone); null when the pool is dry.
static LIST_NODE *append_node(LIST_NODE *tail, int value)
{
    LIST_NODE *node = list_node_alloc();
    if (!node)
        return nullptr;
    node->value = value;
    node->prev = tail;
    if (tail)
        tail->next = node;
    return node;
}

// Copies the values pred accepts (all without pred) into fresh nodes.
static LIST_NODE *copy_matching(const LIST_NODE *list, LIST_PREDICATE pred)
{
    LIST_NODE *head = nullptr, *tail = nullptr;
    for (; list; list = list->next) {
        if (pred && !pred(list->value))
            continue;
        LIST_NODE *node = append_node(tail, list->value);
        if (!node)
            break;
        if (!head)
            head = node;
        tail = node;
    }
    return head;
}

LIST_NODE *list_copy(const LIST_NODE *list)
{
    return copy_matching(list, nullptr);
}

void list_destroy(LIST_NODE *list, LIST_VISIT fn)
{
    // Walks from the tail back through prev, reading prev before the node goes back to the pool.
    LIST_NODE *node = tail_of(list);
    while (node) {
        LIST_NODE *prev = node->prev;
        if (fn)
            fn(node->value);
        list_node_free(node);
        node = prev;
    }
}

LIST_NODE *list_push_front(int value, LIST_NODE *list)
{
    LIST_NODE *node = list_node_alloc();
    if (!node)
        return list;
    node->value = value;
    node->next = list;
    if (list)
        list->prev = node;
    return node;
}

LIST_NODE *list_append(int value, LIST_NODE *list)
{
    // An empty list gets the new node as its head; when the pool is dry the list comes back
    // unchanged.
    LIST_NODE *node = append_node(tail_of(list), value);
    return list ? list : node;
}

LIST_NODE *list_insert_sorted(LIST_NODE *node, LIST_NODE *list, LIST_COMPARE cmp)
{
    LIST_NODE *after = nullptr, *before = list;
    // Stops at the first node not ordered before the new one, so it goes ahead of equal values:
    // inserting 3 into 1, 3, 5 with cmp returning a - b gives 1, 3 (new), 3, 5.
    while (before && cmp(node->value, before->value) > 0) {
        after = before;
        before = before->next;
    }
    node->prev = after;
    node->next = before;
    if (before)
        before->prev = node;
    if (!after)
        return node;
    after->next = node;
    return list;
}

LIST_NODE *list_filter(const LIST_NODE *list, LIST_PREDICATE pred)
{
    return copy_matching(list, pred);
}

LIST_NODE *list_remove_value(int value, LIST_NODE *list)
{
    LIST_NODE *node = list;
    while (node) {
        // next is read before the node may be freed; every node holding value is removed, and
        // removing the head makes next the head.
        LIST_NODE *next = node->next;
        if (node->value == value) {
            if (node->prev)
                node->prev->next = next;
            else
                list = next;
            if (next)
                next->prev = node->prev;
            list_node_free(node);
        }
        node = next;
    }
    return list;
}
