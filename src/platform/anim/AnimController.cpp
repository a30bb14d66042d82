/*
 * Finds parameters and states by a linear scan that gives the first match or -1, and names
 * parameter types for error texts. AnimLoader uses the -1 to refuse both unknown and repeated
 * names.
 */
#include "platform/anim/AnimController.h"

namespace zirna {

const char* animParamTypeName(AnimParamType t) {
  switch (t) {
    case AnimParamType::Bool:
      return "bool";
    case AnimParamType::Int:
      return "int";
    case AnimParamType::Float:
      return "float";
    case AnimParamType::Trigger:
      return "trigger";
  }
  return "?";
}

int AnimController::findParam(Name n) const {
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimController::findState(Name n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

}  // namespace zirna
