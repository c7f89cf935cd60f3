#include "shell/script_dialogs.h"

#include <set>
#include <string_view>

#include "generated/build_settings.h"

namespace wendmoor::shell {
namespace {

struct ButtonTexts {
  const char* cancel;
  const char* ok;
};

// The question arrives already in the interface's language, so its script
// decides the buttons: any Han character means the Chinese interface.
bool has_han(std::string_view utf8) {
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if ((b0 & 0xF0) != 0xE0) continue;
    const char32_t cp = ((b0 & 0x0F) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                        (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
    if (cp >= 0x4E00 && cp <= 0x9FFF) return true;
  }
  return false;
}

ButtonTexts button_texts(std::string_view question) {
  if (has_han(question)) return {"取消", "确定"};
  return {"Cancel", "OK"};
}

struct Pending {
  WebKitScriptDialog* dialog;
  bool confirm;
};

// The boxes on screen; only the main loop touches them.
std::set<GtkDialog*>& open_boxes() {
  static std::set<GtkDialog*> boxes;
  return boxes;
}

void on_response(GtkDialog* box, int response, gpointer data) {
  open_boxes().erase(box);
  auto* pending = static_cast<Pending*>(data);
  if (pending->confirm) webkit_script_dialog_confirm_set_confirmed(pending->dialog, response == GTK_RESPONSE_OK);
  webkit_script_dialog_close(pending->dialog);
  webkit_script_dialog_unref(pending->dialog);
  delete pending;
  gtk_widget_destroy(GTK_WIDGET(box));
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  // The interface uses only alert() and confirm(); anything else keeps WebKit's box.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  const char* question = webkit_script_dialog_get_message(dialog);
  const bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
  const ButtonTexts texts = button_texts(question);

  GtkWidget* box = gtk_message_dialog_new(static_cast<GtkWindow*>(data),
                                          static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s",
                                          question);
  gtk_window_set_title(GTK_WINDOW(box), build::kProductName);
  if (confirm) gtk_dialog_add_button(GTK_DIALOG(box), texts.cancel, GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(box), texts.ok, GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);

  // Answered later from the box's response; WebKit waits until close().
  webkit_script_dialog_ref(dialog);
  auto* pending = new Pending{dialog, confirm};
  g_signal_connect(box, "response", G_CALLBACK(on_response), pending);
  open_boxes().insert(GTK_DIALOG(box));
  gtk_widget_show(box);
  return TRUE;
}

}  // namespace

void cancel_script_dialogs() {
  // Each response removes its box from the set.
  while (!open_boxes().empty()) gtk_dialog_response(*open_boxes().begin(), GTK_RESPONSE_CANCEL);
}

void use_native_script_dialogs(WebKitWebView* view, GtkWindow* parent) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), parent);
}

}  // namespace wendmoor::shell
