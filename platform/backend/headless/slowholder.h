// A slow holder of the desktop's clipboard for the headless backend: each
// transfer of its data takes a while on the backend's clock, which the
// program spends as it spends a real slow holder's wait.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/backend/headless/headless.h"

// From now on (until the backend is reset, or 0 is given), each transfer of
// the desktop's clipboard takes `Ms` on the clock: the wait goes by in slices
// of 50 ms, each followed by what the program does between the pieces of a
// read, then by `Each` with the time the transfer has taken so far (where a
// test can look at the screen in the middle of it).
void SetClipboardTransferTime(HeadlessBackend& Backend, std::uint32_t Ms,
                              std::function<void(std::uint32_t Elapsed)> Each = nullptr);
