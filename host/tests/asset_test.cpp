/*
 * Checks three things: how resolve_asset maps request paths onto an in-memory table of
 * Brotli-compressed files, that the security policy carries each expected directive, and how
 * locale names normalize.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include "common/embedded_files.h"
#include "system/user_dirs.h"

namespace wendmoor {
namespace {

std::string compress(const std::string& text) {
  // Sizes the buffer at the encoder's bound plus slack. The encoder writes the actual compressed
  // length back into size, and the resize keeps just that much.
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::string out(size, '\0');
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

TEST(Assets, SinglePageFallback) {
  const std::string index = compress("<html>index</html>");
  const std::string about = compress("<html>about</html>");
  const std::string docs = compress("<html>docs</html>");
  const std::string script = compress("console.log(1)");
  auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
  // The last field of each row is the length of its text before compression: 18, 18, 17 and 14
  // characters.
  const EmbeddedFile files[] = {
      {"index.html", bytes(index), index.size(), 18},
      {"about.html", bytes(about), about.size(), 18},
      {"docs/index.html", bytes(docs), docs.size(), 17},
      {"assets/app.js", bytes(script), script.size(), 14},
  };
  struct Case {
    const char* request;
    const char* served;
    const char* mime;
  };
  // Query strings are ignored. "/about" finds about.html, and "/docs" finds docs/index.html with
  // or without a trailing slash. Any path with no match, even under assets/, gets index.html.
  for (const Case& c : {Case{"/", "index.html", "text/html"}, Case{"/index.html", "index.html", "text/html"},
                        Case{"/about", "about.html", "text/html"}, Case{"/docs", "docs/index.html", "text/html"},
                        Case{"/docs/", "docs/index.html", "text/html"},
                        Case{"/assets/app.js?v=2", "assets/app.js", "text/javascript"},
                        Case{"/calendar/2026-03-02", "index.html", "text/html"},
                        Case{"/assets/missing.js", "index.html", "text/html"}}) {
    auto asset = resolve_asset(files, c.request);
    ASSERT_TRUE(asset) << c.request;
    EXPECT_EQ(asset->path, c.served) << c.request;
    EXPECT_EQ(asset->mime_type, c.mime) << c.request;
  }
  // The body comes back decompressed, so it equals the original text.
  EXPECT_EQ(resolve_asset(files, "/about")->body, "<html>about</html>");
}

TEST(Assets, PolicyHasEveryDirective) {
  const std::string csp = content_security_policy();
  for (const char* directive :
       {"base-uri 'none'", "default-src 'self'", "font-src 'self'", "form-action 'none'", "frame-ancestors 'none'",
        "frame-src 'none'", "img-src 'self' data: blob:", "media-src 'none'", "object-src 'none'",
        "script-src 'self'", "style-src 'self' 'unsafe-inline'", "worker-src 'none'", "connect-src ipc:"})
    EXPECT_NE(csp.find(directive), std::string::npos) << directive;
}

// Encoding and modifier are cut before the C/POSIX check, which is why "C.UTF-8" gives nullopt.
TEST(Assets, LocaleNormalization) {
  EXPECT_EQ(normalize_locale("zh_CN.UTF-8"), "zh-CN");
  EXPECT_EQ(normalize_locale("de_DE@euro"), "de-DE");
  EXPECT_EQ(normalize_locale("en"), "en");
  EXPECT_EQ(normalize_locale("C"), std::nullopt);
  EXPECT_EQ(normalize_locale("POSIX"), std::nullopt);
  EXPECT_EQ(normalize_locale("C.UTF-8"), std::nullopt);
}

}  // namespace
}  // namespace wendmoor
