// SQLCODE in an OTHERS handler whose block may take a user-defined
// exception from a routine it calls. PL/SQL's SQLCODE of a user-defined
// exception is 1, the target's another number; the rewriting gives or
// records the RAISEs it sees in the block, and the calls are told here,
// once every routine of the run is rewritten.
//
// A routine raises a user-defined exception when a RAISE of one (a bare
// RAISE too, in a handler that takes one) stands outside every handler of
// the routine that takes all errors and raises none again, or when it
// calls, outside such a handler, a routine of the run that does. A call
// inside SQL passes on another error, not the exception. A routine that a
// block declares raises what it raises where a call reaches it, not in the
// routine around it, and hides a routine of the run of its name inside the
// block.
#include <algorithm>
#include <utility>
#include <vector>

#include "plsql_parser.hpp"
#include "routine_effects.h"
#include "run_pool.h"

using namespace rewrite;

namespace {

// Whether a subtree holds a bare RAISE, one that raises its handler's error
// again.
bool raisesAgain(astNode* node) {
  bool found = false;
  astWalk(
      node,
      [](astNode* n, void* data) {
        if (n->kind == AST_RAISE && !nodeAs<astNodeRaise>(n)->exceptionName) *static_cast<bool*>(data) = true;
      },
      &found);
  return found;
}

// Whether a handler takes every error (OTHERS, SQLEXCEPTION once rewritten)
// and ends there.
bool takesAll(const astNodeHandler* handler) {
  for (astListCell* c = listCells(handler->conditions); c; c = c->next) {
    astNodeToken* name = conditionName(c->value);
    if (name && name->text && (equalsIgnoreCase(name->text, "SQLEXCEPTION") || equalsIgnoreCase(name->text, "OTHERS")))
      return !raisesAgain(handler->body);
  }
  return false;
}

}  // namespace

void UserExceptionCalls::enter(astNode* node) {
  enterScope(node, takesAll);
  if (node->kind == AST_RAISE && !handled() && std::binary_search(userRaises_.begin(), userRaises_.end(), node))
    raises_ = true;
}

void UserExceptionCalls::walk(astNode* body) {
  raises_ = false;
  auto enter = [this](astNode* node) { this->enter(node); };
  auto leave = [this](const astNode* node) { leaveScope(node); };
  walkBody(body, enter, leave);
}

void UserExceptionCalls::settle(TransformState* state, RunRoutineTable* table) {
  // No RAISE of a user-defined exception anywhere: no routine raises one.
  if (state->sqlcodeOthers.empty() || state->userRaiseNodes.empty()) return;
  start(state, table);
  userRaises_ = state->userRaiseNodes;
  std::sort(userRaises_.begin(), userRaises_.end());
  // The calls of each handler's block, then the routines they may reach.
  std::vector<int> reach;
  std::vector<size_t> ends;  // where each block's calls end in reach
  for (const auto& [block, sqlcode] : state->sqlcodeOthers) {
    found_.clear();
    walk(block->body);
    reach.insert(reach.end(), found_.begin(), found_.end());
    ends.push_back(reach.size());
  }
  if (reach.empty()) return;
  walkReached(reach, [this](Routine& routine) {
    RoutineParts parts;
    routineParts(routine.node, &parts);
    walk(parts.body);
    routine.does = raises_;
  });
  spread();
  for (size_t i = 0, from = 0; i < ends.size(); from = ends[i++])
    if (std::any_of(reach.begin() + long(from), reach.begin() + long(ends[i]),
                    [this](int target) { return targets_[size_t(target)].does; }))
      reportFinding(FindingId::USER_EXCEPTION_SQLCODE, state->sqlcodeOthers[i].second, state->errors)->text =
          poolBumpStrdup("SQLCODE");
}
