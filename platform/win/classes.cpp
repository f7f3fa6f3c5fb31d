// The platform's own window classes: frames and their parts, dialogs and the
// standard controls.  Each control's procedure and model live in its own file.
#include "win/internal.h"

namespace pmvx::win {
namespace {

struct StandardClass {
  const char* name;
  PFNWP pfn;
  ULONG style;
  Kind kind;
};

const StandardClass kClasses[] = {
    {nullptr, nullptr, 0, KIND_PLAIN},
};

}  // namespace

void register_platform_classes() {
  for (const StandardClass* c = kClasses; c->name; ++c) register_class_kind(c->name, c->pfn, c->style, 0, c->kind);
}

}  // namespace pmvx::win
