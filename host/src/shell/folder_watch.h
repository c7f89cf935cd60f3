#pragma once

#include <string_view>

#include "shell/shell_state.h"

namespace wendmoor::shell {

// Tells the page when the data folder changes under it: a primary file that
// another program (a sync engine) replaced, or a conflict copy that appeared.
// Follows the folder the page works with: called after each command, it
// starts or moves the watch after the ones that load or change the folder.
void follow_data_folder(Shell* shell, std::string_view command);

}  // namespace wendmoor::shell
