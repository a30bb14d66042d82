#pragma once
// The models of one world, read once from the asset folder and shared by
// every renderer naming the same file. A file that cannot be read is
// remembered too, so it costs one error line, not one per use. Pictures
// embedded alike in several models are decoded once and shared.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/model/Model.h"
#include "platform/model/ModelLoader.h"

namespace zirna {

class ModelCache {
 public:
  explicit ModelCache(std::string root) : root_(std::move(root)) {}

  // `path` relative to the asset folder ("models/bed.glb"); nullptr and `err`
  // ("models/x.glb: cannot open file") on failure.
  std::shared_ptr<const Model> get(const std::string& path, std::string& err);
  // Forgets models that no renderer holds any more.
  void dropUnused();
  size_t size() const { return models_.size(); }

 private:
  std::string root_;
  std::unordered_map<std::string, std::shared_ptr<const Model>> models_;
  std::unordered_map<std::string, std::string> failed_;
  ModelImages images_;
};

}  // namespace zirna
