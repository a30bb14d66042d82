#pragma once
// Builds scene objects from a scene or template file (docs/scene-format.md).
// Objects are made detached, every field is set and every reference
// resolved, and only then does the caller put them in the scene, so the
// first creation call already sees a wired scene. The first problem is
// reported as one line: file, JSON pointer, what was expected.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/reflect/FieldTraits.h"

namespace zirna {

class World;
class GameObject;
class Component;
struct FieldInfo;

class SceneLoader {
 public:
  SceneLoader(World& world, std::string file, int depth = 0);

  bool buildScene(const Json& doc, std::vector<GameObject*>& roots, Json& settings, std::string& err);
  GameObject* buildTemplate(const Json& doc, std::string& err);

 private:
  class Ctx : public LoadContext {
   public:
    explicit Ctx(World& w) : world_(w) {}
    World& world() override { return world_; }
    GameObject* resolve(const std::string& path) override;
    std::vector<GameObject*> top;

   private:
    World& world_;
  };
  struct Pending {
    Component* component;
    const FieldInfo* field;
    const Json* value;
    std::string pointer;
  };

  GameObject* buildNode(const Json& node, const std::string& ptr, std::string& err);
  bool addComponents(GameObject& obj, const Json& list, const std::string& ptr, std::string& err);
  // Builds each object of `list` and puts it under `parent`; false with `err` at the first bad one.
  bool addChildren(GameObject& parent, const Json& list, const std::string& ptr, std::string& err);
  bool queueFields(Component& c, const Json& fields, const std::string& ptr, std::string& err);
  bool applyFields(Ctx& ctx, std::string& err);
  bool fail(std::string& err, const std::string& ptr, const std::string& what) const;
  void discard(GameObject* obj);

  World& world_;
  std::string file_;
  int depth_;
  long ownMade_ = 0;
  long* made_;  // objects made by this load, templates inside it included
  std::vector<Pending> pending_;
};

}  // namespace zirna
