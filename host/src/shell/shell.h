#pragma once

namespace wendmoor::shell {

// Builds the application and runs its event loop until the process ends.
int run(int argc, char** argv);

}  // namespace wendmoor::shell
