#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace wendmoor {
struct App;
}

namespace wendmoor::data_files {

// The start view: the part of the primary document the page needs for its
// first screen, cut by the page from a document it saved or loaded. Kept
// beside the program's own data with the stamp of that document file, and
// handed out only while the file is still that file, so a start can draw the
// week before the whole document has arrived. Only ever a copy: losing it
// costs a slower start, nothing else.

// Keeps the view when the data folder's primary file is, unchanged, the
// document of `revision` this process last read or wrote; false (and
// nothing kept) otherwise. The text must be JSON.
[[nodiscard]] Result<bool> keep_start_view(App& app, const std::string& revision, std::string_view view);

// The kept view's text while its document file is unchanged; "null" when
// there is none, it belongs to another file or it cannot be read. A view
// damaged on disk reaches the page, which refuses it as it would any text.
[[nodiscard]] std::string load_start_view_text(App& app);

}  // namespace wendmoor::data_files
