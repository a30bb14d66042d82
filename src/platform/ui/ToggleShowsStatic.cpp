/*
 * Looks up a static by name when enabled, reads it through its JSON dump and copies it to the
 * toggle beside it; later changes of the flag show only at the next enable.
 */
#include "platform/ui/ToggleShowsStatic.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/ui/Toggle.h"

namespace zirna {

namespace {
// Bool flags name no objects.
class NoPaths : public DumpContext {
 public:
  std::string pathOf(const GameObject*) override { return ""; }
};
}  // namespace

void ToggleShowsStatic::onEnable() {
  Toggle* toggle = getComponent<Toggle>();
  const ClassRegistry::Static* flag = world().registry().findStatic(staticName);
  NoPaths paths;
  // An unknown name gives a null value, which fails the same boolean test as a flag of another
  // type.
  const Json value = flag ? flag->dump(paths) : Json();
  if (!toggle || !value.is_boolean()) {
    world().logError("ToggleShowsStatic on " + world().pathOf(&gameObject()) + ": " +
                     (!toggle ? std::string("no toggle on the object") : "\"" + staticName + "\" is not a shared bool flag"));
    return;
  }
  // With invert on, true != true gives off.
  toggle->setIsOnWithoutNotify(value.get<bool>() != invert);
}

void ToggleShowsStatic::registerClass(ClassRegistry& r) {
  r.add<ToggleShowsStatic>("ToggleShowsStatic")
      .field("staticName", &ToggleShowsStatic::staticName)
      .field("invert", &ToggleShowsStatic::invert);
}

}  // namespace zirna
