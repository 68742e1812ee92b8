#pragma once
// Checks of file permissions as an ordinary user sees them, for tests run
// as root (where every permission check passes).

#include <functional>
#include <optional>

namespace korvale::test_support {

/// Runs `check` in a child process as the unprivileged user nobody (uid and
/// gid 65534, no other groups), so that permissions bind as they do for an
/// ordinary user: its answer, or nothing when the tests do not run as root
/// (and so cannot change user) or the child could not be started.
std::optional<bool> RunAsUnprivileged(const std::function<bool()>& check);

}  // namespace korvale::test_support
