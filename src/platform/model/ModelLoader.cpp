/*
 * Turns a glTF file that assimp has read into a Model, mirrored into the engine's space. The node
 * tree is walked first, because parts and clips find their nodes through the tables that walk
 * fills; materials, parts and clips follow, and the bounds come last from the finished rest pose.
 * Loader carries the tables shared by these steps. A step that fails leaves its message in
 * Loader's err, and load() then returns nullptr instead of a half-built model.
 */
#include "platform/model/ModelLoader.h"

#include <assimp/GltfMaterial.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "platform/image/Image.h"

namespace zirna {

namespace {

// The mirror that takes glTF's space to the engine's: x -> -x.
Vec3 mirror(const aiVector3D& v) { return Vec3(-v.x, v.y, v.z); }
// Mirroring X keeps turns about X and reverses those about Y and Z. A quarter turn about Y, (0,
// 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quat mirror(const aiQuaternion& q) {
  Quat r;
  r.x = q.x;
  r.y = -q.y;
  r.z = -q.z;
  r.w = q.w;
  return r;
}
Mat4 mirror(const aiMatrix4x4& m) {
  // assimp's matrices are row-major; S * M * S with S = diag(-1, 1, 1, 1).
  Mat4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The sign flips where exactly one of row and column is X: the X translation (row 0, column
      // 3) is negated, while the X scale (row 0, column 0) is flipped twice and so stays.
      float s = ((r == 0) != (c == 0)) ? -1.0f : 1.0f;
      // Row and column swap places here because glm indexes by column first.
      out[c][r] = m[static_cast<unsigned>(r)][static_cast<unsigned>(c)] * s;
    }
  return out;
}

// load() fills this struct by position in a braced list, so the order of the fields down to `err`
// must match that list; `meshAt`, declared further down, starts empty.
struct Loader {
  const aiScene* scene = nullptr;
  std::string dir;  // for textures next to a .gltf
  std::string name;
  Model& model;
  std::unordered_map<std::string, std::shared_ptr<const Image>> images;
  ModelImages* shared = nullptr;
  std::unordered_map<std::string, int> nodeIndex;
  std::string err;

  // Results are kept by reference, failures too (as null), so a picture used by many materials is
  // decoded and reported once.
  std::shared_ptr<const Image> image(const aiString& ref) {
    const std::string key = ref.C_Str();
    if (auto it = images.find(key); it != images.end()) return it->second;
    auto img = std::make_shared<Image>();
    std::string why;
    bool ok = false;
    if (const aiTexture* t = scene->GetEmbeddedTexture(ref.C_Str())) {
      // A height of 0 is assimp's sign for a picture still encoded as PNG or JPEG, with its size
      // in bytes in mWidth.
      if (t->mHeight == 0) {
        std::string bytes;
        if (shared) {
          bytes.assign(reinterpret_cast<const char*>(t->pcData), t->mWidth);
          // The shared table holds weak pointers. An entry whose image is gone fails to lock, so
          // the picture is decoded again and the entry replaced below.
          if (auto it = shared->find(bytes); it != shared->end())
            if (std::shared_ptr<const Image> met = it->second.lock()) return images[key] = met;
        }
        ok = Image::decode(reinterpret_cast<const uint8_t*>(t->pcData), t->mWidth, *img, why);
        if (ok && shared) (*shared)[std::move(bytes)] = img;
      } else {
        // Raw texels, top row first: flip into the engine's bottom-up rows.
        img->width = static_cast<int>(t->mWidth);
        img->height = static_cast<int>(t->mHeight);
        img->rgba.resize(static_cast<size_t>(img->width) * img->height * 4);
        for (int y = 0; y < img->height; ++y)
          for (int x = 0; x < img->width; ++x) {
            // With a height of 4, the engine's row 0 is read from source row 3.
            const aiTexel& s = t->pcData[static_cast<size_t>(img->height - 1 - y) * img->width + x];
            uint8_t* d = &img->rgba[(static_cast<size_t>(y) * img->width + x) * 4];
            d[0] = s.r, d[1] = s.g, d[2] = s.b, d[3] = s.a;
            // One texel with alpha below 255 marks the whole image translucent.
            img->translucent = img->translucent || s.a < 255;
          }
        ok = true;
      }
    } else if (key.find("..") == std::string::npos && !key.empty() && key.front() != '/') {
      ok = Image::load(dir + "/" + key, *img, why);
    } else {
      why = "texture \"" + key + "\" is outside the model's folder";
    }
    if (!ok) {
      // Setting `err` makes load() refuse the whole model; the first texture to fail keeps its
      // message.
      if (err.empty()) err = name + ": texture " + key + ": " + why;
      img.reset();
    }
    images[key] = img;
    return img;
  }

