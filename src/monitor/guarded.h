#pragma once

#include <exception>

namespace quilvane {

// Runs one step of a cycle or a report so that a failure inside it never stops the
// steps after it.
template <typename Step>
void Guarded(Step&& step) {
  try {
    step();
  } catch (const std::exception&) {
    // The step is lost; the next one runs.
  }
}

}  // namespace quilvane
