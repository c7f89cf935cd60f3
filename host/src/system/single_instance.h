#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>

namespace wendmoor {

// One desktop window per profile. The first start claims a name derived from
// the profile's configuration folder; a later start with the same folder asks
// the first one to come to the front and ends. Starts with other folders
// (test runs, other users) never meet. Each system's backend is in
// system/<system>/: on Linux the name is an abstract local socket, so nothing
// is left behind by a crash.
class InstanceClaim {
 public:
  struct Forwarded {};  // another process holds the profile and was asked to show itself
  struct Unavailable {  // the claim could not be made; the caller goes on without it
    std::string reason;
  };
  using Outcome = std::variant<InstanceClaim, Forwarded, Unavailable>;

  [[nodiscard]] static Outcome claim(const std::filesystem::path& config_folder,
                                     std::chrono::milliseconds wait = std::chrono::seconds(5));

  InstanceClaim(InstanceClaim&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  InstanceClaim& operator=(InstanceClaim&&) = delete;
  InstanceClaim(const InstanceClaim&) = delete;
  ~InstanceClaim();

  // A descriptor readable when a later start is waiting; watch it on the
  // event loop.
  [[nodiscard]] int fd() const { return fd_; }

  // Answers one waiting start; true when it asked the window to show itself.
  bool answer_one() const;

  // The socket name for a folder (without the leading NUL), for tests.
  [[nodiscard]] static std::string name_for(const std::filesystem::path& config_folder);

 private:
  explicit InstanceClaim(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace wendmoor
