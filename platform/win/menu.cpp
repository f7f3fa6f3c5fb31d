// Menus: the model of a menu window (its items, each with a style, attributes,
// a text and maybe a submenu window), the menu messages with their search of
// submenus, menu templates registered as resources, and the choice of an item,
// which posts WM_COMMAND (or WM_SYSCOMMAND, WM_HELP) to the menu's owner.
#include <cstring>
#include <map>

#include "pmvx/view.h"
#include "win/internal.h"
#include "win/models.h"

namespace pmvx::win {
namespace {

// One entry of a menu. The submenu is a menu window with a model of its own, linked by handle
// only; its items are not stored here.
struct MenuItem {
  USHORT id = 0;
  USHORT style = MIS_TEXT;
  USHORT attr = 0;
  std::string text;
  HWND submenu = NULLHANDLE;
  ULONG item = 0;
};

// The place in the vector is the item's position. A pointer to an item holds only while the
// registry mutex is held and nothing is inserted or erased.
struct MenuModel : Model {
  std::vector<MenuItem> items;
};

// Guards the registered templates and their texts. It is separate from the registry mutex and is
// released before load_menu creates windows.
std::mutex g_menu_res_mutex;
std::map<ULONG, std::vector<MENUITEMDEF>>& menu_resources() {
  // Allocated once and never freed, so the map remains usable while other static objects are
  // destroyed at exit.
  static auto* m = new std::map<ULONG, std::vector<MENUITEMDEF>>;
  return *m;
}
// Texts of registered templates are copied, so the caller's data may go.
std::vector<std::unique_ptr<std::string>>& menu_texts() {
  // Each string has its own allocation because templates keep its c_str(): a short text may lie
  // inside the string object, which would move when the vector grows. Entries are never dropped,
  // so a template copy in use keeps valid texts even after its id is registered again.
  static auto* v = new std::vector<std::unique_ptr<std::string>>;
  return *v;
}

MenuModel* menu_locked(HWND hwnd) { return model_locked<MenuModel>(hwnd); }

// Finds an item by id, in this menu or (when deep) its submenus; the menu
// window holding it goes to *owner.  Caller holds the registry mutex.
MenuItem* find_item_locked(HWND hwnd, USHORT id, bool deep, HWND* holder, int depth = 0) {
  // The whole of this menu is checked before any submenu, so an id used on both levels finds the
  // nearer item. The depth limit ends the search should submenu handles, which programs can set
  // freely, form a ring.
  MenuModel* m = menu_locked(hwnd);
  if (!m || depth > 16) return nullptr;
  for (MenuItem& it : m->items) {
    // Separators are passed over, so one that shares its id with a real item does not hide it.
    if (it.id == id && !(it.style & MIS_SEPARATOR)) {
      if (holder) *holder = hwnd;
      return &it;
    }
  }
  if (!deep) return nullptr;
  for (MenuItem& it : m->items)
    if (it.submenu)
      if (MenuItem* found = find_item_locked(it.submenu, id, true, holder, depth + 1)) return found;
  return nullptr;
}

// Whether an item cannot be chosen: it is disabled, or it hangs in a submenu
// whose own item is.  -1 when the menu (and its submenus) has no such item.
// Caller holds the registry mutex.
int item_disabled_locked(HWND hwnd, USHORT id, int depth = 0) {
  // Searches in the same order as find_item_locked, so both settle on the same item when an id
  // occurs twice.
  MenuModel* m = menu_locked(hwnd);
  if (!m || depth > 16) return -1;
  for (const MenuItem& it : m->items)
    if (it.id == id && !(it.style & MIS_SEPARATOR)) return (it.attr & MIA_DISABLED) ? 1 : 0;
  for (const MenuItem& it : m->items)
    if (it.submenu) {
      int d = item_disabled_locked(it.submenu, id, depth + 1);
      // Every level on the way back up adds its own state: an enabled item (0) below a disabled
      // submenu item yields 1. A result of -1 means the id is not in that branch, and the next
      // submenu is tried.
      if (d >= 0) return (d || (it.attr & MIA_DISABLED)) ? 1 : 0;
    }
  return -1;
}

void fill_menuitem(const MenuItem& it, SHORT pos, PMENUITEM pmi) {
  pmi->iPosition = pos;
  pmi->afStyle = it.style;
  pmi->afAttribute = it.attr;
  pmi->id = it.id;
  pmi->hwndSubMenu = it.submenu;
  pmi->hItem = it.item;
}

// Copies the item and its text into the model and returns the position it got. Ids are not checked
// for duplicates; searches find the first match.
MRESULT insert_item(HWND hwnd, const MENUITEM* pmi, PCSZ text) {
  if (!pmi) return MRFROMSHORT(MIT_ERROR);
  SHORT index;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    MenuModel* m = menu_locked(hwnd);
    if (!m) return MRFROMSHORT(MIT_ERROR);
    MenuItem it;
    it.id = pmi->id;
    it.style = pmi->afStyle;
    it.attr = pmi->afAttribute;
    it.submenu = pmi->hwndSubMenu;
    it.item = pmi->hItem;
    if (text) it.text = text;
    // MIT_END, a negative position and one past the end all append: position 7 in a menu of three
    // items becomes index 3.
    size_t at = pmi->iPosition == MIT_END || pmi->iPosition < 0 || (size_t)pmi->iPosition > m->items.size()
                    ? m->items.size()
                    : (size_t)pmi->iPosition;
    m->items.insert(m->items.begin() + (long)at, it);
    index = (SHORT)at;
  }
  view_window_changed(hwnd, PMVX_CHANGED_MENU);
  return MRFROMSHORT(index);
}

// The low word of mp1 is the id and the high word says whether to search submenus; mp2 carries the
// mask low and the new bits high.
MRESULT set_item_attr(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  HWND holder = NULLHANDLE;
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    MenuItem* it = find_item_locked(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &holder);
    if (!it) return MRFROMLONG(FALSE);
    USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
    // Only bits in the mask change. Attributes 5 with mask 4 and data 0 become 1; data bits
    // outside the mask are ignored.
    USHORT attr = (USHORT)((it->attr & ~mask) | (data & mask));
    changed = attr != it->attr;
    it->attr = attr;
  }
  // The view is told of the menu that holds the item, which may be a submenu of hwnd, and only if
  // a bit really changed.
  if (changed) view_window_changed(holder, PMVX_CHANGED_MENU);
  return MRFROMLONG(TRUE);
}

