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

// The type the operator's row gives its result.
ValueType ofOperator(Op op) {
  static const std::vector<const BuiltinFunction*> rows = [] {
    struct Spelling {
      Op op;
      const char* row;
    };
    static constexpr Spelling kSpellings[] = {
        {Op::OR, "AND OR NOT"},   {Op::AND, "AND OR NOT"}, {Op::NOT, "AND OR NOT"},
        {Op::COMPARE, "= <> != < > <= >="},
        {Op::LIKE, "LIKE"},       {Op::BETWEEN, "BETWEEN"}, {Op::IN, "IN"},
        {Op::IS_NULL, "IS NULL"}, {Op::CONCAT, "||"},      {Op::MULTIPLY, "*"},
        {Op::DIVIDE, "/"},        {Op::POWER, "**"},       {Op::EXISTS, "EXISTS"},
    };
    std::vector<const BuiltinFunction*> byOp(size_t(Op::QUANTIFIER) + 1, nullptr);
    for (const Spelling& spelling : kSpellings)
      for (int i = 0; i < kBuiltinFunctionCount; ++i)
        if (kBuiltinFunctions[i].kind == FunctionKind::OPERATOR && std::strcmp(kBuiltinFunctions[i].name, spelling.row) == 0)
          byOp[size_t(spelling.op)] = &kBuiltinFunctions[i];
    return byOp;
  }();
  const BuiltinFunction* row = rows[size_t(op)];
  return row ? ofRow(*row) : kUnknown;
}

// The ROUTINE row a call's name names (a package's routine with its
// package's name), unless the run declares a routine or package of the
// name.
const BuiltinFunction* routineRow(const astNodeToken* name) {
  if (!name || name->tokenCode != T_WORD || !name->text) return nullptr;
  const BuiltinFunction* row = functionRowNamed(name->text);
  return row && row->kind == FunctionKind::ROUTINE ? row : nullptr;
}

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

