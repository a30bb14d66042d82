#include "story/One.h"

#include "platform/reflect/ClassRegistry.h"
#include "platform/render/MeshRenderer.h"

namespace zirna {

void One::registerClass(ClassRegistry& r) {
  r.add<One>("One").field("woodRender", &One::woodRender).field("gBrom", &One::gBrom);
  r.addStatic("One.nightTime", &One::nightTime);
}

}  // namespace zirna