MRESULT set_item_text(HWND hwnd, USHORT id, PCSZ text) {
  HWND holder = NULLHANDLE;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    MenuItem* it = find_item_locked(hwnd, id, true, &holder);
    if (!it) return MRFROMLONG(FALSE);
    it->text = text ? text : "";
  }
  view_window_changed(holder, PMVX_CHANGED_MENU);
  return MRFROMLONG(TRUE);
}

// With no buffer or a size of 0 the full text length is returned, which is how
// MM_QUERYITEMTEXTLENGTH is served. A missing item and an empty text both give 0.
MRESULT query_item_text(HWND hwnd, USHORT id, USHORT cchMax, PSZ buf) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  MenuItem* it = find_item_locked(hwnd, id, true, nullptr);
  if (!it) return MRFROMSHORT(0);
  if (buf && cchMax > 0) {
    size_t n = copy_text_cut(it->text, buf, cchMax);
    return MRFROMSHORT(n);
  }
  return MRFROMSHORT(it->text.size());
}

// Chooses an item as a click would: nothing for a disabled item, an item of
// a disabled submenu, or a submenu; otherwise the command goes to the owner
// of the top menu.
MRESULT select_item(HWND hwnd, USHORT id, bool deep) {
  USHORT style = 0;
  HWND top = hwnd;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    MenuItem* it = find_item_locked(hwnd, id, deep, nullptr);
    // This sees the item's own state only; disabled submenu items above it are checked once the
    // top menu is known.
    if (!it || (it->attr & MIA_DISABLED) || it->submenu) return MRFROMLONG(FALSE);
    style = it->style;
    // Submenus are children of the menu they hang from.
    for (int d = 0; d < 16; ++d) {
      Window* w = find_window_locked(top);
      Window* p = w ? find_window_locked(w->parent) : nullptr;
      if (!p || p->kind != KIND_MENU) break;
      top = p->hwnd;
    }
    // Asking from the top menu takes in every submenu item on the path, even when the message was
    // sent to a submenu directly. A result of -1 does not block the choice.
    if (item_disabled_locked(top, id) == 1) return MRFROMLONG(FALSE);
  }
  HWND owner = WinQueryWindow(top, QW_OWNER);
  if (!owner) return MRFROMLONG(FALSE);
  // MIS_SYSCOMMAND takes precedence if an item carries both styles.
  ULONG msg = (style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : (style & MIS_HELP) ? WM_HELP : WM_COMMAND;
  // Posted, not sent: the owner handles the command from its queue after this call has returned.
  WinPostMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, TRUE));
  return MRFROMLONG(TRUE);
}

