/*
 * Drops repeats through a set, then stores before notifying the listener.
 */
#include "machine/unmodelled_log.h"

namespace machine {

void UnmodelledLog::note(const std::string& what) {
  if (!seen_.insert(what).second) return;
  entries_.push_back(what);
  if (listener_) listener_(what);
}

}  // namespace machine
