// Version-gated tables: global variables, system procedures and system
// tables, each with the first target version that has it.
#include <cstddef>
#include <cstdint>

#include "analysis_runtime.h"
#include "analyzer_internal.h"
#include "global_var.h"

namespace {

struct version3 {
  int v[3];
};

struct table_row {
  st_String_const name;
  version3 version;
};

#define REC(text) {text, nullptr, (int32_t)(sizeof(text) - 1)}
#define V(major, minor, patch) {{major, minor, patch}}
#define NEVER {{VERSION_NEVER_MAJOR, 0, 0}}

// Row i holds the variable whose identifier global_var_lookup gives as i;
// row 0 stands for an unknown name.
const table_row kGlobalVars[] = {
    {REC("*INVALID*"), NEVER},
#define GLOBAL_VAR(name, since) {REC("@@" #name), since},
#include "global_vars.def"
#undef GLOBAL_VAR
};
constexpr table_row kSystemProcedures[] = {
#define SYSTEM_PROCEDURE(name, since) {REC(#name), since},
#include "system_procedures.def"
#undef SYSTEM_PROCEDURE
};
constexpr table_row kSystemTables[] = {
#define SYSTEM_TABLE(name, since) {REC(#name), since},
#include "system_tables.def"
#undef SYSTEM_TABLE
};

#undef REC
#undef V
#undef NEVER

st_String_const kMaster = {"master", nullptr, 6};
st_String_const kSybsystemprocs = {"sybsystemprocs", nullptr, 14};
st_String_const kDbo = {"dbo", nullptr, 3};

inline int32_t I(const ag_word* b, int i) { return ag_int(b[i]); }

bool is_empty(st_String_const* s) { return s == nullptr || s->length <= 0; }

bool target_before(const envn* env, const int version[3]) {
  return ver_less(env->target, version) != 0;
}

bool owner_is_dbo_or_empty(st_String_const* owner) {
  return is_empty(owner) || string_icmp(owner, &kDbo) == 0;
}

// The lengths of a table's names, one bit each (the last bit stands for
// every length from 63 up): a flat name of a length no row has is known
// absent without a look at any row.
template <std::size_t N>
constexpr std::uint64_t length_bits(const table_row (&rows)[N]) {
  std::uint64_t bits = 0;
  for (const table_row& r : rows) bits |= std::uint64_t{1} << (r.name.length < 63 ? r.name.length : 63);
  return bits;
}
constexpr std::uint64_t kSystemProcedureLengths = length_bits(kSystemProcedures);
constexpr std::uint64_t kSystemTableLengths = length_bits(kSystemTables);

// The table's row for this name that the target lacks, or nullptr.
const table_row* unsupported_row(const envn* env, const table_row* rows, int count,
                                 std::uint64_t lengths, st_String_const* name) {
  if (name == nullptr) return nullptr;
  // A flat name of another length cannot match: spares the comparison for
  // most rows.
  const int length = name->right != nullptr ? -1 : name->length > 0 ? name->length : 0;
  if (length >= 0 && (lengths & (std::uint64_t{1} << (length < 63 ? length : 63))) == 0) return nullptr;
  for (int i = 0; i < count; ++i) {
    if ((length < 0 || rows[i].name.length == length) && target_before(env, rows[i].version.v) &&
        string_icmp(const_cast<st_String_const*>(&rows[i].name), name) == 0)
      return &rows[i];
  }
  return nullptr;
}

// A system table that the target lacks: the owner empty or "dbo", the
// object one of the table's rows (the database part is not looked at).
bool system_table_unsupported(const envn* env, st_String_const* owner, st_String_const* object) {
  return owner_is_dbo_or_empty(owner) &&
         unsupported_row(env, kSystemTables, analyzer_table_size(2), kSystemTableLengths, object) != nullptr;
}

}  // namespace

int analyzer_table_size(int table) {
  switch (table) {
    case 0: return (int)(sizeof kGlobalVars / sizeof kGlobalVars[0]);
    case 1: return (int)(sizeof kSystemProcedures / sizeof kSystemProcedures[0]);
    case 2: return (int)(sizeof kSystemTables / sizeof kSystemTables[0]);
    default: return 0;
  }
}

extern "C" {

void ver_before(ag_word* b) {
  const envn* env = (const envn*)b[0];
  int version[3] = {I(b, 1), I(b, 2), I(b, 3)};
  b[4] = target_before(env, version) ? 1 : 0;
}

void global_var_unsupported(ag_word* b) {
  const envn* env = (const envn*)b[0];
  // The variable's text is read in place: nothing keeps it.
  int length = 0;
  const char* text = lexeme_in_place(I(b, 1), &length);
  st_String_const* name = C_empty_string;
  int32_t unsupported = 0;
  if (length >= 2) {
    const table_row& row = kGlobalVars[global_var_lookup(text + 2, length - 2)];
    if (target_before(env, row.version.v)) {
      name = const_cast<st_String_const*>(&row.name);
      unsupported = 1;
    }
  }
  b[2] = ag_from_ptr(name);
  b[3] = unsupported;
}

void sysproc_unsupported(ag_word* b) {
  const envn* env = (const envn*)b[0];
  const name_rec* r = (const name_rec*)b[1];
  int32_t result = 0;
  bool database_ok = is_empty(r->part[0]) || string_icmp(r->part[0], &kMaster) == 0 ||
                     string_icmp(r->part[0], &kSybsystemprocs) == 0;
  if (database_ok && owner_is_dbo_or_empty(r->part[1]) &&
      unsupported_row(env, kSystemProcedures, analyzer_table_size(1), kSystemProcedureLengths, r->part[2]) != nullptr)
    result = 1;
  b[2] = result;
}

void systable_unsupported(ag_word* b) {
  const envn* env = (const envn*)b[0];
  const name_rec* r = (const name_rec*)b[1];
  if (system_table_unsupported(env, r->part[1], r->part[2])) {
    b[2] = ag_from_ptr(r->part[2]);
    b[3] = 1;
  } else {
    b[2] = ag_from_ptr(C_empty_string);
    b[3] = 0;
  }
}

void systable_unsupported_at(ag_word* b) {
  const envn* env = (const envn*)b[0];
  int32_t owner_lexeme = I(b, 1), object_lexeme = I(b, 2);
  // Leaves on the stack over the text: nothing is made for a table the
  // target has.
  st_String_const owner = *C_empty_string, object = *C_empty_string;
  if (owner_lexeme != NAME_PART_NONE) owner.left = lexeme_in_place(owner_lexeme, &owner.length);
  if (object_lexeme != NAME_PART_NONE) object.left = lexeme_in_place(object_lexeme, &object.length);
  if (system_table_unsupported(env, &owner, &object)) {
    b[3] = ag_from_ptr(name_part_text(object_lexeme));
    b[4] = 1;
  } else {
    b[3] = ag_from_ptr(C_empty_string);
    b[4] = 0;
  }
}

}  // extern "C"
