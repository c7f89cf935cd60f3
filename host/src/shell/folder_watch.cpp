#include "shell/folder_watch.h"

#include <iostream>

#include "data_files/location.h"
#include "data_files/outside_changes.h"
#include "data_files/own_revisions.h"
#include "system/folder_monitor.h"

namespace wendmoor::shell {
namespace {

bool moves_the_folder(std::string_view command) {
  return command == "load_primary_document" || command == "move_data_directory" ||
         command == "use_existing_directory";
}

void tell_page(Shell* shell, const data_files::OutsideChange& change) {
  const std::string script =
      "if (typeof window.__wendmoorFolderChanged === 'function') window.__wendmoorFolderChanged(" +
      change.to_json().dump() + ");";
  webkit_web_view_evaluate_javascript(shell->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

void follow_data_folder(Shell* shell, std::string_view command) {
  if (!moves_the_folder(command) || shell->app == nullptr) return;
  auto folder = data_files::configured_directory(*shell->app);
  if (!folder) return;
  // After a load the page holds the revision the load served, and the file
  // may have changed since: the first look compares with that. After a move
  // or an adoption, what is there now is what the page knows.
  auto served = command == "load_primary_document" ? data_files::served_revision(*folder) : std::nullopt;
  shell->outside_check = served ? std::make_unique<data_files::OutsideChangeCheck>(*folder, served->revision, served->stamp)
                                : std::make_unique<data_files::OutsideChangeCheck>(*folder);
  if (shell->folder_monitor == nullptr || shell->folder_monitor->folder() != *folder) {
    shell->folder_monitor = FolderMonitor::watch(*folder, [shell] {
      if (shell->outside_check == nullptr) return;
      if (auto change = shell->outside_check->check()) tell_page(shell, *change);
    });
    if (shell->folder_monitor == nullptr) std::cerr << "wendmoor: cannot watch " << folder->string() << std::endl;
  }
  if (served) {
    if (auto change = shell->outside_check->check()) tell_page(shell, *change);
  }
}

}  // namespace wendmoor::shell
