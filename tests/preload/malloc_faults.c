/* Preloaded into a program by the tests to make its memory run out at a
 * chosen moment: with MALLOC_FAILS_FROM (a number of bytes) set, every
 * malloc of at least that many bytes fails with ENOMEM, as when a large
 * block no longer fits in the address space; smaller ones still succeed.
 * Apart from the fault library: a sanitizer's runtime has its own malloc,
 * which this one would replace, so the tests leave it out of such builds. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);

__attribute__((visibility("default"))) void* malloc(size_t size) {
  /* getenv allocates nothing; the setting is read once. */
  static int known;
  static size_t from;
  if (!known) {
    const char* text = getenv("MALLOC_FAILS_FROM");
    from = text != NULL ? (size_t)strtoull(text, NULL, 10) : 0;
    known = 1;
  }
  if (from > 0 && size >= from) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_malloc(size);
}
