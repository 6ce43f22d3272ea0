#include "huge_pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

// What the kernel's modes leave to decide.
enum class thp_mode { none, all, by_free_blocks };

constexpr size_t kEveryRegion = ~size_t(0);
// Regions may ask for a quarter of the free 2 MiB blocks: other processes
// fault huge pages from them too, between two readings.
constexpr size_t kMargin = 4;
// The free blocks are read again after this many bytes asked about, so that
// a long run follows what other work takes meanwhile; a reading costs a few
// system calls, a slab or chunk faulted in far more.
constexpr size_t kRereadBytes = size_t(8) << 20;
// Buddy order of a 2 MiB block in 4 KiB pages.
constexpr int kHugeOrder = 9;
constexpr int kMaxOrders = 16;
// A process's first regions stay in small pages: a short run, the most
// common, then costs what it did without huge pages, whatever the machine;
// only a run that maps more learns whether they pay.
constexpr size_t kSmallFirstBytes = size_t(8) << 20;
// What 2 MiB of small pages cost the kernel here: 512 faults of about
// 2 microseconds each. A huge page zeroed from memory the machine holds
// takes a tenth of it; one the host must back again, five times as much.
constexpr long long kSmallPagesNsPer2MiB = 1000000;

// The word between brackets, the mode in force: "always [madvise] never".
bool selected_is(const char *text, const char *word) {
  if (!text) return false;
  const char *open = std::strchr(text, '[');
  if (!open) return false;
  const char *close = std::strchr(open, ']');
  size_t n = std::strlen(word);
  return close && size_t(close - open - 1) == n && std::strncmp(open + 1, word, n) == 0;
}

thp_mode mode_of(const char *enabled, const char *defrag) {
  if (!selected_is(enabled, "always") && !selected_is(enabled, "madvise")) return thp_mode::none;
  // defer: a fault without a free block falls back to small pages and
  // wakes the background compaction; never: no compaction at all.
  if (selected_is(defrag, "defer") || selected_is(defrag, "never")) return thp_mode::all;
  // The rest compact at the fault of a region that asked.
  if (selected_is(defrag, "madvise") || selected_is(defrag, "defer+madvise") || selected_is(defrag, "always"))
    return thp_mode::by_free_blocks;
  return thp_mode::none;
}

// Bytes of free blocks of 2 MiB or more in the zones that serve a process's
// pages (DMA32, Normal), from lines such as
// "Node 0, zone   Normal    376   1614 ... 2894" (free blocks per order).
// 0 when a line of those zones cannot be read.
size_t free_block_bytes(const char *buddyinfo) {
  if (!buddyinfo) return 0;
  size_t total = 0;
  bool seen = false;
  for (const char *line = buddyinfo; *line;) {
    const char *end = std::strchr(line, '\n');
    if (!end) end = line + std::strlen(line);
    const char *zone = std::strstr(line, "zone");
    if (zone && zone < end) {
      const char *p = zone + 4;
      while (p < end && *p == ' ') ++p;
      const char *name = p;
      while (p < end && *p != ' ') ++p;
      std::string_view zone_name(name, size_t(p - name));
      if (zone_name == "Normal" || zone_name == "DMA32") {
        int order = 0;
        while (p < end) {
          while (p < end && *p == ' ') ++p;
          if (p == end) break;
          if (*p < '0' || *p > '9' || order >= kMaxOrders) return 0;
          char *after = nullptr;
          unsigned long long count = std::strtoull(p, &after, 10);
          if (after > end) return 0;
          p = after;
          if (order >= kHugeOrder) {
            unsigned long long blocks = count << (order - kHugeOrder);
            if (blocks >> (order - kHugeOrder) != count || blocks > (kEveryRegion >> 21)) return 0;
            size_t bytes = size_t(blocks) << 21;
            if (total > kEveryRegion - 1 - bytes) return 0;
            total += bytes;
          }
          ++order;
        }
        if (order <= kHugeOrder) return 0;
        seen = true;
      }
    }
    line = *end ? end + 1 : end;
  }
  return seen ? total : 0;
}

size_t allowance_of(thp_mode mode, const char *buddyinfo) {
  switch (mode) {
    case thp_mode::none:
      return 0;
    case thp_mode::all:
      return kEveryRegion;
    case thp_mode::by_free_blocks:
      return free_block_bytes(buddyinfo) / kMargin;
  }
  return 0;
}

// The whole of a small kernel file, null-terminated; false when it cannot
// be read or does not fit.
bool read_text(const char *path, char *text, size_t capacity) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t used = 0;
  bool ok = true;
  while (true) {
    if (used + 1 >= capacity) {
      ok = false;
      break;
    }
    ssize_t n = read(fd, text + used, capacity - 1 - used);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    used += size_t(n);
  }
  close(fd);
  text[used] = '\0';
  return ok;
}

thp_mode read_mode() {
  // The buddy orders above count 4 KiB pages.
  if (sysconf(_SC_PAGESIZE) != 4096) return thp_mode::none;
  char enabled[128];
  char defrag[128];
  if (!read_text("/sys/kernel/mm/transparent_hugepage/enabled", enabled, sizeof enabled) ||
      !read_text("/sys/kernel/mm/transparent_hugepage/defrag", defrag, sizeof defrag))
    return thp_mode::none;
  return mode_of(enabled, defrag);
}

// Set once a huge page cost more than small pages: the process asks no more.
std::atomic<bool> g_too_slow{false};
std::atomic<size_t> g_asked{0};
std::mutex g_mutex;
size_t g_allowance = 0;
size_t g_since_reading = 0;
bool g_read = false;

}  // namespace

size_t huge_pages_allowance(const char *enabled, const char *defrag, const char *buddyinfo) {
  return allowance_of(mode_of(enabled, defrag), buddyinfo);
}

bool huge_pages_too_slow(long long nanoseconds, size_t bytes) {
  return nanoseconds > kSmallPagesNsPer2MiB * (long long)((bytes + (size_t(2) << 20) - 1) >> 21);
}

bool huge_pages_fault_in(void *region, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  // CPU time, not wall time: a run preempted by other work is not slow.
  timespec start{}, end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  if (madvise(region, bytes, MADV_POPULATE_WRITE) != 0) return true;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  long long ns = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
  if (!huge_pages_too_slow(ns, bytes)) return true;
  g_too_slow.store(true, std::memory_order_relaxed);
  return false;
#else
  (void)region;
  (void)bytes;
  return true;
#endif
}

bool huge_pages_ask(size_t bytes) {
  static const thp_mode mode = read_mode();
  if (g_too_slow.load(std::memory_order_relaxed)) return false;
  if (g_asked.fetch_add(bytes, std::memory_order_relaxed) < kSmallFirstBytes) return false;
  if (mode != thp_mode::by_free_blocks) return mode == thp_mode::all;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_read || g_since_reading >= kRereadBytes) {
    char text[16384];
    g_allowance = allowance_of(mode, read_text("/proc/buddyinfo", text, sizeof text) ? text : nullptr);
    g_since_reading = 0;
    g_read = true;
  }
  g_since_reading += bytes;
  if (g_allowance < bytes) return false;
  g_allowance -= bytes;
  return true;
}
