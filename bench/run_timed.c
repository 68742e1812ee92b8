/* The timer of the whole-run benchmarks: runs a command and writes, to the
 * file named first, its wall time and its processor time (user and
 * system), both in microseconds. They are the times of that process alone,
 * from before its fork to its end, as its parent saw them; the shell's own
 * clock of processor time counts whole milliseconds, a step of 6 % on a
 * run of 16 ms.
 *
 *   run_timed OUT COMMAND [ARG...]
 *
 * Standard input and output are the command's. Exits with the command's
 * status (128 + N when signal N ends it). */

#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long microseconds(struct timeval t) {
  return (long long)t.tv_sec * 1000000 + t.tv_usec;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: run_timed OUT COMMAND [ARG...]\n");
    return 2;
  }
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  const pid_t pid = fork();
  if (pid < 0) {
    perror("run_timed");
    return 2;
  }
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    perror("run_timed");
    _exit(127);
  }
  int status;
  struct rusage used;
  if (wait4(pid, &status, 0, &used) < 0) {
    perror("run_timed");
    return 2;
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  const long long wall =
      (long long)(t1.tv_sec - t0.tv_sec) * 1000000 + (t1.tv_nsec - t0.tv_nsec) / 1000;
  FILE* out = fopen(argv[1], "w");
  if (!out || fprintf(out, "%lld %lld\n", wall,
                      microseconds(used.ru_utime) + microseconds(used.ru_stime)) < 0 ||
      fclose(out) != 0) {
    perror("run_timed");
    return 2;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
