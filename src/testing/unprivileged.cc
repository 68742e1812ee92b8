/*
 * The check runs in a forked child, so the parent stays root, and only the exit status carries the
 * answer back.
 */
#include "testing/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvale::test_support {

std::optional<bool> RunAsUnprivileged(const std::function<bool()>& check) {
  if (::geteuid() != 0) return std::nullopt;
  pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    constexpr uid_t kNobody = 65534;
    // Groups go first, because once the user id is dropped the process may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
      ::_exit(2);
    }
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    return std::nullopt;
  }
  return WEXITSTATUS(status) == 0;
}

}  // namespace korvale::test_support