  // Types are tried in the order given. The first one the material names decides the result, even
  // if its picture fails to load.
  std::shared_ptr<const Image> map(const aiMaterial& m, std::initializer_list<aiTextureType> types) {
    for (aiTextureType t : types) {
      aiString path;
      if (m.GetTexture(t, 0, &path) == AI_SUCCESS) return image(path);
    }
    return nullptr;
  }

  Material material(const aiMaterial& m) {
    Material out;
    aiColor4D c(1, 1, 1, 1);
    // The diffuse colour is asked for only when there is no base colour; with neither, the
    // Material's own default stays.
    if (m.Get(AI_MATKEY_BASE_COLOR, c) == AI_SUCCESS || m.Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS)
      out.color = Vec4(c.r, c.g, c.b, c.a);
    float opacity = 1.0f;
    // An opacity below 1 replaces the colour's alpha rather than multiplying it.
    if (m.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && opacity < 1.0f) out.color.w = opacity;
    aiColor3D e(0, 0, 0);
    if (m.Get(AI_MATKEY_COLOR_EMISSIVE, e) == AI_SUCCESS) out.emissive = Vec3(e.r, e.g, e.b);
    float rough = 1.0f;
    if (m.Get(AI_MATKEY_ROUGHNESS_FACTOR, rough) == AI_SUCCESS) out.roughness = std::clamp(rough, 0.0f, 1.0f);
    out.image = map(m, {aiTextureType_BASE_COLOR, aiTextureType_DIFFUSE});
    out.normalImage = map(m, {aiTextureType_NORMALS});
    // assimp's glTF reader files the combined metallic-roughness picture under UNKNOWN, so that
    // type is asked for first.
    out.roughnessImage = map(m, {aiTextureType_UNKNOWN, aiTextureType_DIFFUSE_ROUGHNESS});
    out.lightImage = map(m, {aiTextureType_LIGHTMAP, aiTextureType_AMBIENT_OCCLUSION});
    // A roughness map only says something with a highlight to shape.
    if (out.roughnessImage && out.roughness >= 0.999f) out.roughness = 0.998f;
    return out;
  }

  // Depth first, each node stored before its children, so a parent's index is always below its
  // child's. ModelRenderer::prepare() relies on this to pass flags down the tree in one loop.
  void nodes(const aiNode* n, int parent) {
    const int me = static_cast<int>(model.nodes.size());
    ModelNode node;
    node.name = n->mName.C_Str();
    node.parent = parent;
    aiVector3D s, p;
    aiQuaternion r;
    n->mTransformation.Decompose(s, r, p);
    node.position = mirror(p);
    node.rotation = mirror(r);
    // Scale is not mirrored: a scale along the axes is the same on both sides of the mirror.
    node.scale = Vec3(s.x, s.y, s.z);
    model.nodes.push_back(node);
    // emplace keeps the first node of a name, so joints and clip channels naming a duplicate bind
    // to the earliest one.
    nodeIndex.emplace(node.name, me);
    for (unsigned i = 0; i < n->mNumMeshes; ++i) meshAt[n->mMeshes[i]].push_back(me);
    for (unsigned i = 0; i < n->mNumChildren; ++i) nodes(n->mChildren[i], me);
  }
  // The nodes that use each mesh, by mesh index. A mesh hung under two nodes becomes two parts,
  // each with its own Mesh.
  std::unordered_map<unsigned, std::vector<int>> meshAt;

