#include "shell/scheme.h"

#include <pthread.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>

#include "common/embedded_files.h"

namespace wendmoor::shell {
namespace {

void serve_scheme(WebKitURISchemeRequest* request, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!same_origin(uri)) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown origin");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is resolved as "/".
  auto asset = resolve_asset(embedded_files(), path != nullptr ? path : "/");
  if (!asset) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const gsize length = asset->body.size();
  // g_bytes_new copies the body, so the response holds its own bytes.
  GBytes* bytes = g_bytes_new(asset->body.data(), length);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, asset->mime_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Once headers are set WebKit takes the MIME type from them: repeat it, bare.
  soup_message_headers_append(headers, "Content-Type", asset->mime_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", shell->context.csp.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // The response and the stream keep their own references, so only the local ones are dropped
  // here.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

bool same_origin(const char* uri) {
  if (uri == nullptr) return false;
  std::string_view text(uri);
  return text.starts_with(std::string(kOrigin) + "/") || text == kOrigin;
}

ShellContext build_context() {
  struct Job {
    ShellContext context;
    std::string error;
  } job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 8u * 1024u * 1024u);
  pthread_t thread;
  auto work = [](void* data) -> void* {
    auto* j = static_cast<Job*>(data);
    try {
      j->context.csp = content_security_policy();
      j->context.file_count = embedded_files().size();
      if (!resolve_asset(embedded_files(), "index.html")) j->error = "the embedded interface has no index.html";
    } catch (const std::exception& e) {
      j->error = e.what();
    }
    return nullptr;
  };
  // If the thread cannot be started, the error is recorded and the process exits below without
  // building a context.
  if (pthread_create(&thread, &attributes, work, &job) != 0) job.error = "cannot start the context thread";
  else pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  if (!job.error.empty()) {
    std::cerr << "wendmoor: failed to build the application context: " << job.error << std::endl;
    std::exit(101);
  }
  return job.context;
}

void register_app_scheme(WebKitWebContext* context, Shell* shell) {
  webkit_web_context_register_uri_scheme(context, "app", serve_scheme, shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Registering app as secure and CORS-enabled lets the page served from it behave as a secure
  // origin and make cross-origin requests.
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
}

}  // namespace wendmoor::shell