namespace {

// The tables the run creates, gathered at the first question.
TransformState* withRunTables(const TransformState* known) {
  auto* state = const_cast<TransformState*>(known);
  if (!state || state->tablesGathered) return state;
  state->tablesGathered = true;
  astNode* root = state->root;
  for (astListCell* c = rewrite::runUnits(root); c; c = c->next) {
    if (!c->value || c->value->kind != AST_CREATE_TABLE) continue;
    auto* table = nodeAs<astNodeDdlTable>(c->value);
    astNodeToken* name = rewrite::asToken(listLast(table->name));
    if (!name || !name->text) continue;
    size_t index = size_t(state->tableNames.insert(lastPartOf(name->text)));
    if (index >= state->tables.size()) state->tables.resize(index + 1, nullptr);
    if (state->tables[index]) continue;  // the first one of the name
    state->tables[index] = table;
    for (astListCell* col = listCells(table->cols); col; col = col->next) {
      if (!col->value || col->value->kind != AST_COL_DECL) continue;
      auto* column = nodeAs<astNodeColDecl>(col->value);
      astNodeToken* columnName = rewrite::firstToken(column->colName);
      Type kind = columnName && columnName->text ? typeOfDeclared(column->dType).type : Type::UNKNOWN;
      if (kind == Type::DATE) state->dateColumns.insert(columnName->text);
      if (kind == Type::STRING) state->stringNames.insert(columnName->text);
      if (kind == Type::NUMBER || kind == Type::INTEGER) state->numberNames.insert(columnName->text);
    }
  }
  return state;
}

// The name (its text) a %TYPE or %ROWTYPE anchors a datatype to; null for
// another type.
const char* anchorOf(const astNodeList* type, bool* row) {
  astNodeToken* last = rewrite::asToken(listLast(type));
  if (listLength(type) != 2 || !last || (last->tokenCode != T_PERCENT_TYPE && last->tokenCode != T_PERCENT_ROWTYPE))
    return nullptr;
  *row = last->tokenCode == T_PERCENT_ROWTYPE;
  astNodeToken* name = rewrite::firstToken(type);
  return name ? name->text : nullptr;
}

// The tables a query's FROM names: each name that follows FROM, a comma
// or JOIN among the items of the query's tree.
void tablesOf(const Tree& tree, int items, bool fromFirst, std::vector<std::string>* tables) {
  bool next = fromFirst;
  for (int item = items >= 0 ? tree[items].child : -1; item >= 0; item = tree[item].next) {
    const Node& i = tree[item];
    if (i.kind == Kind::NAME) {
      const astNodeToken* name = next ? tokenOf(tree, i.begin) : nullptr;
      if (name && name->text) tables->push_back(rewrite::lastPart(name->text));
      next = false;
      continue;
    }
    const astNode* token = i.kind == Kind::TOKEN ? tree.firstToken(item) : nullptr;
    next = token && (spans::isComma(token) || rewrite::textIs(token, "FROM") || rewrite::textIs(token, "JOIN"));
  }
}

// The same for a query's tokens: the first query of their tree, or the
// tokens' own.
void tablesOfQuery(const astNodeList* query, std::vector<std::string>* tables) {
  Tokens tokens = spans::nodesOf(listCells(query));
  Tree tree(tokens);
  for (int n = 0; n < tree.size(); ++n)
    if (tree[n].kind == Kind::QUERY) return tablesOf(tree, tree[n].child, false, tables);
  tablesOf(tree, tree.root(), false, tables);  // a query alone, a cursor's
}

// The same for a SELECT statement or a cursor's query.
void tablesOfSelect(const astNode* query, std::vector<std::string>* tables) {
  if (!query) return;
  if (query->kind == AST_LIST) return tablesOfQuery(nodeAs<const astNodeList>(query), tables);
  if (query->kind != AST_SELECT) return;
  const astNodeList* from = nodeAs<const astNodeSelect>(query)->fromClause;
  Tokens tokens = spans::nodesOf(listCells(from));
  Tree tree(tokens);
  tablesOf(tree, tree.root(), true, tables);
}

// The query of the cursor of that name declared in reach of `scope`.
const astNode* cursorQuery(astNode* scope, const char* name) {
  for (astNode* n = scope; n; n = n->parent) {
    if (n->kind != AST_BLOCK) continue;
    for (astListCell* c = listCells(nodeAs<astNodeBlock>(n)->declarations); c; c = c->next) {
      if (!c->value || c->value->kind != AST_CURSOR_DECL) continue;
      auto* cursor = nodeAs<astNodeCursorDecl>(c->value);
      astNodeToken* declared = rewrite::firstToken(cursor->variableName);
      if (declared && rewrite::equalsIgnoreCase(declared->text, name)) return cursor->query;
    }
  }
  return nullptr;
}

// The tables that the rows of a record come from: a %ROWTYPE of a table or
// a cursor, or the record of a FOR loop over a cursor or a query.
std::vector<std::string> rowTables(astNode* scope, const char* record, const TransformState* state) {
  std::vector<std::string> tables;
  bool found = false, row = false;
  const astNodeList* type = declaredTypeInReach(scope, record, state, &found);
  if (found) {
    const char* anchor = anchorOf(type, &row);
    if (!anchor || !row) return tables;
    // A cursor's row, else a table's.
    if (const astNode* query = cursorQuery(scope, anchor))
      tablesOfSelect(query, &tables);
    else
      tables.push_back(rewrite::lastPart(anchor));
    return tables;
  }
  for (astNode* n = scope; n; n = n->parent) {
    if (n->kind != AST_FOR) continue;
    auto* loop = nodeAs<astNodeFor>(n);
    astNodeToken* index = rewrite::firstToken(loop->index);
    if (!index || !rewrite::equalsIgnoreCase(index->text, record)) continue;
    astNodeToken* first = rewrite::firstToken(loop->expr);
    if (first && spans::isOpen(first))
      tablesOfQuery(loop->expr, &tables);
    else if (first && first->tokenCode == T_WORD)
      tablesOfSelect(cursorQuery(scope, first->text), &tables);
    break;
  }
  return tables;
}

const astNodeList* columnNamed(const astNode* unit, const char* column) {
  auto* table = nodeAs<const astNodeDdlTable>(unit);
  for (astListCell* col = listCells(table->cols); col; col = col->next) {
    if (!col->value || col->value->kind != AST_COL_DECL) continue;
    auto* declared = nodeAs<astNodeColDecl>(col->value);
    astNodeToken* columnName = rewrite::firstToken(declared->colName);
    if (columnName && rewrite::equalsIgnoreCase(columnName->text, column)) return declared->dType;
  }
  return nullptr;
}

// Whether a table the run creates may have a column of that name: always
// without the run's state, whose tables are the ones read.
bool mayBeRunColumn(const char* column, const TransformState* known) {
  const TransformState* state = withRunTables(known);
  if (!state) return true;
  for (const astNode* table : state->tables)
    if (table && columnNamed(table, column)) return true;
  return false;
}

// The datatype of a column of the first of the tables that has one. A
// question without the run's state reads the units around `scope`.
const astNodeList* columnOf(const std::vector<std::string>& tables, const char* column, astNode* scope,
                            const TransformState* known) {
  if (TransformState* state = withRunTables(known)) {
    for (const std::string& name : tables) {
      int index = state->tableNames.find(name);
      const astNodeList* type = index >= 0 ? columnNamed(state->tables[size_t(index)], column) : nullptr;
      if (type) return type;
    }
    return nullptr;
  }
  astNode* root = scope;
  while (root && root->parent) root = root->parent;
  for (const std::string& name : tables)
    for (astListCell* c = rewrite::runUnits(root); c; c = c->next) {
      if (!c->value || c->value->kind != AST_CREATE_TABLE) continue;
      astNodeToken* table = rewrite::asToken(listLast(nodeAs<astNodeDdlTable>(c->value)->name));
      if (!table || !table->text || rewrite::lastPart(table->text) != name) continue;
      if (const astNodeList* type = columnNamed(c->value, column)) return type;
    }
  return nullptr;
}

}  // namespace

}  // namespace expr

