// Doubly linked integer lists whose nodes come from one fixed pool, so that a
// game never asks the general allocator for a node.
#ifndef APP_INT_LIST_H
#define APP_INT_LIST_H

enum { LIST_POOL_SIZE = 131072 };

struct LIST_NODE {
    LIST_NODE *next;   // null at the tail
    LIST_NODE *prev;   // null at the head
    int value;
};

// A list is its head node; the empty list is null.
typedef int (*LIST_COMPARE)(int a, int b);
typedef int (*LIST_PREDICATE)(int value);
typedef void (*LIST_VISIT)(int value);

void list_pool_init();    // (re)starts the pool with every node free
void list_pool_free();
LIST_NODE *list_node_alloc();   // null when the pool is exhausted
void list_node_free(LIST_NODE *node);
int list_nodes_in_use();

int list_contains(const LIST_NODE *list, int value);   // 1 or 0
int list_length(const LIST_NODE *list);
LIST_NODE *list_copy(const LIST_NODE *list);    // ends early when the pool runs dry
void list_destroy(LIST_NODE *list, LIST_VISIT fn);   // fn sees tail to head
LIST_NODE *list_push_front(int value, LIST_NODE *list);
LIST_NODE *list_append(int value, LIST_NODE *list);
LIST_NODE *list_insert_sorted(LIST_NODE *node, LIST_NODE *list, LIST_COMPARE cmp);
LIST_NODE *list_filter(const LIST_NODE *list, LIST_PREDICATE pred);   // a new list
LIST_NODE *list_remove_value(int value, LIST_NODE *list);

#endif
