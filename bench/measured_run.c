/* Runs a program and tells what it cost.

     measured_run REPORT_FD PROGRAM [ARGUMENT...]

   PROGRAM runs as a child with this process's standard streams. When it
   has ended, one line goes to the descriptor REPORT_FD:

     EXIT_CODE WALL_NS USER_US SYSTEM_US MAX_RSS_KIB

   The peak resident set that the system reports for a child includes what
   the process it was forked from held, so the child is forked from this
   small static program rather than from the benchmark itself. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long Nanoseconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  int report = atoi(argv[1]);
  long long start = Nanoseconds();
  pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    close(report);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  memset(&usage, 0, sizeof usage);
  if (wait4(child, &status, 0, &usage) != child) return 1;
  long long wall = Nanoseconds() - start;
  char line[160];
  int length = snprintf(line, sizeof line, "%d %lld %lld %lld %ld\n",
                        WIFEXITED(status) ? WEXITSTATUS(status) : -1, wall,
                        (long long)usage.ru_utime.tv_sec * 1000000 + usage.ru_utime.tv_usec,
                        (long long)usage.ru_stime.tv_sec * 1000000 + usage.ru_stime.tv_usec,
                        usage.ru_maxrss);
  if (length <= 0 || write(report, line, (size_t)length) != length) return 1;
  return 0;
}