const astNodeList* rowFieldType(astNode* scope, const char* record, const char* field, const TransformState* state) {
  return expr::columnOf(expr::rowTables(scope, record, state), field, scope, state);
}

const astNodeList* queryColumnType(const astNode* query, const char* column, const TransformState* state) {
  std::vector<std::string> tables;
  expr::tablesOfSelect(query, &tables);
  return tables.empty() ? nullptr : expr::columnOf(tables, column, const_cast<astNode*>(query), state);
}

void noteTypedName(const astNodeList* name, const astNodeList* type, TransformState* state) {
  const astNodeToken* first = type && type->head ? rewrite::asToken(type->head->value) : nullptr;
  const astNodeToken* declared = name && name->head ? rewrite::asToken(name->head->value) : nullptr;
  if (!first || !first->text || !declared || !declared->text || !state) return;
  // The string types' names begin with V, C or G (VARCHAR2, CHARACTER,
  // GRAPHIC): a name of another such type may be noted too, at no more
  // cost than a look at the tree of a list that compares it.
  char letter = foldAscii(first->text[0]);
  if (letter == 'v' || letter == 'c' || letter == 'g') return state->stringNames.insert(declared->text);
  const astNodeToken* last = type->tail ? rewrite::asToken(type->tail->value) : nullptr;
  if (last && last->tokenCode == T_PERCENT_TYPE) {
    state->stringNames.insert(declared->text);
    state->numberNames.insert(declared->text);
  }
}

const TransformState* withTypedColumns(const TransformState* state) { return expr::withRunTables(state); }

bool mayBeDateColumn(std::string_view name, const TransformState* known) {
  TransformState* state = expr::withRunTables(known);
  return state && !state->dateColumns.empty() && state->dateColumns.holds(name);
}

namespace expr {

Types::Types(const Tree& tree, astNode* scope, const TransformState* state)
    : tree_(tree), scope_(scope), state_(state) {}

const ValueType* Types::kept(int node) const {
  if (!many_.empty()) return many_[size_t(node)].known ? &many_[size_t(node)].type : nullptr;
  for (const auto& [at, type] : few_)
    if (at == node) return &type;
  return nullptr;
}

void Types::keep(int node, const ValueType& type) const {
  if (many_.empty() && few_.size() < kFewNodes) {
    few_.emplace_back(node, type);
    return;
  }
  if (many_.empty()) {
    many_.resize(size_t(tree_.size()));
    for (const auto& [at, known] : few_) many_[size_t(at)] = {known, true};
  }
  many_[size_t(node)] = {type, true};
}

ValueType Types::operator[](int node) const { return at(node, 0); }

ValueType Types::at(int node, int depth) const {
  if (node < 0 || node >= tree_.size()) return kUnknown;
  if (const ValueType* known = kept(node)) return *known;
  if (depth > kDeepest) return kUnknown;  // left untyped, and not kept: a shallower question may tell
  ValueType type = compute(node, depth);
  keep(node, type);
  return type;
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
          ValueType operand = at(n.child, depth + 1);
          return isNumeric(operand.type) || operand.type == Type::INTERVAL ? operand : kUnknown;
        }
        case Op::NOT:
        case Op::IS_NULL:
        case Op::EXISTS:
          return ofOperator(n.op);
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
        ValueType type = at(item, depth + 1);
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
  if (token->qualified) return scope_ ? ofQualified(token->text, 0) : kUnknown;
  if (scope_) {
    bool found = false;
    const astNodeList* type = declaredTypeInReach(scope_, token->text, state_, &found);
    if (found) return ofDeclared(type, 0);
    // A column of a table of the query the name stands in; most names are
    // no column of any table the run creates, and the query is not read.
    if (!mayBeRunColumn(token->text, state_)) return ofBuiltin(n.begin);
    for (astNode* n = scope_; n && !isStatement(n); n = n->parent)
      if (n->kind == AST_LIST && n->parent && n->parent->kind == AST_SELECT) {
        std::vector<std::string> tables;
        tablesOfSelect(n->parent, &tables);
        if (const astNodeList* column = columnOf(tables, token->text, scope_, state_)) return typeOfDeclared(column);
        break;
      }
    if (scope_->kind == AST_SELECT) {
      std::vector<std::string> tables;
      tablesOfSelect(scope_, &tables);
      if (const astNodeList* column = columnOf(tables, token->text, scope_, state_)) return typeOfDeclared(column);
    }
  }
  return ofBuiltin(n.begin);
}