// Serves MM_DELETEITEM and MM_REMOVEITEM; only the first destroys the submenu window, the second
// leaves it to the caller. The reply counts the items left in the menu that held the item.
MRESULT delete_item(HWND hwnd, USHORT id, bool deep, bool destroy_submenu) {
  HWND holder = NULLHANDLE, sub = NULLHANDLE;
  size_t left = 0;
  {
    std::lock_guard<std::mutex> lock(registry_mutex());
    MenuItem* it = find_item_locked(hwnd, id, deep, &holder);
    if (!it) return MRFROMSHORT(0);
    MenuModel* m = menu_locked(holder);
    // Has to be read before the erase, after which the item pointer is no longer valid.
    sub = it->submenu;
    // The difference of pointers is the item's index, which works only against the vector of the
    // holding menu, not that of hwnd.
    m->items.erase(m->items.begin() + (it - m->items.data()));
    left = m->items.size();
  }
  // Done without the lock, because destroying a window runs window procedures and looks windows up
  // in the registry.
  if (sub && destroy_submenu) WinDestroyWindow(sub);
  view_window_changed(holder, PMVX_CHANGED_MENU);
  return MRFROMSHORT(left);
}

MRESULT query_item(HWND hwnd, MPARAM mp1, PMENUITEM pmi) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  HWND holder = NULLHANDLE;
  MenuItem* it = find_item_locked(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &holder);
  if (!it || !pmi) return MRFROMLONG(FALSE);
  MenuModel* m = menu_locked(holder);
  // The position is counted within the menu that holds the item, also when the search went into
  // submenus.
  fill_menuitem(*it, (SHORT)(it - m->items.data()), pmi);
  return MRFROMLONG(TRUE);
}

