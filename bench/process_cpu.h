#pragma once
// CPU time (user + system) this process has used so far, in seconds: the
// whole-program benchmarks divide its growth by the wall time of a run.

#include <sys/resource.h>

inline double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
