#include "routine_effects.h"

#include <algorithm>
#include <cstring>

#include "plsql_parser.hpp"
#include "shared_walk.h"
#include "token_spans.h"

void RoutineEffects::collect(astNode* unit) { walkShared(unit, access_, holds_); }

void RoutineEffects::settle(TransformState* state) {
  access_.settle(state);
  holds_.settle(state);
  lobRows_.settle(state);
  RunRoutineTable routines(state->root);
  noDataFound_.settle(state, access_.calls(), &routines);
  userExceptions_.settle(state, &routines);
}

using namespace rewrite;

namespace {

// A routine with a body, declared with a name: its last token's text.
const char* declaredName(const astNode* node) {
  astNodeList* name = nullptr;
  const astNode* body = nullptr;
  if (node && node->kind == AST_CREATE_PROCEDURE) {
    name = nodeAs<const astNodeCreateProc>(node)->name;
    body = nodeAs<const astNodeCreateProc>(node)->body;
  } else if (node && node->kind == AST_CREATE_FUNCTION) {
    name = nodeAs<const astNodeCreateFunc>(node)->name;
    body = nodeAs<const astNodeCreateFunc>(node)->body;
  }
  if (!body || body->kind != AST_BLOCK) return nullptr;
  astNodeToken* last = asToken(listLast(name));
  return last ? last->text : nullptr;
}

// The key of a routine's name as written: the text itself when it is plain
// (no dot, no quote), compared ignoring case; else its last part, folded
// into `keys`.
std::string_view keyOf(const char* text, RoutineKey& keys) {
  size_t plain = std::strcspn(text, ".\"");
  return text[plain] ? keys.of(text) : std::string_view(text, plain);
}

}  // namespace

void RunRoutineTable::make() {
  made_ = true;
  RoutineKey keys;
  auto add = [&](astNode* node) {
    const char* text = declaredName(node);
    if (!text) return;
    std::string_view key = keyOf(text, keys);
    if (key.data() != text) key = folded_.emplace_back(key);
    entries_.push_back({key, FoldedIndex::hashOf(key), node, -1});
  };
  bool units = root_ && root_->kind == AST_LIST;
  for (astListCell* c = units ? listCells(nodeAs<const astNodeList>(root_)) : nullptr; c; c = c->next) {
    add(c->value);
    if (c->value && c->value->kind == AST_CREATE_PKG_BODY)
      for (astListCell* e = listCells(nodeAs<astNodeCreatePkgBody>(c->value)->prototypes); e; e = e->next)
        add(e->value);
  }
  if (!units) add(const_cast<astNode*>(root_));
  size_t size = 16;
  while (size < entries_.size() * 2) size *= 2;
  slots_.assign(size, -1);
  // From the last: each name's routines end up chained in the run's order.
  for (size_t i = entries_.size(); i-- > 0;) {
    Entry& entry = entries_[i];
    size_t at = entry.hash & (size - 1);
    while (slots_[at] >= 0 && !(entries_[size_t(slots_[at])].hash == entry.hash &&
                                sameFolded(entries_[size_t(slots_[at])].key, entry.key)))
      at = (at + 1) & (size - 1);
    entry.next = slots_[at];
    slots_[at] = static_cast<int>(i);
  }
}

int RunRoutineTable::find(std::string_view key) {
  if (!made_) make();
  if (entries_.empty()) return -1;
  uint64_t hash = FoldedIndex::hashOf(key);
  size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at] >= 0; at = (at + 1) & mask) {
    const Entry& entry = entries_[size_t(slots_[at])];
    if (entry.hash == hash && sameFolded(entry.key, key)) return slots_[at];
  }
  return -1;
}

void RunRoutines::start(const TransformState* state, RunRoutineTable* table) {
  table_ = table;
  routineBlocks_ = state->routineBlocks;
  std::sort(routineBlocks_.begin(), routineBlocks_.end());
}

