// The platform's own window classes: frames and their parts, dialogs and the
// standard controls.  Each control's procedure and model live in its own file.
#include "win/models.h"

namespace pmvx::win {
namespace {

struct StandardClass {
  const char* name;
  PFNWP pfn;
  ULONG style;
  Kind kind;
};

const StandardClass* classes() {
  static const StandardClass list[] = {
      {WC_FRAME, frame_class_proc(), CS_CLIPCHILDREN, KIND_FRAME},
      {WC_TITLEBAR, titlebar_class_proc(), 0, KIND_TITLEBAR},
      {WC_MENU, menu_class_proc(), 0, KIND_MENU},
      {WC_SCROLLBAR, scrollbar_class_proc(), 0, KIND_SCROLLBAR},
      {WC_STATIC, static_class_proc(), 0, KIND_STATIC},
      {WC_BUTTON, button_class_proc(), 0, KIND_BUTTON},
      {WC_ENTRYFIELD, entryfield_class_proc(), 0, KIND_ENTRYFIELD},
      {WC_LISTBOX, listbox_class_proc(), 0, KIND_LISTBOX},
      {WC_COMBOBOX, combobox_class_proc(), 0, KIND_COMBOBOX},
      {WC_SPINBUTTON, spin_class_proc(), 0, KIND_SPINBUTTON},
      {WC_SLIDER, slider_class_proc(), 0, KIND_SLIDER},
      {WC_MLE, mle_class_proc(), 0, KIND_MLE},
      {nullptr, nullptr, 0, KIND_PLAIN},
  };
  return list;
}

}  // namespace

void register_platform_classes() {
  for (const StandardClass* c = classes(); c->name; ++c) register_class_kind(c->name, c->pfn, c->style, 0, c->kind);
}

}  // namespace pmvx::win
