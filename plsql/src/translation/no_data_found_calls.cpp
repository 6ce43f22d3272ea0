// Functions that may end with NO_DATA_FOUND, called inside SQL. PL/SQL's
// SQL engine takes NO_DATA_FOUND out of a function it calls as the NULL
// value of the call; the target signals the error, which ends the whole
// statement. A function cannot tell which of the two callers it has, and
// the one it keeps is PL/SQL's own: the calls in SQL of the run are
// recorded.
//
// A routine may end with NO_DATA_FOUND when a SELECT INTO (but one of DUAL
// or of aggregates), a dynamic query with INTO or a RAISE of it (a bare
// RAISE too, in a handler that takes it) stands outside every handler of
// the routine that takes it (its own, or OTHERS), or when it calls, outside
// such a handler, a routine of the run that may. A call inside SQL passes
// nothing on: there the engine makes it NULL.
//
// Most runs call none of their functions in SQL and pay nothing: the calls
// of the run's functions are those data access gathered, and only the
// bodies of the routines that a call in SQL may reach are walked, each once.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "expression_tree.h"
#include "functions.h"
#include "plsql_parser.hpp"
#include "routine_effects.h"
#include "token_spans.h"

using namespace rewrite;

namespace {

// Whether a handler's condition is the target's NOT FOUND: its two words.
bool isNotFound(const astNode* condition) {
  const astListCell* words = condition && condition->kind == AST_LIST ? listCells(nodeAs<const astNodeList>(condition))
                                                                       : nullptr;
  return words && words->next && !words->next->next && textIs(words->value, "NOT") &&
         textIs(words->next->value, "FOUND");
}

// Whether a node stands in SQL: a query (not its INTO targets), a data
// change, a cursor's query, the query a FOR loop ranges over.
bool inSql(const astNode* node) {
  for (const astNode* from = node, *n = node->parent; n; from = n, n = n->parent) {
    switch (n->kind) {
      case AST_SELECT: return nodeAs<const astNodeSelect>(n)->intoClause != from;
      case AST_SQL_STMT:
      case AST_CURSOR_DECL: return true;
      case AST_FOR: {
        auto* loop = nodeAs<const astNodeFor>(n);
        return loop->loopType == FOR_SELECT && loop->expr == from;
      }
      default:
        if (isStatement(n) || isDeclaration(n) || isRoutine(n)) return false;
    }
  }
  return false;
}

// Whether a SELECT INTO finds a row whatever the data: it reads DUAL alone,
// or aggregates without GROUP BY or HAVING, which give their one row over
// no row as well.
bool findsARow(const astNodeSelect* select) {
  astListCell* from = listCells(select->fromClause);
  if (from && textIs(from->value, "FROM")) from = from->next;
  if (from && !from->next && (textIs(from->value, "DUAL") || textIs(from->value, "SYS.DUAL"))) return true;
  // The clauses that group or join rows, outside the query's groups; the
  // tree is read only for a list that holds one of their words.
  auto groups = [](const astNode* node) {
    return textIs(node, "GROUP") || textIs(node, "HAVING") || textIs(node, "UNION") || textIs(node, "INTERSECT") ||
           textIs(node, "MINUS");
  };
  astListCell* word = from;
  while (word && !groups(word->value)) word = word->next;
  if (word) {
    expr::Tokens tokens = spans::nodesOf(from);
    expr::Tree tree(tokens);
    bool grouped = false;
    tree.eachUngrouped([&](uint32_t at) { return !(grouped = groups(tree.token(at))); });
    if (grouped) return false;
  }
  bool aggregate = false;
  expr::ListTree trees;  // the selected values' tree, read at the first aggregate's call
  for (astListCell* c = listCells(select->target); c; c = c->next) {
    if (textIs(c->value, "SELECT")) return false;  // a query inside has rows of its own
    if (aggregate || !c->next || !spans::isOpen(c->next->value)) continue;
    const BuiltinFunction* row = builtinNamed(spans::textOf(c->value));
    if (!row || row->kind != FunctionKind::AGGREGATE) continue;
    // An aggregate over a window (OVER after its call) gives a row each.
    const expr::Tree& tree = trees.of(select->target);
    int call = tree.callNamedAt(trees.indexOf(c));
    aggregate = !(call >= 0 && tree[call].closed && textIs(tree.token(tree[call].end), "OVER"));
  }
  return aggregate;
}

}  // namespace