MRESULT EXPENTRY menu_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      // The model must exist before the first item arrives; until then MM_INSERTITEM answers
      // MIT_ERROR.
      if (Window* w = find_window_locked(hwnd)) w->model = std::make_shared<MenuModel>();
      return nullptr;
    }
    case MM_INSERTITEM:
      return insert_item(hwnd, static_cast<const MENUITEM*>(mp1), static_cast<PCSZ>(mp2));
    case MM_DELETEITEM:
    case MM_REMOVEITEM:
      return delete_item(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, msg == MM_DELETEITEM);
    case MM_QUERYITEM:
      return query_item(hwnd, mp1, static_cast<PMENUITEM>(mp2));
    case MM_SETITEM: {
      auto* pmi = static_cast<const MENUITEM*>(mp2);
      if (!pmi) return MRFROMLONG(FALSE);
      {
        std::lock_guard<std::mutex> lock(registry_mutex());
        MenuItem* it = find_item_locked(hwnd, pmi->id, SHORT2FROMMP(mp1) != 0, nullptr);
        if (!it) return MRFROMLONG(FALSE);
        // The id in the structure selects the item. Its text and position stay as they are;
        // MM_SETITEMTEXT changes the text.
        it->style = pmi->afStyle;
        it->attr = pmi->afAttribute;
        it->submenu = pmi->hwndSubMenu;
        it->item = pmi->hItem;
      }
      view_window_changed(hwnd, PMVX_CHANGED_MENU);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMCOUNT: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      MenuModel* m = menu_locked(hwnd);
      return MRFROMSHORT(m ? m->items.size() : 0);
    }
    case MM_ITEMIDFROMPOSITION: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      MenuModel* m = menu_locked(hwnd);
      SHORT pos = (SHORT)SHORT1FROMMP(mp1);
      if (!m || pos < 0 || (size_t)pos >= m->items.size()) return MRFROMSHORT(MID_ERROR);
      return MRFROMSHORT(m->items[(size_t)pos].id);
    }
    case MM_ITEMPOSITIONFROMID: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      HWND holder = NULLHANDLE;
      MenuItem* it = find_item_locked(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &holder);
      if (!it) return MRFROMSHORT(MIT_NONE);
      // The holder's model cannot be null here: the search has just found the item in it under the
      // same lock.
      return MRFROMSHORT(it - menu_locked(holder)->items.data());
    }
    case MM_SETITEMATTR:
      return set_item_attr(hwnd, mp1, mp2);
    case MM_QUERYITEMATTR: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      MenuItem* it = find_item_locked(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, nullptr);
      return MRFROMSHORT(it ? (it->attr & SHORT1FROMMP(mp2)) : 0);
    }
    case MM_ISITEMVALID: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      MenuItem* it = find_item_locked(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, nullptr);
      return MRFROMLONG(it && !(it->attr & MIA_DISABLED));
    }
    case MM_SETITEMTEXT:
      return set_item_text(hwnd, SHORT1FROMMP(mp1), static_cast<PCSZ>(mp2));
    case MM_QUERYITEMTEXT:
      return query_item_text(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), static_cast<PSZ>(mp2));
    case MM_QUERYITEMTEXTLENGTH:
      return query_item_text(hwnd, SHORT1FROMMP(mp1), 0, nullptr);
    case MM_SELECTITEM:
      return select_item(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    case MM_STARTMENUMODE:
      // The view opens the menu for the keyboard.
      view_window_changed(hwnd, PMVX_CHANGED_MENUMODE);
      return MRFROMLONG(TRUE);
    case MM_SETITEMHANDLE: {
      std::lock_guard<std::mutex> lock(registry_mutex());
      MenuItem* it = find_item_locked(hwnd, SHORT1FROMMP(mp1), true, nullptr);
      if (!it) return MRFROMLONG(FALSE);
      it->item = LONGFROMMP(mp2);
      return MRFROMLONG(TRUE);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Fills menu hwnd from defs[i..] at the given level; returns the index after.
size_t fill_from_template(HWND hwnd, const std::vector<MENUITEMDEF>& defs, size_t i, USHORT level) {
  // Levels describe the tree: for 0, 1, 1, 0 the first entry gets a submenu, the recursion takes
  // the two entries of level 1 and returns index 3, and the loop goes on with the last entry. A
  // lower level ends this menu and hands control back to its parent's loop.
  while (i < defs.size() && defs[i].usLevel >= level) {
    const MENUITEMDEF& d = defs[i];
    if (d.usLevel > level) {
      // Deeper items without an item above them at this level: skip them.
      ++i;
      continue;
    }
    MENUITEM mi{};
    mi.iPosition = MIT_END;
    // An entry without a style is a text item if it has a text, otherwise a separator.
    mi.afStyle = d.afStyle ? d.afStyle : (d.pszText ? MIS_TEXT : MIS_SEPARATOR);
    mi.afAttribute = d.afAttribute;
    mi.id = d.id;
    mi.hItem = d.idBitmap;
    ++i;
    if (i < defs.size() && defs[i].usLevel > level) {
      // The new menu has hwnd as its parent, the link select_item follows upwards to find the top
      // menu and its owner.
      HWND sub = WinCreateWindow(hwnd, WC_MENU, "", 0, 0, 0, 0, 0, hwnd, HWND_BOTTOM, d.id, nullptr, nullptr);
      i = fill_from_template(sub, defs, i, (USHORT)(level + 1));
      mi.hwndSubMenu = sub;
      mi.afStyle |= MIS_SUBMENU;
    }
    // Sent after the submenu is filled, so the item goes in complete with its handle. The
    // const_cast only fits the parameter type; insert_item reads the text and copies it.
    WinSendMsg(hwnd, MM_INSERTITEM, &mi, const_cast<char*>(d.pszText ? d.pszText : ""));
  }
  return i;
}

}  // namespace

PFNWP menu_class_proc() { return menu_proc; }

// Copies at most cMax items but returns the full count, so a caller can ask with a null array
// first and then size it. The caller holds the registry mutex.
ULONG menu_model_items_locked(HWND hwnd, PPMVXMENUITEM pitems, ULONG cMax) {
  MenuModel* m = menu_locked(hwnd);
  if (!m) return 0;
  for (size_t i = 0; i < m->items.size() && i < cMax && pitems; ++i) {
    const MenuItem& it = m->items[i];
    pitems[i].id = it.id;
    pitems[i].afStyle = it.style;
    pitems[i].afAttribute = it.attr;
    pitems[i].hwndSubMenu = it.submenu;
    pitems[i].hItem = it.item;
    copy_text_cut(it.text, pitems[i].szText, sizeof pitems[i].szText);
  }
  return (ULONG)m->items.size();
}

bool menu_item_disabled(HWND hwndMenu, USHORT id) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  // An id the menu does not have (-1) counts as not disabled.
  return item_disabled_locked(hwndMenu, id) == 1;
}

