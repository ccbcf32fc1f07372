// Runs a check as an ordinary user. Root ignores permission bits, so a test
// of a read-only file run as root forks a child that gives up root's rights
// (user and group "nobody") and runs the check there; other users run it in
// place. The check reports through its result, since a child's test
// assertions would die with it. Files the check reads must be readable by
// others (TempDir folders are 0700: open them up first).
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace sv::test {

enum class WithoutRoot { Passed, Failed, NotRun };

inline WithoutRoot runWithoutRoot(const std::function<bool()>& check) {
    if (geteuid() != 0) return check() ? WithoutRoot::Passed : WithoutRoot::Failed;
    constexpr int kNobody = 65534;
    const pid_t child = fork();
    if (child < 0) return WithoutRoot::NotRun;
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return WithoutRoot::Failed;
    if (WEXITSTATUS(status) == 2) return WithoutRoot::NotRun;
    return WEXITSTATUS(status) == 0 ? WithoutRoot::Passed : WithoutRoot::Failed;
}

}  // namespace sv::test
