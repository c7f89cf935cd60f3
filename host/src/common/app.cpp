/*
 * Builds the process-wide App, creating the selection and store registry up front while leaving
 * diagnostics empty.
 */
#include "common/app.h"

#include "data_files/directory_selection.h"
#include "diagnostics/diagnostics.h"
#include "store/store.h"

namespace wendmoor {

App::App(Platform& platform_)
    : platform(platform_),
      selection(std::make_unique<data_files::PendingDirectorySelection>()),
      stores(std::make_unique<store::StoreRegistry>()) {}

// Defaulted here, where the included headers complete the owned types.
App::~App() = default;

}  // namespace wendmoor
