#ifndef QEN_COMMON_HUGE_PAGES_H
#define QEN_COMMON_HUGE_PAGES_H

#include <stddef.h>

/* Whether the pools ask the kernel for huge pages (2 MiB) for a new region.
 * Huge pages cut page faults and their kernel time, but a huge page can
 * cost far more than the small faults it saves: where the kernel compacts
 * memory synchronously for a region that asked (transparent huge pages'
 * defragmentation on "madvise" or "always") and no free 2 MiB block is at
 * hand, or where a virtual machine has handed its free blocks back to the
 * host, which backs them again at the first touch. So a region asks only
 * while the kernel never compacts at the fault or has enough free 2 MiB
 * blocks for what the run maps, and while the huge pages faulted in so far
 * cost less than small pages would. Compiled into each pool that maps large
 * regions (the analyzer's chunks, vestrake's slabs). */

/* True when a region of `bytes`, 2 MiB-aligned, should be advised
 * MADV_HUGEPAGE. A process's first 8 MiB asked about stay in small pages.
 * The kernel's modes are read once per process, its free blocks
 * (/proc/buddyinfo) again after every few MiB asked for; anything
 * unreadable means no. Thread-safe. */
bool huge_pages_ask(size_t bytes);

/* Faults in an advised region at once and times it. Where a huge page
 * costs the kernel more than the small pages it replaces (a virtual
 * machine's host backing again the free blocks it was handed back, or
 * compaction all the same), returns false, and later regions of the
 * process ask no more. */
bool huge_pages_fault_in(void* region, size_t bytes);

/* Whether faulting in `bytes` in `nanoseconds` of the thread's CPU time
 * costs more than small pages would: the decision of the function above. */
bool huge_pages_too_slow(long long nanoseconds, size_t bytes);

/* The policy on given texts, for the function above and its tests: how many
 * bytes of regions may ask for huge pages before the free blocks are read
 * again. `enabled` and `defrag` are the contents of the kernel's
 * transparent_hugepage/enabled and defrag files (the mode in force between
 * brackets), `buddyinfo` that of /proc/buddyinfo; null is a text that could
 * not be read. 0: ask for none; (size_t)-1: ask for every region. */
size_t huge_pages_allowance(const char* enabled, const char* defrag, const char* buddyinfo);

#endif
