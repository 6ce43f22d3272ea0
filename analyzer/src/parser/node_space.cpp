// The stretch of addresses that tree nodes live in (see node_space.h).
#include "node_space.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <mutex>
#include <vector>

#include "ag_context.h"
#include "gn_nodes.h"
#include "huge_pages.h"

namespace gn_space {
std::atomic<char*> base{nullptr};
uint64_t bytes = 0;
}  // namespace gn_space

namespace {

constexpr uint64_t kChunk = uint64_t(2) << 20;  // a huge page, so that a chunk may take one
// The most a 32-bit count of 4-byte units reaches.
constexpr uint64_t kMost = uint64_t(16) << 30;
// Below this, a process that cannot reserve more gives up at once.
constexpr uint64_t kLeast = uint64_t(64) << 20;

// Chunk 0 holds the shared nodes; the others go to the threads' arenas.
static_assert(4 * (GN_PRODUCTION_COUNT + 1) <= kChunk, "the shared nodes fit the first chunk");

struct space {
  std::mutex lock;
  uint64_t made = 1;               // chunks taken from the stretch so far
  std::vector<char*> given_back;   // chunks to take again
};

// Never destroyed: a thread that ends after the program's statics gives
// its chunks back all the same.
space& the_space() {
  static space* s = new space;
  return *s;
}

[[noreturn]] void out_of_space(int line) { report_prod_assert("analyzer\\node_space", line); }

// Reserves the stretch, the most the kernel grants down to kLeast (a tool
// that maps the process may grant less), and lays out the shared nodes:
// production p's at unit p + 1, so that none is at unit 0. Under an
// address-space limit the stretch takes a quarter of it at most, leaving
// the rest to the pool and the program.
void reserve_once() {
  uint64_t most = kMost;
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    while (most > kLeast && most > limit.rlim_cur / 4) most /= 2;
  for (uint64_t size = most; size >= kLeast; size /= 2) {
    void* at = mmap(nullptr, size + kChunk, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) continue;
    char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(at) + kChunk - 1) & ~(kChunk - 1));
    if (mprotect(aligned, kChunk, PROT_READ | PROT_WRITE) != 0) out_of_space(__LINE__);
    uint32_t* shared = reinterpret_cast<uint32_t*>(aligned);
    for (uint32_t p = 0; p < GN_PRODUCTION_COUNT; ++p) shared[p + 1] = p;
    mprotect(aligned, kChunk, PROT_READ);
    gn_space::bytes = size;
    gn_space::base.store(aligned, std::memory_order_release);
    return;
  }
  out_of_space(__LINE__);
}

}  // namespace

char* gn_space::reserve() {
  static std::once_flag once;
  std::call_once(once, reserve_once);
  return start();
}

namespace {

char* take_chunk() {
  space& s = the_space();
  char* chunk = nullptr;
  bool fresh = false;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.given_back.empty()) {
      chunk = s.given_back.back();
      s.given_back.pop_back();
    } else if ((s.made + 1) * kChunk <= gn_space::bytes) {
      chunk = gn_space::start() + s.made++ * kChunk;
      fresh = true;
    }
  }
  if (chunk == nullptr) out_of_space(__LINE__);
  if (fresh) {
    if (mprotect(chunk, kChunk, PROT_READ | PROT_WRITE) != 0) out_of_space(__LINE__);
    // Nodes fill a chunk from its start: its first huge page, faulted in
    // now, tells whether huge pages pay (huge_pages.h).
    if (huge_pages_ask(kChunk)) {
      madvise(chunk, kChunk, MADV_HUGEPAGE);
      huge_pages_fault_in(chunk, kChunk);
    }
  }
  return chunk;
}

// The chunk's pages go back to the kernel; its addresses stay reserved.
void give_back(char* chunk) {
  madvise(chunk, kChunk, MADV_DONTNEED);
  space& s = the_space();
  std::lock_guard<std::mutex> hold(s.lock);
  s.given_back.push_back(chunk);
}

thread_local gn_node_arena t_arena{};

// Made with a thread's first chunk: gives all its chunks back when the
// thread ends.
struct thread_end {
  bool armed = false;
  ~thread_end() { gn_arena_release(&t_arena); }
};
thread_local thread_end t_end;

}  // namespace

gn_node_arena* gn_thread_arena() {
  if (gn_space::start() == nullptr) [[unlikely]]
    gn_space::reserve();
  return &t_arena;
}

void gn_arena_empty(gn_node_arena* a) {
  char* c = a->chunks;
  if (c == nullptr) return;
  for (char* before; (before = *reinterpret_cast<char**>(c)) != nullptr; c = before) give_back(c);
  a->chunks = c;
  a->cursor = c + sizeof(char*);
  a->end = c + kChunk;
}

void gn_arena_release(gn_node_arena* a) {
  for (char* c = a->chunks; c != nullptr;) {
    char* before = *reinterpret_cast<char**>(c);
    give_back(c);
    c = before;
  }
  *a = gn_node_arena{};
}

void* gn_arena_grow(gn_node_arena* a, size_t bytes, size_t align) {
  if (bytes + align + sizeof(char*) > kChunk) out_of_space(__LINE__);
  gn_space::reserve();
  char* chunk = take_chunk();
  if (a == &t_arena) t_end.armed = true;  // from the thread's first chunk on, given back at its end
  *reinterpret_cast<char**>(chunk) = a->chunks;
  a->chunks = chunk;
  a->cursor = chunk + sizeof(char*);
  a->end = chunk + kChunk;
  return gn_arena_alloc(a, bytes, align);
}

void gn_ref_outside(const void*) { out_of_space(__LINE__); }
