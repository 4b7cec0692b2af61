// What the machine does not model, as guest programs met it: an unsupported service, an
// unknown port, a device command that is ignored. Each kind is recorded once, in the
// order first seen.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace machine {

class UnmodelledLog {
 public:
  using Listener = std::function<void(const std::string&)>;

  // Records `what` unless the same text was recorded before.
  void note(const std::string& what);
  const std::vector<std::string>& entries() const { return entries_; }
  // Called with each new entry as it is recorded (a front-end's log file).
  void set_listener(Listener listener) { listener_ = std::move(listener); }

 private:
  std::set<std::string> seen_;
  std::vector<std::string> entries_;
  Listener listener_;
};

}  // namespace machine
