#pragma once
// Whether the machine has a usable network connection.

namespace platform {

// Windows asks the system's network-state service. Linux counts any interface that is up,
// loopback included, so that a loopback-only machine (tests, demos) is alive.
bool isNetworkAlive();

}  // namespace platform
