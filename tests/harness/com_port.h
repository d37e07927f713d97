// The driver's operations on port 1 as the line tests use them.
#pragma once

#include <gtest/gtest.h>

#include "serial/com.h"

// Opens port 1 at 38400, 8N1; a test failure when the driver refuses.
inline void Open8N1() {
    int16_t status = 99;
    ComOpen(1, -384, 0, 1, 8, status);
    ASSERT_EQ(status, 0);
}

// The bytes that wait in port 1's transmit ring.
inline int Queued() {
    int queued = 0, sent = 0;
    int16_t status = 0;
    ComQueued(1, queued, sent, status);
    return queued;
}
