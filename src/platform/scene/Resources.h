#pragma once
// Named resources: templates (object subtrees kept out of the scene, to be
// copied at run time, such as the game's sound bank). A template is
// read once; loading can be asked for asynchronously, in which case it
// completes over several frames and reports its progress.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zirna {

class World;
class GameObject;

class ResourceRequest {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // The template's object once done (none if it could not be loaded).
  GameObject* asset() const { return asset_; }
  const std::string& name() const { return name_; }
  const std::string& error() const { return error_; }

 private:
  friend class Resources;
  std::string name_;
  float progress_ = 0.0f;
  bool done_ = false;
  int stage_ = 0;
  GameObject* asset_ = nullptr;
  std::string error_;
};

class Resources {
 public:
  explicit Resources(World& world) : world_(world) {}
  ~Resources();

  // The template object, loading it now if needed; nullptr (and one error line) if it cannot be read.
  GameObject* load(const std::string& name);
  // The same, with the problem in `err` instead of the log.
  GameObject* load(const std::string& name, std::string& err) { return build(name, err); }
  std::shared_ptr<ResourceRequest> loadAsync(const std::string& name);
  bool loaded(const std::string& name) const { return protos_.count(name) != 0; }
  // Advances asynchronous loads; called by the world at the start of each frame.
  void update();

 private:
  GameObject* build(const std::string& name, std::string& err);
  World& world_;
  std::map<std::string, GameObject*> protos_;
  std::vector<std::shared_ptr<ResourceRequest>> requests_;
};

}  // namespace zirna
