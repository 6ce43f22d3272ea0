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
// inside SQL passes on another error, not the exception.
#include <algorithm>
#include <unordered_set>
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

void UserExceptionCalls::enter(astNode* node, void* data) {
  auto* self = static_cast<UserExceptionCalls*>(data);
  self->enterScope(node, takesAll, self->calls_);
  if (node->kind == AST_RAISE && !self->handled() && self->userRaises_.count(node)) self->raises_ = true;
}

void UserExceptionCalls::leave(astNode* node, void* data) { static_cast<UserExceptionCalls*>(data)->leaveScope(node); }

void UserExceptionCalls::walk(astNode* body, std::vector<int>* calls) {
  calls_ = calls;
  raises_ = false;
  astWalkAroundSkipping(body, enter, leave, standInOf, this);
  calls_ = nullptr;
}

void UserExceptionCalls::settle(TransformState* state) {
  // No RAISE of a user-defined exception anywhere: no routine raises one.
  if (state->sqlcodeOthers.empty() || state->userRaiseNodes.empty()) return;
  noteRoutines(state->root);
  if (routines_.empty()) return;
  userRaises_.insert(state->userRaiseNodes.begin(), state->userRaiseNodes.end());
  // The calls of each handler's block, then the routines they may reach.
  std::vector<std::vector<int>> blockCalls(state->sqlcodeOthers.size());
  std::vector<int> reach;
  for (size_t i = 0; i < blockCalls.size(); ++i) {
    walk(state->sqlcodeOthers[i].first->body, &blockCalls[i]);
    reach.insert(reach.end(), blockCalls[i].begin(), blockCalls[i].end());
  }
  walkReached(std::move(reach), [this](Routine& routine) {
    RoutineParts parts;
    routineParts(routine.node, &parts);
    walk(parts.body, &routine.calls);
    routine.does = raises_;
  });
  std::vector<bool> nameRaises = spread();
  for (size_t i = 0; i < blockCalls.size(); ++i)
    if (std::any_of(blockCalls[i].begin(), blockCalls[i].end(), [&](int name) { return nameRaises[size_t(name)]; }))
      reportFinding(FindingId::USER_EXCEPTION_SQLCODE, state->sqlcodeOthers[i].second, state->errors)->text =
          poolBumpStrdup("SQLCODE");
}
