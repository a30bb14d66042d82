#pragma once
// Thrown when game code reads through an empty reference. The engine catches
// it around every component call, logs one line naming the class and the
// call, ends that call and goes on with the frame.
#include <stdexcept>
#include <string>

namespace zirna {

class NullRefError : public std::runtime_error {
 public:
  explicit NullRefError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace zirna