HWND load_menu(HWND hwndOwner, HWND hwndParent, ULONG idMenu, ULONG idWindow) {
  std::vector<MENUITEMDEF> defs;
  {
    std::lock_guard<std::mutex> lock(g_menu_res_mutex);
    auto it = menu_resources().find(idMenu);
    if (it == menu_resources().end()) {
      fail(PMERR_RESOURCE_NOT_FOUND, "The menu resource does not exist.");
      return NULLHANDLE;
    }
    // Working on a copy lets the lock go before windows are created, which runs window procedures
    // that may register or load menus themselves. The texts it points to stay alive in menu_texts.
    defs = it->second;
  }
  // A frame's menu bar is shown with the frame; other menus pop up.
  ULONG style = idWindow == FID_MENU ? WS_VISIBLE : 0;
  HWND hwnd = WinCreateWindow(hwndParent, WC_MENU, "", style, 0, 0, 0, 0, hwndOwner, HWND_TOP, idWindow,
                              nullptr, nullptr);
  if (hwnd) fill_from_template(hwnd, defs, 0, 0);
  return hwnd;
}

}  // namespace pmvx::win

using namespace pmvx::win;

void WinSetMenuResources(const MENURESOURCE* pmenus, ULONG cmenus) {
  std::lock_guard<std::mutex> lock(g_menu_res_mutex);
  for (ULONG i = 0; pmenus && i < cmenus; ++i) {
    // The entries are copied, and the loop below replaces each text pointer by one to an owned
    // copy.
    std::vector<MENUITEMDEF> defs(pmenus[i].pItems, pmenus[i].pItems + pmenus[i].cItems);
    for (MENUITEMDEF& d : defs) {
      // A null text is kept, because fill_from_template uses it to recognise separators.
      if (!d.pszText) continue;
      menu_texts().push_back(std::make_unique<std::string>(d.pszText));
      d.pszText = menu_texts().back()->c_str();
    }
    // Registering an id again replaces its template; menus already built from the old one do not
    // change.
    menu_resources()[pmenus[i].id] = std::move(defs);
  }
}

HWND WinLoadMenu(HWND hwndFrame, HMODULE, ULONG idMenu) {
  // The frame is both parent and owner, so commands chosen in the menu are posted to it. FID_MENU
  // also makes load_menu create the bar with WS_VISIBLE.
  return load_menu(hwndFrame, hwndFrame, idMenu, FID_MENU);
}

HWND WinCreateMenu(HWND hwndParent, PVOID) {
  return WinCreateWindow(hwndParent, WC_MENU, "", 0, 0, 0, 0, 0, hwndParent, HWND_TOP, FID_MENU, nullptr,
                         nullptr);
}

ULONG PmvxViewQueryMenu(HWND hwndMenu, PPMVXMENUITEM pitems, ULONG cMax) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  return menu_model_items_locked(hwndMenu, pitems, cMax);
}
