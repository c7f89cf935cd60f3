#include <cstring>

#include "cli/headless_platform.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--invoke") == 0) return wendmoor::cli::run_invoke(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--serve") == 0) return wendmoor::cli::run_serve(argc, argv);
  return wendmoor::shell::run(argc, argv);
}
