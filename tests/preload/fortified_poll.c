/* The checked poll() of programs built with _FORTIFY_SOURCE (as the shipped
 * build is), handed to poll() so that a preloaded libfaketime still sees
 * every wait: glibc's __poll_chk calls its own poll directly, past any
 * interposed one, and a sped-up fake clock would then wait in real time.
 * Preloaded before libfaketime (LD_PRELOAD=this:libfaketime); the checks
 * are glibc's. */
#include <poll.h>
#include <stddef.h>
#include <stdlib.h>

int __poll_chk(struct pollfd* fds, nfds_t count, int timeout, size_t length);

int __poll_chk(struct pollfd* fds, nfds_t count, int timeout, size_t length) {
    if (length / sizeof(*fds) < count) abort();
    return poll(fds, count, timeout);
}
