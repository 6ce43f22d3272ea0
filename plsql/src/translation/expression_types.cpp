// The value types of an expression's nodes (expression_types.h).
#include "expression_types.h"

#include <algorithm>
#include <cstring>

#include "functions.h"
#include "plsql_parser.hpp"
#include "rewrite_internal.h"
#include "token_spans.h"

namespace expr {

namespace {

const astNodeToken* tokenOf(const Tree& tree, uint32_t at) {
  const astNode* node = tree.token(at);
  return node && node->kind == AST_TOKEN ? nodeAs<const astNodeToken>(node) : nullptr;
}

constexpr ValueType kUnknown{};
constexpr ValueType typed(Type type, int32_t scale = rewrite::kUnknownScale) { return {type, scale}; }

ValueType ofRow(const BuiltinFunction& row) {
  if (row.facts & fact::DATE_RESULT) return typed(Type::DATE);
  if (row.facts & fact::TIMESTAMP_RESULT) return typed(Type::TIMESTAMP);
  switch (row.type) {
    case ResultType::STRING:
      return typed(Type::STRING);
    case ResultType::NUMBER:
      return typed(Type::NUMBER, rewrite::kFreeScale);
    case ResultType::INTEGER:
      return typed(Type::INTEGER, 0);
    case ResultType::DATE:
      return typed(Type::DATE);
    case ResultType::TIMESTAMP:
      return typed(Type::TIMESTAMP);
    case ResultType::INTERVAL:
      return typed(Type::INTERVAL);
    case ResultType::BOOLEAN:
      return typed(Type::BOOLEAN);
    case ResultType::LOB:
      return typed(Type::LOB);
    default:
      return kUnknown;
  }
}

bool isNumeric(Type type) { return type == Type::NUMBER || type == Type::INTEGER; }

}  // namespace

int literalScale(const char* text) {
  const char* point = nullptr;
  const char* end = text;
  for (; *end; ++end) {
    if (*end == '.')
      point = end;
    else if (*end < '0' || *end > '9')
      return rewrite::kFreeScale;
  }
  if (!point) return 0;
  while (end > point + 1 && end[-1] == '0') --end;
  return static_cast<int>(end - point - 1);
}

ValueType typeOfDeclared(const astNodeList* type) {
  astNodeToken* first = rewrite::firstToken(type);
  if (!first || !first->text) return kUnknown;
  if (rewrite::isStringType(type)) return typed(Type::STRING);
  if (rewrite::isTimestampType(type)) return typed(Type::TIMESTAMP);
  const char* text = first->text;
  if (rewrite::equalsIgnoreCase(text, "DATE")) return listLength(type) == 1 ? typed(Type::DATE) : kUnknown;
  int scale = rewrite::scaleOfType(type);
  if (scale != rewrite::kUnknownScale) return typed(scale == 0 ? Type::INTEGER : Type::NUMBER, scale);
  if (rewrite::equalsIgnoreCase(text, "BOOLEAN")) return typed(Type::BOOLEAN);
  if (rewrite::equalsIgnoreCase(text, "CLOB") || rewrite::equalsIgnoreCase(text, "BLOB") ||
      rewrite::equalsIgnoreCase(text, "NCLOB"))
    return typed(Type::LOB);
  if (rewrite::equalsIgnoreCase(text, "INTERVAL")) return typed(Type::INTERVAL);
  return kUnknown;
}

Types::Types(const Tree& tree, astNode* scope, const TransformState* state)
    : tree_(tree), scope_(scope), state_(state), types_(size_t(tree.size())), known_(size_t(tree.size())) {}

const ValueType& Types::operator[](int node) const { return at(node, 0); }

const ValueType& Types::at(int node, int depth) const {
  static constexpr ValueType kNone{};
  if (node < 0 || node >= tree_.size()) return kNone;
  if (known_[size_t(node)]) return types_[size_t(node)];
  if (depth > kDeepest) return kNone;  // left untyped, and not kept: a shallower question may tell
  types_[size_t(node)] = compute(node, depth);
  known_[size_t(node)] = 1;
  return types_[size_t(node)];
}

int Types::value(int node) const {
  while (node >= 0) {
    const Node& n = tree_[node];
    int one = n.kind == Kind::ITEMS ? tree_.only(node)
              : n.kind == Kind::GROUP && n.closed && tree_.childCount(node) == 1 ? tree_.only(n.child)
                                                                                 : -1;
    if (one < 0) return node;
    node = one;
  }
  return node;
}

ValueType Types::compute(int node, int depth) const {
  const Node& n = tree_[node];
  switch (n.kind) {
    case Kind::ITEMS:
    case Kind::GROUP: {
      int one = value(node);
      return one != node ? at(one, depth + 1) : kUnknown;
    }
    case Kind::LITERAL: {
      const astNodeToken* token = tokenOf(tree_, n.begin);
      if (!token || !token->text) return kUnknown;
      if (token->tokenCode == T_DIGITS || token->tokenCode == T_NUMERICNO) {
        int scale = literalScale(token->text);
        return typed(scale == 0 ? Type::INTEGER : Type::NUMBER, scale);
      }
      return token->tokenCode == T_STRING && token->text[0] == '\'' && std::strcmp(token->text, "''") != 0
                 ? typed(Type::STRING)
                 : kUnknown;
    }
    case Kind::NAME:
      return ofName(node);
    case Kind::CALL:
      return ofCall(node, depth);
    case Kind::UNARY:
      switch (n.op) {
        case Op::NEGATE:
        case Op::PLUS: {
          const ValueType& operand = at(n.child, depth + 1);
          return isNumeric(operand.type) || operand.type == Type::INTERVAL ? operand : kUnknown;
        }
        case Op::NOT:
        case Op::IS_NULL:
        case Op::EXISTS:
          return typed(Type::BOOLEAN);
        case Op::PRIOR:
          return at(n.child, depth + 1);
        default:
          return kUnknown;
      }
    case Kind::BINARY:
      return ofBinary(node, depth);
    case Kind::CASE: {
      // The first result that a type is told of (a NULL tells none).
      int items = n.child;
      bool result = false;
      for (int item = items >= 0 ? tree_[items].child : -1; item >= 0; item = tree_[item].next) {
        const Node& i = tree_[item];
        if (i.kind == Kind::TOKEN) {
          Word word = wordOf(tree_.firstToken(item));
          result = word == Word::THEN || word == Word::ELSE;
          continue;
        }
        if (!result) continue;
        const ValueType& type = at(item, depth + 1);
        if (type.type != Type::UNKNOWN) return type;
        result = false;
      }
      return kUnknown;
    }
    default:
      return kUnknown;
  }
}

ValueType Types::ofName(int node) const {
  const Node& n = tree_[node];
  const astNodeToken* token = n.end - n.begin == 1 ? tokenOf(tree_, n.begin) : nullptr;
  if (!token || !token->text) return kUnknown;
  if (token->tokenCode == T_SQLCODE) return typed(Type::INTEGER, 0);
  if (token->tokenCode != T_WORD) return kUnknown;
  if (token->qualified) {
    // A field of a record variable: record.field.
    const char* dot = std::strchr(token->text, '.');
    if (!dot || std::strchr(dot + 1, '.') || !scope_) return kUnknown;
    std::string record(token->text, size_t(dot - token->text));
    return typeOfDeclared(fieldTypeInReach(scope_, record.c_str(), dot + 1, state_));
  }
  if (scope_) {
    bool found = false;
    const astNodeList* type = declaredTypeInReach(scope_, token->text, state_, &found);
    if (found) return typeOfDeclared(type);
  }
  // A value of the table (SYSDATE, USER), where nothing declares the name.
  const BuiltinFunction* row = builtinAt(tree_.tokens(), n.begin, state_);
  return row ? ofRow(*row) : kUnknown;
}

ValueType Types::ofCall(int node, int depth) const {
  const Node& n = tree_[node];
  if (!n.closed || tree_.length(n.child) != 1) return kUnknown;
  const BuiltinFunction* row = builtinAt(tree_.tokens(), n.begin, state_);
  if (!row) return kUnknown;
  if (row->type != ResultType::FIRST_RESULT) return ofRow(*row);
  int count = tree_.childCount(node) - 1;
  int first = firstResultIndex(*row, count);
  if (first < 0) return kUnknown;
  const ValueType& result = at(tree_.child(node, first + 1), depth + 1);
  // ROUND and TRUNC of a number: an integer, or the digits asked for.
  if (row->scale == ResultScale::ROUNDING && isNumeric(result.type)) return typed(Type::NUMBER, rewrite::kFreeScale);
  return result;
}

ValueType Types::ofBinary(int node, int depth) const {
  const Node& n = tree_[node];
  switch (n.op) {
    case Op::OR:
    case Op::AND:
    case Op::COMPARE:
    case Op::LIKE:
    case Op::BETWEEN:
    case Op::IN:
    case Op::IS_NULL:
      return typed(Type::BOOLEAN);
    case Op::CONCAT:
      return typed(Type::STRING);
    default:
      break;
  }
  const ValueType& left = at(n.child, depth + 1);
  const ValueType& right = at(tree_[n.child].next, depth + 1);
  bool numbers = isNumeric(left.type) && isNumeric(right.type);
  switch (n.op) {
    case Op::MULTIPLY:
    case Op::DIVIDE:
    case Op::POWER:
      if (numbers && n.op == Op::MULTIPLY && left.type == Type::INTEGER && right.type == Type::INTEGER)
        return typed(Type::INTEGER, 0);
      return numbers ? typed(Type::NUMBER, rewrite::kFreeScale) : kUnknown;
    case Op::ADD:
    case Op::SUBTRACT: {
      if (numbers)
        return left.type == Type::INTEGER && right.type == Type::INTEGER ? typed(Type::INTEGER, 0)
                                                                           : typed(Type::NUMBER, rewrite::kFreeScale);
      // Days added to a DATE, or taken from it.
      if (left.type == Type::DATE && isNumeric(right.type)) return left;
      if (n.op == Op::ADD && right.type == Type::DATE && isNumeric(left.type)) return right;
      bool dates = left.type == Type::DATE && right.type == Type::DATE;
      if (n.op == Op::SUBTRACT && dates) return typed(Type::NUMBER, rewrite::kFreeScale);
      bool times = (left.type == Type::TIMESTAMP || left.type == Type::DATE) &&
                   (right.type == Type::TIMESTAMP || right.type == Type::DATE);
      if (n.op == Op::SUBTRACT && times) return typed(Type::INTERVAL);
      return kUnknown;
    }
    default:
      return kUnknown;
  }
}

}  // namespace expr
