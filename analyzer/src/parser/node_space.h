#ifndef QEN_ANALYZER_NODE_SPACE_H
#define QEN_ANALYZER_NODE_SPACE_H

/* Where tree nodes live. The process reserves one stretch of addresses for
 * them (up to 16 GiB, committed only as it is used), so that a parent names
 * a child in 32 bits: the child's distance from the stretch's start in
 * 4-byte units, 0 for no child. A thread takes 2 MiB chunks of the stretch
 * for the nodes of its parse and gives them back when the parse ends: a
 * node lives from the reduction that makes it to the end of analyzer_parse.
 * Taking and giving back chunks locks; making a node does not. Running out
 * of the stretch ends the process as running out of memory does. */

#include <stddef.h>
#include <stdint.h>

#include <atomic>

#include "grammar_types.h"

namespace gn_space {
extern std::atomic<char*> base;  // the stretch's start; null until it is reserved
extern uint64_t bytes;           // its size: every node lies in [base, base + bytes)
/* Reserves the stretch once for the process; its start. */
char* reserve();
inline char* start() { return base.load(std::memory_order_acquire); }
}  // namespace gn_space

/* The chunks of one thread's nodes: the free part of the newest chunk, and
 * the newest chunk, whose first word links to the one before. */
struct gn_node_arena {
  char* cursor;
  char* end;
  char* chunks;
};

/* The calling thread's arena; the stretch is reserved at the first call. */
gn_node_arena* gn_thread_arena();

/* Ends the lives of the arena's nodes: gives back every chunk but the
 * first, which the next parse fills again. */
void gn_arena_empty(gn_node_arena* a);

/* Gives back every chunk of the arena, which is left empty. */
void gn_arena_release(gn_node_arena* a);

/* A node that does not fit the newest chunk: goes into a new one. */
void* gn_arena_grow(gn_node_arena* a, size_t bytes, size_t align);

inline void* gn_arena_alloc(gn_node_arena* a, size_t bytes, size_t align) {
  uintptr_t at = (reinterpret_cast<uintptr_t>(a->cursor) + align - 1) & ~static_cast<uintptr_t>(align - 1);
  if (at + bytes > reinterpret_cast<uintptr_t>(a->end)) [[unlikely]]
    return gn_arena_grow(a, bytes, align);
  a->cursor = reinterpret_cast<char*>(at + bytes);
  return reinterpret_cast<void*>(at);
}

/* The node of a production that keeps no word and no child: one for the
 * whole process, read-only, since every reduction of it makes the same. */
inline st_node* gn_shared_node(uint32_t production) {
  char* b = gn_space::start();
  if (b == nullptr) [[unlikely]]
    b = gn_space::reserve();
  return reinterpret_cast<st_node*>(b) + production + 1;
}

/* A node outside the stretch cannot be named in 32 bits: a grammar error,
 * stopped where the reference is made. */
[[noreturn]] void gn_ref_outside(const void* node);

inline uint32_t gn_ref_of(const void* node) {
  if (node == nullptr) return 0;
  uint64_t distance = reinterpret_cast<uintptr_t>(node) - reinterpret_cast<uintptr_t>(gn_space::start());
  if (distance >= gn_space::bytes) [[unlikely]]
    gn_ref_outside(node);
  return static_cast<uint32_t>(distance >> 2);
}

inline st_node* gn_node_at(uint32_t ref) {
  return ref != 0 ? reinterpret_cast<st_node*>(gn_space::start() + (static_cast<uint64_t>(ref) << 2)) : nullptr;
}

/* A child's slot in its parent: 32 bits that read and write as a T*. */
template <class T>
struct gn_ref {
  uint32_t at;
  gn_ref& operator=(T* node) {
    at = gn_ref_of(node);
    return *this;
  }
  gn_ref& operator=(decltype(nullptr)) {
    at = 0;
    return *this;
  }
  operator T*() const { return reinterpret_cast<T*>(gn_node_at(at)); }
  T* operator->() const { return *this; }
};

#endif
