/*
 * Picks the mode from the first argument: "--invoke" and "--serve" go to the command-line entry
 * points, and anything else, including no argument, starts the shell.
 */
#include <cstring>

#include "cli/headless_platform.h"
#include "common/fresh_memory.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  // Called before the mode is chosen, so it applies to all three paths.
  wendmoor::map_large_buffers_alone();
  if (argc >= 2 && std::strcmp(argv[1], "--invoke") == 0) return wendmoor::cli::run_invoke(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--serve") == 0) return wendmoor::cli::run_serve(argc, argv);
  return wendmoor::shell::run(argc, argv);
}
