/*
 * Finds the slot table behind an object and reports reads through empty handles, so a missing
 * zirna::Transform reads "empty reference to Transform".
 */
#include "platform/core/Ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/World.h"

namespace zirna {

void RefBase::throwNull(const std::type_info& t) {
  int status = 0;
  // The demangled text is allocated with malloc, hence std::free.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  std::string n = status == 0 && name ? name.get() : t.name();
  if (n.rfind("zirna::", 0) == 0) n = n.substr(7);
  throw NullRefError("empty reference to " + n);
}

SlotTable* slotTableOf(const Object& o) { return &o.world().slots(); }

}  // namespace zirna
