#include "routine_effects.h"

#include "plsql_parser.hpp"
#include "shared_walk.h"
#include "token_spans.h"

void RoutineEffects::collect(astNode* unit) { walkShared(unit, access_, holds_); }

void RoutineEffects::settle(TransformState* state) {
  access_.settle(state);
  holds_.settle(state);
  lobRows_.settle(state);
  noDataFound_.settle(state, access_.calls());
  userExceptions_.settle(state);
}

using namespace rewrite;

void RunRoutines::noteRoutines(astNode* root) {
  auto note = [this](astNode* node) {
    RoutineParts routine;
    if (!node || !routineParts(node, &routine) || !routine.body || routine.body->kind != AST_BLOCK) return;
    astNodeToken* last = asToken(listLast(routine.name));
    if (!last || !last->text) return;
    int name = names_.insert(keys_.of(last->text));
    if (size_t(name) >= routinesOf_.size()) routinesOf_.resize(size_t(name) + 1);
    routinesOf_[size_t(name)].push_back(static_cast<int>(routines_.size()));
    routines_.push_back({node, name, false, false, {}});
  };
  bool units = root && root->kind == AST_LIST;
  for (astListCell* c = units ? listCells(nodeAs<astNodeList>(root)) : nullptr; c; c = c->next) {
    note(c->value);
    if (c->value && c->value->kind == AST_CREATE_PKG_BODY)
      for (astListCell* e = listCells(nodeAs<astNodeCreatePkgBody>(c->value)->prototypes); e; e = e->next)
        note(e->value);
  }
  if (!units) note(root);
}

void RunRoutines::noteCalls(astNodeList* list, std::vector<int>* calls) {
  const astNode* owner = list->parent;
  bool callName = owner && owner->kind == AST_CALL && nodeAs<const astNodeCall>(owner)->name == list;
  for (astListCell* c = list->head; c; c = c->next) {
    astNodeToken* token = asToken(c->value);
    if (!token || !token->text || token->tokenCode == T_STRING) continue;
    astNode* next = c->next ? c->next->value : nullptr;
    if (!(callName && !next) && !spans::isOpen(next)) continue;
    int name = names_.find(keys_.of(token->text));
    if (name >= 0) calls->push_back(name);
  }
}

bool RunRoutines::isSql(const astNode* node) {
  switch (node->kind) {
    case AST_SELECT:
    case AST_SQL_STMT:
    case AST_CURSOR_DECL: return true;
    case AST_LIST: {
      const astNode* owner = node->parent;
      return owner && owner->kind == AST_FOR && nodeAs<const astNodeFor>(owner)->loopType == FOR_SELECT &&
             nodeAs<const astNodeFor>(owner)->expr == node;
    }
    default: return false;
  }
}

void RunRoutines::leaveScope(const astNode* node) {
  if (node->kind == AST_BLOCK && !blocks_.empty())
    blocks_.pop_back();
  else if (node->kind == AST_HANDLER && !blocks_.empty())
    blocks_.back().active = true;
  if (isSql(node)) --sql_;
}

bool RunRoutines::handled() const {
  for (const Block& block : blocks_)
    if (block.active && block.takes) return true;
  return false;
}

std::vector<bool> RunRoutines::spread() {
  std::vector<std::vector<int>> usedBy(names_.size());
  std::vector<int> pending;
  for (size_t r = 0; r < routines_.size(); ++r) {
    if (routines_[r].does) pending.push_back(static_cast<int>(r));
    for (int name : routines_[r].calls) usedBy[size_t(name)].push_back(static_cast<int>(r));
  }
  std::vector<bool> nameDoes(names_.size(), false);
  while (!pending.empty()) {
    Routine& routine = routines_[size_t(pending.back())];
    pending.pop_back();
    if (nameDoes[size_t(routine.name)]) continue;
    nameDoes[size_t(routine.name)] = true;
    for (int user : usedBy[size_t(routine.name)])
      if (!routines_[size_t(user)].does) {
        routines_[size_t(user)].does = true;
        pending.push_back(user);
      }
  }
  return nameDoes;
}

namespace rewrite {

void settleRoutineEffects(TransformState* state) {
  if (state->effects) state->effects->settle(state);
  state->effects.reset();
}

}  // namespace rewrite
