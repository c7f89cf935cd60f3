#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace wendmoor::testing {

// The program itself, run as a user would with its own profile under `home`.
struct ProgramRun {
  int status = -1;  // as waitpid gives it
  std::string out;
  std::string err;
};

inline ProgramRun run_program(const std::vector<std::string>& args, const std::filesystem::path& home) {
  std::array<int, 2> out{}, err{};
  if (::pipe(out.data()) != 0 || ::pipe(err.data()) != 0) return {};
  std::vector<std::string> words = {WENDMOOR_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string env[] = {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                             "XDG_DATA_HOME=" + (home / "share").string(),
                             "XDG_STATE_HOME=" + (home / "state").string(), "LANG=C.UTF-8"};
  std::vector<char*> envp;
  for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  pid_t child = ::fork();
  if (child == 0) {
    // A run that hangs ends by this signal instead of holding the suite.
    ::alarm(120);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::execve(argv[0], argv.data(), envp.data());
    std::_Exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ProgramRun run;
  // Small outputs: reading one pipe to its end, then the other, cannot block.
  auto drain = [](int fd, std::string& into) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) into.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
  };
  drain(out[0], run.out);
  drain(err[0], run.err);
  ::waitpid(child, &run.status, 0);
  return run;
}

}  // namespace wendmoor::testing