  // Adds one part for mesh `am` at `node`. On failure it sets `err`, adds nothing and returns
  // false.
  bool part(const aiMesh& am, int node) {
    auto mesh = std::make_shared<Mesh>();
    const unsigned n = am.mNumVertices;
    mesh->positions.reserve(n);
    for (unsigned i = 0; i < n; ++i) mesh->positions.push_back(mirror(am.mVertices[i]));
    if (am.mNormals)
      for (unsigned i = 0; i < n; ++i) mesh->normals.push_back(glm::normalize(mirror(am.mNormals[i])));
    for (int set = 0; set < 2; ++set) {
      if (!am.HasTextureCoords(static_cast<unsigned>(set))) continue;
      auto& uv = set == 0 ? mesh->uvs : mesh->uvs2;
      // assimp already counts v from the bottom row, as the engine's pictures do.
      for (unsigned i = 0; i < n; ++i) uv.emplace_back(am.mTextureCoords[set][i].x, am.mTextureCoords[set][i].y);
    }
    // Both sets end up with one entry per vertex: the first falls back to zeros, the second to a
    // copy of the first.
    if (mesh->uvs.empty()) mesh->uvs.assign(n, Vec2(0.0f));
    if (mesh->uvs2.empty()) mesh->uvs2 = mesh->uvs;
    for (unsigned f = 0; f < am.mNumFaces; ++f) {
      const aiFace& face = am.mFaces[f];
      if (face.mNumIndices != 3) continue;
      // The mirror turns the winding round: put it back.
      mesh->indices.insert(mesh->indices.end(), {face.mIndices[0], face.mIndices[2], face.mIndices[1]});
    }
    if (am.mTangents && am.mBitangents && !mesh->normals.empty()) {
      for (unsigned i = 0; i < n; ++i) {
        Vec3 t = mirror(am.mTangents[i]), b = mirror(am.mBitangents[i]);
        float len = glm::length(t);
        // A tangent too short to normalize would give NaN, so the X axis stands in for it.
        t = len > 1e-9f ? t / len : Vec3(1, 0, 0);
        // The sign tells which way the bitangent runs. With normal (0, 0, 1) and tangent (1, 0, 0)
        // the cross product is (0, 1, 0): a bitangent of (0, 1, 0) gives 1, and (0, -1, 0) gives
        // -1. It is taken after mirroring, so it fits the engine's space.
        mesh->tangents.emplace_back(t, glm::dot(glm::cross(mesh->normals[i], t), b) < 0.0f ? -1.0f : 1.0f);
      }
    } else if (!mesh->normals.empty()) {
      mesh->computeTangents();
    }
    ModelPart p;
    p.material = static_cast<int>(am.mMaterialIndex);
    p.node = node;
    if (am.HasBones()) {
      if (am.mNumBones > kMaxJoints) {
        err = name + ": part \"" + am.mName.C_Str() + "\" has " + std::to_string(am.mNumBones) + " joints (at most " +
              std::to_string(kMaxJoints) + ")";
        return false;
      }
      mesh->joints.assign(n, {0, 0, 0, 0});
      mesh->weights.assign(n, Vec4(0.0f));
      // How many of its four joint slots each vertex has filled.
      std::vector<int> used(n, 0);
      for (unsigned b = 0; b < am.mNumBones; ++b) {
        const aiBone& bone = *am.mBones[b];
        auto it = nodeIndex.find(bone.mName.C_Str());
        if (it == nodeIndex.end()) {
          err = name + ": joint \"" + bone.mName.C_Str() + "\" is not a node of the model";
          return false;
        }
        // Every bone adds exactly one joint, even one without weights, so the bone number `b`
        // stored in the vertices is also the index into p.joints.
        p.joints.push_back(ModelJoint{it->second, mirror(bone.mOffsetMatrix)});
        for (unsigned w = 0; w < bone.mNumWeights; ++w) {
          const aiVertexWeight& vw = bone.mWeights[w];
          // Guards the arrays: a weight for a vertex that does not exist, or a fifth one for the
          // same vertex, is dropped.
          if (vw.mVertexId >= n || used[vw.mVertexId] >= 4) continue;
          int k = used[vw.mVertexId]++;
          mesh->joints[vw.mVertexId][static_cast<size_t>(k)] = static_cast<uint16_t>(b);
          mesh->weights[vw.mVertexId][k] = vw.mWeight;
        }
      }
      for (Vec4& w : mesh->weights) {
        float sum = w.x + w.y + w.z + w.w;
        // Weights are scaled to add up to 1: 0.5 and 0.3 become 0.625 and 0.375. A vertex with no
        // weight follows the joint in its first slot, which is joint 0 if none was stored.
        w = sum > 1e-6f ? w / sum : Vec4(1, 0, 0, 0);
      }
    }
    p.mesh = mesh;
    model.parts.push_back(std::move(p));
    return true;
  }

  void clip(const aiAnimation& a) {
    ModelClip c;
    c.name = a.mName.C_Str();
    // Exporters may name a clip "Armature|walk": the clip is "walk".
    if (size_t bar = c.name.rfind('|'); bar != std::string::npos) c.name = c.name.substr(bar + 1);
    // assimp reports 0 when the file gives no tick rate; 25 is then assumed, so 50 ticks last 2
    // seconds. Key times are divided by the same rate to stay in step with the duration.
    const double tps = a.mTicksPerSecond > 0.0 ? a.mTicksPerSecond : 25.0;
    c.duration = static_cast<float>(a.mDuration / tps);
    for (unsigned i = 0; i < a.mNumChannels; ++i) {
      const aiNodeAnim& ch = *a.mChannels[i];
      auto it = nodeIndex.find(ch.mNodeName.C_Str());
      // A channel for a node the model lacks is left out; the rest of the clip still plays.
      if (it == nodeIndex.end()) continue;
      ModelChannel mc;
      mc.node = it->second;
      // Position, rotation and scale each keep their own key times, since their key counts may
      // differ.
      for (unsigned k = 0; k < ch.mNumPositionKeys; ++k) {
        mc.posTimes.push_back(static_cast<float>(ch.mPositionKeys[k].mTime / tps));
        mc.positions.push_back(mirror(ch.mPositionKeys[k].mValue));
      }
      for (unsigned k = 0; k < ch.mNumRotationKeys; ++k) {
        mc.rotTimes.push_back(static_cast<float>(ch.mRotationKeys[k].mTime / tps));
        mc.rotations.push_back(mirror(ch.mRotationKeys[k].mValue));
      }
      for (unsigned k = 0; k < ch.mNumScalingKeys; ++k) {
        mc.scaleTimes.push_back(static_cast<float>(ch.mScalingKeys[k].mTime / tps));
        const aiVector3D& s = ch.mScalingKeys[k].mValue;
        mc.scales.emplace_back(s.x, s.y, s.z);
      }
      c.channels.push_back(std::move(mc));
    }
    model.clips.push_back(std::move(c));
  }
};

}  // namespace

