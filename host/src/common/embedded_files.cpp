/*
 * Serves files built into the program as Brotli-compressed entries. A request path is normalized
 * and tried against several candidate names by linear search. The first match is decompressed into
 * an Asset whose MIME type comes from its extension. A separate function builds the page's content
 * security policy.
 */
#include "common/embedded_files.h"

#include <brotli/decode.h>

#include "generated/build_settings.h"

namespace wendmoor {
namespace {

// Exact comparison; the first entry with that path wins, and null means no entry matches.
const EmbeddedFile* find(std::span<const EmbeddedFile> files, std::string_view path) {
  for (const EmbeddedFile& file : files)
    if (file.path == path) return &file;
  return nullptr;
}

// Decodes in one call into a buffer of the recorded size, and refuses a failed decode or any other
// length, so a corrupt entry yields nothing rather than a truncated body.
std::optional<std::string> decompress(const EmbeddedFile& file) {
  std::string out(file.size, '\0');
  std::size_t decoded = file.size;
  auto status = BrotliDecoderDecompress(file.compressed_size, file.compressed, &decoded,
                                        reinterpret_cast<std::uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != file.size) return std::nullopt;
  return out;
}

// Drops the query and fragment, then every leading and trailing slash, so "/docs/?x=1" becomes
// "docs".
std::string normalize(std::string_view request) {
  if (auto cut = request.find_first_of("?#"); cut != std::string_view::npos) request = request.substr(0, cut);
  while (request.starts_with('/')) request.remove_prefix(1);
  while (request.ends_with('/')) request.remove_suffix(1);
  return std::string(request);
}

}  // namespace

std::string mime_type_for(std::string_view path) {
  // Only the text after the last dot counts, case-sensitively, so "LOGO.PNG" or a name without a
  // dot falls through to application/octet-stream.
  auto dot = path.rfind('.');
  std::string_view ext = dot == std::string_view::npos ? "" : path.substr(dot + 1);
  if (ext == "html") return "text/html";
  if (ext == "js" || ext == "mjs") return "text/javascript";
  if (ext == "css") return "text/css";
  if (ext == "json") return "application/json";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "webp") return "image/webp";
  if (ext == "ico") return "image/x-icon";
  if (ext == "woff2") return "font/woff2";
  if (ext == "woff") return "font/woff";
  if (ext == "ttf") return "font/ttf";
  if (ext == "txt") return "text/plain";
  return "application/octet-stream";
}

std::optional<Asset> resolve_asset(std::span<const EmbeddedFile> files, std::string_view request_path) {
  const std::string path = normalize(request_path);
  // Tried in order: the exact path, path.html, its index.html (or index.html for the root), then
  // index.html for any unknown route; "docs" tries docs, docs.html, docs/index.html, index.html.
  const std::string candidates[] = {path, path + ".html", path.empty() ? "index.html" : path + "/index.html",
                                    "index.html"};
  for (const std::string& candidate : candidates) {
    if (candidate.empty()) continue;
    const EmbeddedFile* file = find(files, candidate);
    if (file == nullptr) continue;
    auto body = decompress(*file);
    // A match that fails to decompress ends the search rather than falling through to a later
    // candidate.
    if (!body) return std::nullopt;
    return Asset{candidate, mime_type_for(candidate), std::move(*body)};
  }
  return std::nullopt;
}

std::string content_security_policy() {
  // Directives in ascending order; connect-src names the command channel and
  // the release-manifest server, nothing else.
  return std::string("base-uri 'none'; ") + "connect-src ipc: http://ipc.localhost " + build::kManifestOrigin +
         "; " + "default-src 'self'; font-src 'self'; form-action 'none'; frame-ancestors 'none'; " +
         "frame-src 'none'; img-src 'self' data: blob:; media-src 'none'; object-src 'none'; " +
         "script-src 'self'; style-src 'self' 'unsafe-inline'; worker-src 'none'";
}

}  // namespace wendmoor
