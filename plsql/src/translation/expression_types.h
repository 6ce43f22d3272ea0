// The value type of each node of an expression's tree, given once and
// asked by every rule that depends on it (rounding, the conversions of
// NVL, NVL2, DECODE and COALESCE, date differences, SQLCODE comparisons)
// instead of each rule guessing from the tokens. A type comes from:
//   - a literal: a number (its digits after the point), a string;
//   - a declaration in scope: a variable, constant or parameter, a
//     variable of the package's head, %TYPE of one of those or of a
//     column, a field of a record variable whose record type is declared
//     in reach, a column of a %ROWTYPE or of a cursor's row, the columns
//     of the tables that the run creates (CREATE TABLE) as a query names
//     them;
//   - a built-in's row of functions.def: its result type, DATE and
//     TIMESTAMP results as its facts say, FIRST_RESULT as its first result;
//   - the operators: || a string, comparisons and logic a boolean,
//     arithmetic a number, a DATE plus or less days a DATE, a DATE less a
//     DATE days, a TIMESTAMP less a TIMESTAMP an INTERVAL.
// What none of these tells is UNKNOWN, and a rule then does what it does
// without a type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expression_tree.h"

struct astNode;
struct astNodeList;
struct astNodeToken;
struct TransformState;

namespace expr {

enum class Type : uint8_t { UNKNOWN, STRING, NUMBER, INTEGER, DATE, TIMESTAMP, INTERVAL, BOOLEAN, LOB };

// A type, with the precision and scale of a number where they are known
// (rewrite_internal.h's kFreeScale for any scale, kUnknownScale where
// nothing tells).
struct ValueType {
  Type type = Type::UNKNOWN;
  int32_t scale = -1;
};

// The digits a number literal has after its point, trailing zeros apart;
// kFreeScale for one with an exponent or a type suffix (2.5E3, 2.5D).
int literalScale(const char* text);

// The type of a declared datatype (its token list).
ValueType typeOfDeclared(const astNodeList* type);

// The types of a tree's nodes. A node is typed at the first question and
// kept; a question past kDeepest nested levels is left UNKNOWN, so that a
// deep expression costs no more than its size.
class Types {
 public:
  // `scope` is where the declarations in reach are looked up; `state`, the
  // run's (its functions hide the built-ins of their names); both may be
  // null, for literals and operators alone.
  Types(const Tree& tree, astNode* scope, const TransformState* state);
  ValueType operator[](int node) const;
  Type of(int node) const { return (*this)[node].type; }
  bool isNumber(int node) const {
    Type type = of(node);
    return type == Type::NUMBER || type == Type::INTEGER;
  }
  // The node a GROUP of one element or an ITEMS of one expression holds,
  // through any number of them: the value they stand for.
  int value(int node) const;

  static constexpr int kDeepest = 200;

 private:
  ValueType compute(int node, int depth) const;
  ValueType at(int node, int depth) const;
  ValueType ofName(int node) const;
  ValueType ofQualified(const char* text, int anchors) const;
  // The type of the built-in value the token at `at` names, if any.
  ValueType ofBuiltin(uint32_t at) const;
  ValueType ofDeclared(const astNodeList* type, int anchors) const;
  ValueType ofCall(int node, int depth) const;
  bool hiddenByRun(const astNodeToken* name) const;
  ValueType ofBinary(int node, int depth) const;

  const Tree& tree_;
  astNode* scope_;
  const TransformState* state_;
  // The types given so far: a few by node in a list, most questions
  // asking few nodes of a large tree; by index once they are many.
  struct Entry {
    ValueType type;
    bool known = false;
  };
  static constexpr size_t kFewNodes = 32;
  const ValueType* kept(int node) const;
  void keep(int node, const ValueType& type) const;
  mutable std::vector<std::pair<int, ValueType>> few_;
  mutable std::vector<Entry> many_;
};

}  // namespace expr

// A declared datatype in reach of `scope`, told apart from none by
// `found`: a variable or parameter in scope, else one of the head of the
// package around it (rewrite_scale.cpp).
const astNodeList* declaredTypeInReach(astNode* scope, const char* name, const TransformState* state, bool* found);
// The datatype of column `field` of the rows of `record` in reach of
// `scope`: a %ROWTYPE of a table the run creates or of a cursor over one,
// the record of a FOR loop over such a cursor or query; null for none.
const astNodeList* rowFieldType(astNode* scope, const char* record, const char* field, const TransformState* state);
// The datatype of column `column` of the tables the run creates that a
// query reads (a cursor's tokens or a SELECT), or null.
const astNodeList* queryColumnType(const astNode* query, const char* column, const TransformState* state);
// Whether a name may be that of a DATE column of a table the run creates.
bool mayBeDateColumn(std::string_view name, const TransformState* state);
// Notes a declared name (a variable, parameter, field or column) among
// those that may hold a string or a number, as its type says.
void noteTypedName(const astNodeList* name, const astNodeList* type, TransformState* state);
// The state with the columns of the tables the run creates noted.
const TransformState* withTypedColumns(const TransformState* state);
// The datatype of field `field` of the record variable `record` in reach
// of `scope`, or null (rewrite_scale.cpp).
const astNodeList* fieldTypeInReach(astNode* scope, const char* record, const char* field,
                                    const TransformState* state);
