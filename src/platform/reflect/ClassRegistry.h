#pragma once
// Every component class the scenes may name, and the game's shared static
// fields as the dump shows them. Filled once at start-up by the engine's and
// the game's registration functions, then finalized.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Name.h"
#include "platform/reflect/ClassInfo.h"

namespace zirna {

class System;
class World;

class ClassRegistry {
 public:
  template <class T, class Base = Component>
  ClassBuilder<T> add(const char* name) {
    static_assert(std::is_base_of_v<Component, T>);
    ClassInfo& info = addInfo(name, typeid(T), typeid(Base));
    if constexpr (!std::is_abstract_v<T>) info.factory = [] { return std::unique_ptr<Component>(new T()); };
    info.hooks = hookMaskOf<T>();
    return ClassBuilder<T>(info);
  }

  // A static field shown in the dump as "Class.field", and set by name
  // with the scene file's value syntax (the script's "set_static").
  template <class F>
  void addStatic(const char* qualifiedName, F* field) {
    statics_.push_back(Static{
        qualifiedName, [field](DumpContext& ctx) { return FieldTraits<F>::dump(*field, ctx); },
        [field](const Json& j, LoadContext& ctx, std::string& err) { return FieldTraits<F>::load(j, *field, ctx, err); }});
  }

  // Builds the by-name tables; call after the last add().
  void finalize();

  const ClassInfo* find(std::string_view name) const;
  const ClassInfo* find(std::type_index t) const;
  template <class T>
  const ClassInfo* find() const {
    return find(std::type_index(typeid(T)));
  }
  const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }

  struct Static {
    std::string name;
    std::function<Json(DumpContext&)> dump;
    std::function<bool(const Json&, LoadContext&, std::string&)> load;
  };
  const std::vector<Static>& statics() const { return statics_; }
  const Static* findStatic(std::string_view qualifiedName) const;

  // What the game tells the runner beside its classes: the tag of the object
  // the script's "look_at" and "teleport" move, and the resources a level
  // started directly creates first, as the game's boot would have.
  void setPlayerTag(Name tag) { playerTag_ = tag; }
  Name playerTag() const { return playerTag_; }
  void addDirectStartResource(std::string name) { directStart_.push_back(std::move(name)); }
  const std::vector<std::string>& directStartResources() const { return directStart_; }
  // Systems of the game's own that every world the runner builds gets,
  // installed after the engine's (in the order added), with the settings
  // store and the device services already provided.
  using SystemFactory = std::function<std::unique_ptr<System>(World&)>;
  void addGameSystem(SystemFactory make) { gameSystems_.push_back(std::move(make)); }
  const std::vector<SystemFactory>& gameSystems() const { return gameSystems_; }

 private:
  ClassInfo& addInfo(const char* name, std::type_index type, std::type_index base);
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::unordered_map<std::string, ClassInfo*> byName_;
  std::unordered_map<std::type_index, ClassInfo*> byType_;
  std::vector<std::pair<ClassInfo*, std::type_index>> pendingBase_;
  std::vector<Static> statics_;
  Name playerTag_;
  std::vector<std::string> directStart_;
  std::vector<SystemFactory> gameSystems_;
};

}  // namespace zirna