// Opening the file first tells a missing file from one that assimp cannot read.
std::shared_ptr<const Model> ModelLoader::load(const std::string& file, const std::string& name, std::string& err,
                                               ModelImages* shared) {
  if (!std::ifstream(file).good()) {
    err = name + ": cannot open file";
    return nullptr;
  }
  // The importer owns the scene and frees it on return, so all that the Model needs is copied out
  // before then.
  Assimp::Importer imp;
  // Points and lines are dropped; skinned meshes keep their own space.
  imp.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  const aiScene* scene = imp.ReadFile(file, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenNormals |
                                               aiProcess_CalcTangentSpace | aiProcess_LimitBoneWeights |
                                               aiProcess_SortByPType | aiProcess_ValidateDataStructure);
  const std::string ext = std::filesystem::path(file).extension().string();
  // assimp reads many other formats; the extension keeps those out even when they parse.
  if (!scene || !scene->mRootNode || (ext != ".glb" && ext != ".gltf")) {
    std::string why = scene ? "" : imp.GetErrorString();
    err = name + ": not a glTF model" + (why.empty() ? std::string() : " (" + why + ")");
    return nullptr;
  }
  auto model = std::make_shared<Model>();
  model->path = name;
  Loader l{scene, std::filesystem::path(file).parent_path().string(), name, *model, {}, shared, {}, {}};
  l.nodes(scene->mRootNode, -1);
  for (unsigned i = 0; i < scene->mNumMaterials; ++i) model->materials.push_back(l.material(*scene->mMaterials[i]));
  // At least one material must exist, because ModelRenderer::prepare() falls back to material 0.
  if (model->materials.empty()) model->materials.emplace_back();
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
    // A mesh that no node uses has an empty list here and yields no part.
    for (int node : l.meshAt[i])
      if (!l.part(*scene->mMeshes[i], node)) break;
    if (!l.err.empty()) break;
  }
  for (unsigned i = 0; l.err.empty() && i < scene->mNumAnimations; ++i) l.clip(*scene->mAnimations[i]);
  if (!l.err.empty()) {
    err = l.err;
    return nullptr;
  }
  if (model->parts.empty()) {
    err = name + ": the model has no triangles";
    return nullptr;
  }
  // Bounds at rest, with every part where its node (or its skin) puts it.
  std::vector<Mat4> rest(model->nodes.size());
  // Clip -1 is the rest pose; `rest` must already hold one matrix per node.
  model->pose(-1, 0.0f, rest);
  std::vector<Mat4> joints;
  bool first = true;
  for (const ModelPart& p : model->parts) {
    model->maxJoints = std::max(model->maxJoints, p.joints.size());
    joints.resize(p.joints.size());
    Model::skin(p, rest, joints.data());
    const Mesh& m = *p.mesh;
    for (size_t v = 0; v < m.positions.size(); ++v) {
      Mat4 t = rest[static_cast<size_t>(p.node)];
      if (p.skinned()) {
        t = Mat4(0.0f);
        // The four joint matrices are blended by weight, starting from a zero matrix, so the box
        // fits the skinned shape and not the raw vertices.
        for (int k = 0; k < 4; ++k) t += joints[m.joints[v][static_cast<size_t>(k)]] * m.weights[v][k];
      }
      Vec3 w = Vec3(t * Vec4(m.positions[v], 1.0f));
      // The first vertex sets both corners; otherwise the box would also take in whatever the
      // bounds held before.
      if (first) model->bounds.min = model->bounds.max = w;
      model->bounds.min = glm::min(model->bounds.min, w);
      model->bounds.max = glm::max(model->bounds.max, w);
      first = false;
    }
  }
  return model;
}

}  // namespace zirna
