// The error numbers of a JavaScript host. Under node a read and a write are
// the system's, and node passes their error numbers on as Linux gives them;
// the page's terminal gives none. emscripten's <errno.h> has numbers of its
// own, which no host gives, so the host's are named here, once
// (javascript_host/host_io.js names the one it gives itself, EIO).
#pragma once

namespace console::platform::javascript_errors {

inline constexpr int kInterrupted = 4;    // EINTR
inline constexpr int kIOError = 5;        // EIO
inline constexpr int kNotReadyYet = 11;   // EAGAIN, which is also EWOULDBLOCK
inline constexpr int kFileTooLarge = 27;  // EFBIG
inline constexpr int kDiskFull = 28;      // ENOSPC
inline constexpr int kBrokenPipe = 32;    // EPIPE

}  // namespace console::platform::javascript_errors