bool NoDataFoundCalls::takes(const astNodeHandler* handler) const {
  for (astListCell* c = listCells(handler->conditions); c; c = c->next) {
    astNodeToken* name = conditionName(c->value);
    if (!name) continue;
    std::string_view sqlstate = conditionSqlstate(c->value);
    if (equalsIgnoreCase(name->text, "SQLEXCEPTION") ||
        (ndfMapped_ ? sqlstate == ndfState_ : sqlstate.empty() && equalsIgnoreCase(name->text, ndfState_.c_str())))
      return true;
  }
  return false;
}

void NoDataFoundCalls::raised() {
  if (!handled()) current_->does = true;
}

void NoDataFoundCalls::enter(astNode* node) {
  enterScope(node, [this](const astNodeHandler* handler) { return takes(handler); });
  switch (node->kind) {
    case AST_HANDLER: {
      auto* handler = nodeAs<astNodeHandler>(node);
      handlers_.push_back(takes(handler)                               ? TAKES
                          : isNotFound(listFirst(handler->conditions)) ? GUARD
                                                                       : OTHER);
      break;
    }
    case AST_RAISE: {
      // The raise of a query's guard counts with its query.
      auto* raise = nodeAs<astNodeRaise>(node);
      Handler handler = handlers_.empty() ? OTHER : handlers_.back();
      if (raise->exceptionName ? handler != GUARD && equalsIgnoreCase(raise->condition, ndfState_.c_str())
                               : handler == TAKES)
        raised();
      break;
    }
    case AST_DYNAMIC: {
      // Its query's NOT FOUND handler stands in its expansion, which the
      // walk leaves.
      auto* dynamic = nodeAs<astNodeDynamic>(node);
      if (listLength(dynamic->into) > 0 && !holdsToken(dynamic->expr, T_BULK)) raised();
      break;
    }
    case AST_SELECT: {
      auto* select = nodeAs<astNodeSelect>(node);
      if (select->intoClause && !select->bulkCollect && !findsARow(select)) raised();
      break;
    }
    default: break;
  }
}

void NoDataFoundCalls::leave(astNode* node) {
  if (node->kind == AST_HANDLER && !handlers_.empty()) handlers_.pop_back();
  leaveScope(node);
}

void NoDataFoundCalls::walk(Routine& routine) {
  current_ = &routine;
  RoutineParts parts;
  routineParts(routine.node, &parts);
  auto enter = [this](astNode* node) { this->enter(node); };
  auto leave = [this](astNode* node) { this->leave(node); };
  walkBody(parts.body, enter, leave);
  current_ = nullptr;
}

void NoDataFoundCalls::settle(TransformState* state, const std::vector<DataAccess::Call>& calls,
                              RunRoutineTable* table) {
  std::vector<astNodeToken*> sqlCalls;
  for (const DataAccess::Call& call : calls)
    if (inSql(call.token)) sqlCalls.push_back(call.token);
  if (sqlCalls.empty()) return;
  const char* ndf = sqlstateForName("NO_DATA_FOUND", state);
  ndfState_ = ndf ? ndf : "NO_DATA_FOUND";
  ndfMapped_ = ndf != nullptr;
  start(state, table);
  // The routines that the calls in SQL may reach, each walked once.
  std::vector<int> reach;
  for (astNodeToken* token : sqlCalls) reach.push_back(targetOf(token));
  walkReached(reach, [this](Routine& routine) { walk(routine); });
  // A routine that calls one that may end with NO_DATA_FOUND may as well.
  spread();
  for (size_t i = 0; i < sqlCalls.size(); ++i)
    if (reach[i] >= 0 && targets_[size_t(reach[i])].does)
      reportFinding(FindingId::NO_DATA_FOUND_IN_SQL, sqlCalls[i], state->errors, nullptr, sqlCalls[i]->text);
}
