#include "commands/command.h"

namespace wendmoor::commands {

// Data folder selection, JSON export and restore and the image save.
std::span<const Command> directory_commands() { return {}; }

}  // namespace wendmoor::commands