int RunRoutines::targetOf(const astNodeToken* token) {
  std::string_view key = keyOf(token->text, keys_);
  // A block around the call that declares a routine of the name: the
  // innermost one's.
  if (!routineBlocks_.empty() && (key.data() == token->text || !std::strchr(token->text, '.')))
    for (const astNode* n = token->parent; n; n = n->parent) {
      if (n->kind != AST_BLOCK || !std::binary_search(routineBlocks_.begin(), routineBlocks_.end(), n)) continue;
      for (astListCell* c = listCells(nodeAs<const astNodeBlock>(n)->declarations); c; c = c->next) {
        const char* name = declaredName(c->value);
        if (!name || !sameFolded(keyOf(name, declaredKeys_), key)) continue;
        auto [at, made] = blockTargets_.try_emplace(c->value, static_cast<int>(targets_.size()));
        if (made) targets_.push_back({-1, nodeAs<const astNodeBlock>(n), c->value});
        return at->second;
      }
    }
  int first = table_->find(key);
  if (first < 0) return -1;
  auto [at, made] = runTargets_.try_emplace(first, static_cast<int>(targets_.size()));
  if (made) targets_.push_back({first});
  return at->second;
}

void RunRoutines::routinesOf(int target, std::vector<astNode*>* routines) {
  const Target& of = targets_[size_t(target)];
  if (!of.block) {
    for (int r = of.first; r >= 0; r = table_->next(r)) routines->push_back(table_->node(r));
    return;
  }
  // The block's routines of the name: the first and its overloads.
  std::string key(keyOf(declaredName(of.declared), keys_));
  for (astListCell* c = listCells(of.block->declarations); c; c = c->next)
    if (const char* name = declaredName(c->value); name && sameFolded(keyOf(name, declaredKeys_), key))
      routines->push_back(c->value);
}

void RunRoutines::noteCalls(astNodeList* list) {
  const astNode* owner = list->parent;
  bool callName = owner && owner->kind == AST_CALL && nodeAs<const astNodeCall>(owner)->name == list;
  for (astListCell* c = list->head; c; c = c->next) {
    astNodeToken* token = asToken(c->value);
    if (!token || !token->text || token->tokenCode == T_STRING) continue;
    astNode* next = c->next ? c->next->value : nullptr;
    if (!(callName && !next) && !spans::isOpen(next)) continue;
    if (int target = targetOf(token); target >= 0) found_.push_back(target);
  }
}

void RunRoutines::leaveScope(const astNode* node) {
  if (node->kind == AST_BLOCK && !blocks_.empty()) {
    taking_ -= blocks_.back().takes && blocks_.back().active;
    blocks_.pop_back();
  } else if (node->kind == AST_HANDLER && !blocks_.empty()) {
    blocks_.back().active = true;
    taking_ += blocks_.back().takes;
  }
}

void RunRoutines::spread() {
  // The routines that call each target, grouped by target.
  std::vector<int> first(targets_.size() + 1, 0);
  for (auto [routine, target] : calls_) ++first[size_t(target) + 1];
  for (size_t t = 1; t < first.size(); ++t) first[t] += first[t - 1];
  std::vector<int> callers(calls_.size());
  std::vector<int> at(first.begin(), first.end() - 1);
  for (auto [routine, target] : calls_) callers[size_t(at[size_t(target)]++)] = routine;
  std::vector<int> pending;
  for (size_t r = 0; r < routines_.size(); ++r)
    if (routines_[r].does) pending.push_back(static_cast<int>(r));
  while (!pending.empty()) {
    int target = routines_[size_t(pending.back())].target;
    pending.pop_back();
    if (targets_[size_t(target)].does) continue;
    targets_[size_t(target)].does = true;
    for (int c = first[size_t(target)]; c < first[size_t(target) + 1]; ++c)
      if (Routine& caller = routines_[size_t(callers[size_t(c)])]; !caller.does) {
        caller.does = true;
        pending.push_back(callers[size_t(c)]);
      }
  }
}

namespace rewrite {

void settleRoutineEffects(TransformState* state) {
  if (state->effects) state->effects->settle(state);
  state->effects.reset();
}

}  // namespace rewrite
