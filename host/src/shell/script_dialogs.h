#pragma once

#include <webkit2/webkit2.h>

// The page's alert() and confirm() as the desktop's own message boxes.
namespace wendmoor::shell {

// Replaces WebKit's default script dialog (titled "JavaScript - " and the
// page's address) with a GTK message box over `parent`: the product's name
// as title, the question as text, and buttons in the question's language.
void use_native_script_dialogs(WebKitWebView* view, GtkWindow* parent);

// Answers every open box as cancelled: a page waiting on one could not write
// its last change before the window closes.
void cancel_script_dialogs();

}  // namespace wendmoor::shell
