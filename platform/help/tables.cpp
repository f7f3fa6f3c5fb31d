// The registered help tables and subtables.  The program hands them over
// once at start-up; instances look them up by id whenever a help request
// comes, so a table registered later is used from then on.
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "help/help_internal.h"
#include "pmvx/help.h"

namespace pmvx::help {
namespace {

// Guards both maps below. The lookups copy their results out under it, so no reference into a map
// leaves this code.
std::mutex g_tables_mutex;
// Never deleted, so lookups during exit still find a live map.
std::map<ULONG, std::vector<HELPTABLE>>& tables() {
  static auto* m = new std::map<ULONG, std::vector<HELPTABLE>>;
  return *m;
}
std::map<ULONG, std::vector<HELPSUBITEM>>& subtables() {
  static auto* m = new std::map<ULONG, std::vector<HELPSUBITEM>>;
  return *m;
}

}  // namespace

bool table_exists(ULONG idTable) {
  std::lock_guard<std::mutex> lock(g_tables_mutex);
  return tables().count(idTable) != 0;
}

// The first entry for the window id wins. It is copied to the caller because a later registration
// may replace the vector it came from.
bool find_table_entry(ULONG idTable, USHORT idWindow, HELPTABLE* entry) {
  std::lock_guard<std::mutex> lock(g_tables_mutex);
  auto it = tables().find(idTable);
  if (it == tables().end()) return false;
  for (const HELPTABLE& e : it->second)
    if (e.idAppWindow == idWindow) {
      *entry = e;
      return true;
    }
  return false;
}

// False means that the item is not listed, and help_request then asks the window itself. An
// unknown subtable gives the same answer.
bool find_subtable_panel(ULONG idSubTable, USHORT idItem, USHORT* idPanel) {
  std::lock_guard<std::mutex> lock(g_tables_mutex);
  auto it = subtables().find(idSubTable);
  if (it == subtables().end()) return false;
  for (const HELPSUBITEM& s : it->second)
    if (s.idItem == idItem) {
      *idPanel = s.idPanel;
      return true;
    }
  return false;
}

}  // namespace pmvx::help

using namespace pmvx::help;

void WinSetHelpTableResources(const HELPTABLERESOURCE* ptables, ULONG ctables,
                              const HELPSUBTABLERESOURCE* psubtables, ULONG csubtables) {
  // One lock spans both arrays, so no lookup runs between a new table and the subtables registered
  // with it.
  std::lock_guard<std::mutex> lock(g_tables_mutex);
  for (ULONG i = 0; ptables && i < ctables; ++i) {
    const HELPTABLERESOURCE& t = ptables[i];
    // Registering an id again replaces its entries and leaves other ids alone. A null pointer
    // still registers the id with an empty table, so table_exists reports it.
    if (t.pEntries) tables()[t.id].assign(t.pEntries, t.pEntries + t.cEntries);
    else tables()[t.id].clear();
  }
  for (ULONG i = 0; psubtables && i < csubtables; ++i) {
    const HELPSUBTABLERESOURCE& s = psubtables[i];
    if (s.pItems) subtables()[s.id].assign(s.pItems, s.pItems + s.cItems);
    else subtables()[s.id].clear();
  }
}

// Returns the number of entries in the table, not the number written: with 5 entries and cMax 2,
// two are copied and 5 is returned. A null array just asks for the count. Zero can mean an unknown
// id or an empty table.
ULONG PmvxQueryHelpTable(ULONG idTable, PHELPTABLE pentries, ULONG cMax) {
  std::lock_guard<std::mutex> lock(g_tables_mutex);
  auto it = tables().find(idTable);
  if (it == tables().end()) return 0;
  for (ULONG i = 0; pentries && i < cMax && i < it->second.size(); ++i) pentries[i] = it->second[i];
  return (ULONG)it->second.size();
}

ULONG PmvxQueryHelpSubTable(ULONG idSubTable, PHELPSUBITEM pitems, ULONG cMax) {
  std::lock_guard<std::mutex> lock(g_tables_mutex);
  auto it = subtables().find(idSubTable);
  if (it == subtables().end()) return 0;
  for (ULONG i = 0; pitems && i < cMax && i < it->second.size(); ++i) pitems[i] = it->second[i];
  return (ULONG)it->second.size();
}

// The ids are in ascending order, as the maps are sorted by key. The return value is the full
// count, even when cMax cuts the list short.
ULONG PmvxQueryHelpTableIds(BOOL fSubTables, PULONG pids, ULONG cMax) {
  std::lock_guard<std::mutex> lock(g_tables_mutex);
  std::vector<ULONG> ids;
  if (fSubTables)
    for (const auto& kv : subtables()) ids.push_back(kv.first);
  else
    for (const auto& kv : tables()) ids.push_back(kv.first);
  for (ULONG i = 0; pids && i < cMax && i < ids.size(); ++i) pids[i] = ids[i];
  return (ULONG)ids.size();
}
