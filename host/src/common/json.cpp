#include "common/json.h"

namespace wendmoor {

Result<std::string> pretty_json(const Json& value) {
  try {
    return value.dump(2, ' ', false, Json::error_handler_t::strict);
  } catch (const Json::exception& error) {
    return fail(error.what());
  }
}

Result<Json> parse_json(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& error) {
    return fail(error.what());
  }
}

}  // namespace wendmoor
