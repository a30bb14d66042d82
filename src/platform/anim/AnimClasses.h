#pragma once
// Registers the animation module's components (Animator, Animation). The
// world also needs an AnimSystem: world.addSystem(std::make_unique<AnimSystem>(world)).
namespace zirna {
class ClassRegistry;
void registerAnimClasses(ClassRegistry& r);
}  // namespace zirna