ValueType Types::ofBuiltin(uint32_t at) const {
  // A value of the table (SYSDATE, USER), where nothing declares the name.
  const BuiltinFunction* row = builtinAt(tree_.tokens(), at, state_);
  return row ? ofRow(*row) : kUnknown;
}

ValueType Types::ofQualified(const char* text, int anchors) const {
  // record.field, or table.column where a %TYPE anchors a type to it.
  const char* dot = std::strchr(text, '.');
  if (!dot || std::strchr(dot + 1, '.')) return kUnknown;
  std::string first(text, size_t(dot - text));
  if (const astNodeList* field = fieldTypeInReach(scope_, first.c_str(), dot + 1, state_))
    return ofDeclared(field, anchors + 1);
  if (const astNodeList* column = rowFieldType(scope_, first.c_str(), dot + 1, state_))
    return typeOfDeclared(column);
  if (!anchors) return kUnknown;
  return typeOfDeclared(columnOf({rewrite::lastPart(first.c_str())}, dot + 1, scope_, state_));
}

ValueType Types::ofDeclared(const astNodeList* type, int anchors) const {
  bool row = false;
  const char* anchor = anchorOf(type, &row);
  if (!anchor) return typeOfDeclared(type);
  if (row || anchors > 4) return kUnknown;
  if (std::strchr(anchor, '.')) return ofQualified(anchor, anchors + 1);
  bool found = false;
  const astNodeList* anchored = declaredTypeInReach(scope_, anchor, state_, &found);
  return found ? ofDeclared(anchored, anchors + 1) : kUnknown;
}

bool Types::hiddenByRun(const astNodeToken* name) const {
  if (!state_ || !name || !name->text) return false;
  if (name->qualified) return state_->runPackages.count(rewrite::firstPart(name->text)) != 0;
  return state_->parameterlessNames.holds(name->text) || state_->namesWithParameters.holds(name->text);
}

ValueType Types::ofCall(int node, int depth) const {
  const Node& n = tree_[node];
  if (!n.closed || tree_.length(n.child) != 1) return kUnknown;
  const BuiltinFunction* row = builtinAt(tree_.tokens(), n.begin, state_);
  if (!row && !hiddenByRun(tokenOf(tree_, n.begin))) row = routineRow(tokenOf(tree_, n.begin));
  if (!row) return kUnknown;
  if (row->type != ResultType::FIRST_RESULT) return ofRow(*row);
  int count = tree_.childCount(node) - 1;
  int first = firstResultIndex(*row, count);
  if (first < 0) return kUnknown;
  ValueType result = at(tree_.child(node, first + 1), depth + 1);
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
    case Op::CONCAT:
      return ofOperator(n.op);
    default:
      break;
  }
  ValueType left = at(n.child, depth + 1);
  ValueType right = at(tree_[n.child].next, depth + 1);
  bool numbers = isNumeric(left.type) && isNumeric(right.type);
  switch (n.op) {
    case Op::MULTIPLY:
    case Op::DIVIDE:
    case Op::POWER:
      if (numbers && n.op == Op::MULTIPLY && left.type == Type::INTEGER && right.type == Type::INTEGER)
        return typed(Type::INTEGER, 0);
      return numbers ? ofOperator(n.op) : kUnknown;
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
