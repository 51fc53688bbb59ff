// run_program.h - runs a program the way the library tests run a tool under
// umockdev: without a shell, its standard output and error caught in files.
// Header-only and free of Qt, so the libraries' tests can use it too.
#ifndef CORVANE_TESTS_SUPPORT_RUN_PROGRAM_H
#define CORVANE_TESTS_SUPPORT_RUN_PROGRAM_H

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace test_support {

struct RunResult {
    int status = -1;  // the exit status, -1 when it did not exit
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs argv (searched on PATH) with standard output and error going to
// run.out and run.err in `folder`; extraEnv entries ("NAME=value") are added
// to the environment.
inline RunResult RunProgram(const std::string& folder, const std::vector<std::string>& argv,
                            const std::vector<std::string>& extraEnv = {}) {
    const std::string outPath = folder + "/run.out";
    const std::string errPath = folder + "/run.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    // The umockdev preload library comes before a sanitizer runtime, and its
    // own allocations are not ours to judge.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) {
            envStrings.push_back(*e);
        }
    }
    envStrings.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> env;
    for (std::string& e : envStrings) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);

    RunResult result;
    pid_t pid;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        ADD_FAILURE() << "cannot start " << argv[0];
        return result;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadWholeFile(outPath);
    result.err = ReadWholeFile(errPath);
    return result;
}

}  // namespace test_support

#endif  // CORVANE_TESTS_SUPPORT_RUN_PROGRAM_H
