// The rewriting walk's steps for blocks and exceptions: the uses of SQL%
// attributes and error values, handlers, RAISE, RAISE_APPLICATION_ERROR,
// pragmas, and the SQLSTATEs of exceptions.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "deep_walk.h"
#include "expression_tree.h"
#include "kind_index.h"
#include "plsql_parser.hpp"
#include "rewrite_internal.h"
#include "token_spans.h"
#include "run_pool.h"


using namespace rewrite;

namespace rewrite {

// The word of a name that may stand for a predefined exception: the name
// alone, or after STANDARD.; null for a name qualified otherwise.
const char* predefinedExceptionWord(const char* name) {
  astNodeList* parts = splitQualifiedName(name);
  int count = listLength(parts);
  if (count < 1 || count > 2 || (count == 2 && !equalsIgnoreCase(firstToken(parts)->text, "STANDARD")))
    return nullptr;
  return asToken(listLast(parts))->text;
}

// ---- blocks ----

// Uses of the SQL% attributes and of SQLCODE, SQLERRM and SQLSTATE, as bits.
enum : unsigned {
  USES_NOTFOUND = 1,
  USES_FOUND = 2,
  USES_ROWCOUNT = 4,
  USES_SQLCODE = 8,
  USES_SQLERRM = 16,
  USES_SQLSTATE = 32
};

void setUses(astNodeBlock* block, unsigned uses) {
  if (uses & USES_NOTFOUND) block->usesNotfound = true;
  if (uses & USES_FOUND) block->usesFound = true;
  if (uses & USES_ROWCOUNT) block->usesRowcount = true;
  if (uses & USES_SQLCODE) block->usesSqlcode = true;
  if (uses & USES_SQLERRM) block->usesSqlerrm = true;
  if (uses & USES_SQLSTATE) block->usesSqlstate = true;
}

// Gives such a token the name of the target's variable; what it uses. The
// walk of the statements then writes SQL%FOUND and SQL%NOTFOUND as a test
// of their variable.
unsigned rewriteUseToken(astNodeToken* token) {
  switch (token->tokenCode) {
    case T_SQL_NOTFOUND:
      token->text = poolBumpStrdup(SYSZUL_NOTFOUND);
      return USES_NOTFOUND | USES_ROWCOUNT;
    case T_SQL_FOUND:
      token->text = poolBumpStrdup(SYSZUL_FOUND);
      return USES_FOUND | USES_ROWCOUNT;
    case T_SQL_ROWCOUNT:
      token->text = poolBumpStrdup(SYSZUL_ROWCOUNT);
      return USES_ROWCOUNT;
    case T_SQLCODE:
      token->text = poolBumpStrdup(SYSZUL_SQLCODE);
      return USES_SQLCODE;
    case T_SQLERRM:
      token->text = poolBumpStrdup(SYSZUL_SQLERRM);
      return USES_SQLERRM;
    case T_SQLSTATE:
      token->text = poolBumpStrdup(SYSZUL_SQLSTATE);
      return USES_SQLSTATE;
    default:
      return 0;
  }
}

// A block uses what the statements of its body use, nested blocks
// included. One walk over the body of the block that is scanned first
// gives every block nested in that body its uses as well, so the blocks
// met later need no walk of their own: nested blocks cost linear time.
struct BlockScan {
  struct Open {
    astNodeBlock* block;
    unsigned all;   // used anywhere below the block
    unsigned body;  // used in its body
    bool inBody;
  };
  std::vector<Open> open;  // the scanned block, then the nested blocks being walked
};

void enterScanned(astNode* node, void* data) {
  auto* scan = static_cast<BlockScan*>(data);
  BlockScan::Open& top = scan->open.back();
  if (node->kind == AST_TOKEN) {
    unsigned uses = rewriteUseToken(nodeAs<astNodeToken>(node));
    top.all |= uses;
    if (top.inBody) top.body |= uses;
  } else if (node == top.block->body) {
    top.inBody = true;
  } else if (node->kind == AST_BLOCK) {
    scan->open.push_back({nodeAs<astNodeBlock>(node), 0, 0, false});
  }
}

void leaveScanned(astNode* node, void* data) {
  auto* scan = static_cast<BlockScan*>(data);
  BlockScan::Open& top = scan->open.back();
  if (node == top.block->body) {
    top.inBody = false;
  } else if (node == top.block && scan->open.size() > 1) {
    BlockScan::Open done = top;
    scan->open.pop_back();
    setUses(done.block, done.body);
    BlockScan::Open& outer = scan->open.back();
    outer.all |= done.all;
    if (outer.inBody) outer.body |= done.all;
  }
}

void scanBlockUses(astNodeBlock* block) {
  BlockScan scan{{{block, 0, 0, true}}};
  astWalkAround(block->body, enterScanned, leaveScanned, &scan);
  // The block's handlers read the row count that its statements leave: the
  // statements must keep it.
  unsigned body = scan.open.front().body;
  scan.open.front().inBody = true;
  astWalkAround(block->exceptions, enterScanned, leaveScanned, &scan);
  setUses(block, body | (scan.open.front().body & (USES_NOTFOUND | USES_FOUND | USES_ROWCOUNT)));
}

// `<<name>> BEGIN ... END name;` parses as the block followed by a call of
// `name`: that call is the block's end label, not a statement.
void dropEndLabel(astNodeBlock* block) {
  astNode* holder = block->parent;
  if (!block->label || !holder || holder->kind != AST_LIST) return;
  auto* list = nodeAs<astNodeList>(holder);
  astListCell* cell = listCellOf(list, block);
  astNode* next = cell && cell->next ? cell->next->value : nullptr;
  if (!next || next->kind != AST_CALL) return;
  auto* call = nodeAs<astNodeCall>(next);
  astNodeToken* name = listLength(call->name) == 1 ? firstToken(call->name) : nullptr;
  if (call->args || call->label || !name || !equalsIgnoreCase(name->text, block->label)) return;
  listRemoveAfter(list, cell->next, cell);
}

namespace {

// The exception of that name (one word, folded) among the declarations.
astNodeExceptionDecl* exceptionAmong(astNodeList* declarations, std::string_view name) {
  for (astListCell* c = listCells(declarations); c; c = c->next) {
    if (!c->value || c->value->kind != AST_EXCEPTION_DECL) continue;
    auto* decl = nodeAs<astNodeExceptionDecl>(c->value);
    astNodeToken* word = listLength(decl->variableName) == 1 ? firstToken(decl->variableName) : nullptr;
    if (decl->variableType == VAR_EXCEPTION && word && word->text && sameFolded(word->text, name)) return decl;
  }
  return nullptr;
}

// The exception of that name that a package of the run declares, in its
// body around the handler or in its head, whichever the walk has reached
// (the declarations, else the elements not yet sorted).
// A package head's or body's elements (the list before it is sorted) and
// declarations.
struct PackageLists {
  astNodeList* elements;
  astNodeList* declarations;
};
PackageLists packageLists(astNode* package) {
  if (package->kind == AST_CREATE_PKG_HEAD) {
    auto* head = nodeAs<astNodeCreatePkgHead>(package);
    return {head->elements, head->declarations};
  }
  auto* body = nodeAs<astNodeCreatePkgBody>(package);
  return {body->elements, body->declarations};
}

astNodeExceptionDecl* packageException(astNode* package, std::string_view name) {
  if (!package) return nullptr;
  PackageLists lists = packageLists(package);
  return exceptionAmong(lists.elements ? lists.elements : lists.declarations, name);
}

// Gathers the run's package heads by name and the names of the exceptions
// its packages declare, once.
void gatherPackageExceptions(TransformState* state) {
  if (state->packageExceptionsGathered) return;
  state->packageExceptionsGathered = true;
  astNode* root = state->root;
  for (astListCell* c = runUnits(root); c; c = c->next) {
    astNode* unit = c->value;
    if (!isPackage(unit)) continue;
    astNodeToken* last = asToken(listLast(astPackageName(unit)));
    if (unit->kind == AST_CREATE_PKG_HEAD && last && last->text) state->headUnits.emplace(lastPart(last->text), unit);
    PackageLists parts = packageLists(unit);
    astNodeList* lists[2] = {parts.elements, parts.declarations};
    // A handler or RAISE may come before the pragmas of the package's
    // exceptions are walked (a head after its body): they are settled here.
    for (astNodeList* list : lists)
      for (astListCell* e = listCells(list); e; e = e->next) {
        if (!e->value || e->value->kind != AST_EXCEPTION_DECL) continue;
        auto* decl = nodeAs<astNodeExceptionDecl>(e->value);
        if (decl->variableType == VAR_EXCEPTION_INIT) settleExceptionInit(decl, list, state);
        astNodeToken* word = firstToken(decl->variableName);
        if (word && word->text) state->packageExceptionNames.insert(word->text);
      }
  }
}

// The run's package head of that name (folded), or null.
astNode* runPackageHead(const std::string& package, TransformState* state) {
  auto found = state->headUnits.find(package);
  return found == state->headUnits.end() ? nullptr : found->second;
}

// The exception a handler's name means: one that an enclosing block
// declares, else one of the package around it (its body, then its head),
// else, for package.name, one of that package; null for none of them.
astNodeExceptionDecl* declaredException(const char* name, astNode* from, TransformState* state) {
  const char* last = afterLastDot(name);
  std::string qualifier = last ? foldedText(std::string(name, last - 1).c_str()) : "";
  if (last && afterLastDot(qualifier.c_str())) return nullptr;  // schema.package.name
  std::string_view word = last ? last : name;
  astNode* package = nullptr;
  for (astNode* n = from; n && !package; n = n->parent) {
    if (!last && n->kind == AST_BLOCK)
      if (astNodeExceptionDecl* decl = exceptionAmong(nodeAs<astNodeBlock>(n)->declarations, word)) return decl;
    if (isPackage(n)) package = n;
  }
  // Most names are none of the packages' exceptions.
  gatherPackageExceptions(state);
  if (!state->packageExceptionNames.holds(word)) return nullptr;
  if (!last && package)
    if (astNodeExceptionDecl* decl = packageException(package, word)) return decl;
  std::string around = package ? packageOf(package) : "";
  const std::string& named = last ? qualifier : around;
  if (named.empty()) return nullptr;
  if (last && package && around == named)
    if (astNodeExceptionDecl* decl = packageException(package, word)) return decl;
  astNode* head = runPackageHead(named, state);
  return head && head != package ? packageException(head, word) : nullptr;
}

// A user-defined exception: declared without EXCEPTION_INIT, raised by
// RAISE alone, with SQLCODE 1.
bool isUserException(const astNodeExceptionDecl* decl) { return decl && !decl->sqlstate && decl->value == 0; }

// What a transformed handler condition stands for in the target: the
// SQLSTATE of a condition declared for one in an enclosing block, else the
// condition as written.
std::string conditionKey(const astNode* condition, const char* name, astNode* from, TransformState* state) {
  if (std::string_view sqlstate = conditionSqlstate(condition); !sqlstate.empty()) return std::string(sqlstate);
  if (std::strcmp(name, "SQLEXCEPTION") == 0) return name;
  astNodeExceptionDecl* decl = declaredException(name, from, state);
  return decl && decl->sqlstate ? std::string(decl->sqlstate) : upperText(name);
}

// A condition of a handler as written, before the handler is transformed:
// the state it will stand for in the target (as conditionKey gives it
// then) and the error of PL/SQL it takes: an error number, else the
// exception's declaration, else its name.
struct WrittenCondition {
  astNodeToken* name;
  astNodeHandler* handler;
  std::string state;
  int number = 0;
  const astNode* declaration = nullptr;

  bool sameError(const WrittenCondition& other) const {
    if (number || other.number) return number == other.number;
    if (declaration || other.declaration) return declaration == other.declaration;
    return equalsIgnoreCase(name->text, other.name->text);
  }
};

WrittenCondition writtenCondition(astNodeToken* name, astNodeHandler* handler, astNodeBlock* block,
                                  TransformState* state) {
  WrittenCondition condition{name, handler, {}};
  if (equalsIgnoreCase(name->text, "OTHERS")) {
    condition.state = "SQLEXCEPTION";
    return condition;
  }
  // A predefined exception of the map, as transformHandler names it.
  const char* word = state->exceptionMap ? predefinedExceptionWord(name->text) : nullptr;
  for (const ExceptionMapEntry* row = word ? state->exceptionMap : nullptr; row && row->sqlstate[0]; ++row)
    if (row->name && row->name[0] && equalsIgnoreCase(row->name, word)) {
      condition.state = row->sqlstate;
      condition.number = row->plsqlNumber;
      return condition;
    }
  astNodeExceptionDecl* decl = declaredException(name->text, block, state);
  condition.state = decl && decl->sqlstate ? std::string(decl->sqlstate) : upperText(name->text);
  condition.declaration = decl;
  if (decl) condition.number = decl->value;  // 0 without EXCEPTION_INIT
  return condition;
}

// Exceptions of PL/SQL that the target gives one state, each with a handler
// of its own in one block: the target takes the first handler's for both
// (dropRepeatedConditions then leaves the later condition out). Where the
// later handler's statements are others, its exception loses them, which
// is recorded; the same statements lose nothing. Told before the handlers
// are transformed, from their statements as written.
void recordSharedStates(astNodeBlock* block, TransformState* state) {
  std::vector<WrittenCondition> conditions;
  for (astListCell* h = listCells(block->exceptions); h; h = h->next) {
    if (!h->value || h->value->kind != AST_HANDLER) continue;
    auto* handler = nodeAs<astNodeHandler>(h->value);
    for (astListCell* c = listCells(handler->conditions); c; c = c->next)
      if (astNodeToken* name = conditionName(c->value); name && name->text)
        conditions.push_back(writtenCondition(name, handler, block, state));
  }
  // Each condition meets the first one of its state, looked up by the
  // state: a block of many handlers costs linear time.
  std::unordered_map<std::string, size_t> firstOfState;
  for (size_t later = 0; later < conditions.size(); ++later) {
    const WrittenCondition& lost = conditions[later];
    auto [first, isFirst] = firstOfState.emplace(lost.state, later);
    if (isFirst) continue;
    const WrittenCondition& kept = conditions[first->second];
    // The same error: PL/SQL takes the first handler as well.
    if (!kept.sameError(lost) && kept.handler != lost.handler &&
        !astSameSource(kept.handler->body, lost.handler->body)) {
      std::string sqlstate = "SQLSTATE '" + lost.state + "'";
      reportFinding(FindingId::SHARED_STATE_HANDLER, lost.name, state->errors, lost.name->text, sqlstate.c_str());
    }
  }
}

// The target refuses two handlers of one block for the same condition; in
// PL/SQL the first one takes the error, so a later one loses that condition,
// and the handler itself once it has none left.
void dropRepeatedConditions(astNodeBlock* block, TransformState* state) {
  astNode* first = listFirst(block->exceptions);
  if (!first || (!listCells(block->exceptions)->next && first->kind == AST_HANDLER &&
                 listLength(nodeAs<astNodeHandler>(first)->conditions) < 2))
    return;  // one condition: none repeated
  std::unordered_set<std::string> seen;
  astListCell* previousHandler = nullptr;
  for (astListCell* h = listCells(block->exceptions); h;) {
    astListCell* nextHandler = h->next;
    if (!h->value || h->value->kind != AST_HANDLER) {
      previousHandler = h;
      h = nextHandler;
      continue;
    }
    auto* handler = nodeAs<astNodeHandler>(h->value);
    astListCell* previous = nullptr;
    for (astListCell* c = listCells(handler->conditions); c;) {
      astListCell* next = c->next;
      astNodeToken* name = conditionName(c->value);
      std::string key = name && name->text ? conditionKey(c->value, name->text, block, state) : std::string();
      if (!key.empty() && !seen.insert(key).second)
        listRemoveAfter(handler->conditions, c, previous);
      else
        previous = c;
      c = next;
    }
    if (listCells(handler->conditions)) {
      previousHandler = h;
    } else {
      listRemoveAfter(block->exceptions, h, previousHandler);
    }
    h = nextHandler;
  }
}

}  // namespace

void transformBlock(astNodeBlock* block, TransformState* state) {
  dropEndLabel(block);
  block->atomic = false;
  // The walk goes over the statements and handlers, not over the block's
  // own declarations: a routine declared there walks its own body.
  bool walked = state->usesWalked;
  if (!walked) scanBlockUses(block);
  transformList(block->declarations, block, state);
  // The walk reported the declarations of untranslated kinds; those that
  // have no place in a block are reported after it.
  for (astListCell* c = listCells(block->declarations); c; c = c->next)
    if (c->value && !(astKindTraits(c->value->kind) & KIND_UNTRANSLATED)) {
      reportDropped(c->value, state);
      bool routine = c->value->kind == AST_CREATE_PROCEDURE || c->value->kind == AST_CREATE_FUNCTION;
      if (routine && (state->routineBlocks.empty() || state->routineBlocks.back() != block))
        state->routineBlocks.push_back(block);
    }
  state->usesWalked = true;
  int userRaises = state->userRaises;
  transformList(block->body, block, state);
  // The block's handlers are told whether its statements raise a
  // user-defined exception, which OTHERS then takes.
  bool outerRaises = state->bodyRaisesUser;
  state->bodyRaisesUser = state->userRaises != userRaises;
  if (listLength(block->exceptions) > 1) recordSharedStates(block, state);
  transformList(block->exceptions, block, state);
  state->bodyRaisesUser = outerRaises;
  state->usesWalked = walked;
  dropRepeatedConditions(block, state);
  if (block->usesRowcount) {
    astNodeBlock* outer = outermostBlock(block);
    ensureDeclared(outer, SYSZUL_ROWCOUNT, "INTEGER", nullptr, block->line);
    if (block->usesFound) ensureDeclared(outer, SYSZUL_FOUND, "BOOLEAN", nullptr, block->line);
    if (block->usesNotfound) ensureDeclared(outer, SYSZUL_NOTFOUND, "BOOLEAN", nullptr, block->line);
  }
  guardQueries(block, state);
  separateDefaultsFromHandlers(block, state);
  block->maxNameLength = maxDeclNameLength(block->declarations);
}




void transformMadeBlock(astNodeBlock* block, astNode* parent, TransformState* state) {
  bool walked = state->usesWalked;
  state->usesWalked = false;
  transformNode(block, parent, state);
  state->usesWalked = walked;
}



// ---- handlers and exceptions ----

// Predefined exceptions that the exception map does not hold: no single
// SQLSTATE of the target stands for their error.
constexpr const char* kUnmappedExceptions[] = {
    "VALUE_ERROR",      "STORAGE_ERROR",  "PROGRAM_ERROR",    "LOGIN_DENIED",       "TIMEOUT_ON_RESOURCE",
    "ROWTYPE_MISMATCH", "SELF_IS_NULL",   "ACCESS_INTO_NULL", "COLLECTION_IS_NULL", "SYS_INVALID_ROWID",
    "NO_DATA_NEEDED",
};

// A predefined exception outside the map is recorded at `at`: its name is
// written as it stands and names no condition.
void reportUnmappedException(const char* name, astNode* at, TransformState* state) {
  const char* word = predefinedExceptionWord(name);
  for (const char* unmapped : kUnmappedExceptions)
    if (equalsIgnoreCase(unmapped, word)) {
      reportFinding(FindingId::PREDEFINED_EXCEPTION, at, state->errors, unmapped);
      return;
    }
}

// SQLSTATE of an exception name, the exception map's; null without an
// exception map, or for a name outside it.
char* exceptionSqlstate(const char* name, astNode* at, TransformState* state) {
  if (!state->exceptionMap || !name) return nullptr;
  char* sqlstate = sqlstateForName(name, state);
  if (!sqlstate) reportUnmappedException(name, at, state);
  return sqlstate;
}

namespace {

// What a handler's own statements read of the error they handle: its codes
// (SQLCODE, SQLSTATE; the first SQLCODE) and its message (SQLERRM, the
// first read).
struct HandlerReads {
  bool code = false;
  astNode* sqlcode = nullptr;
  astNode* message = nullptr;
};

void noteHandlerRead(astNode* node, void* data) {
  if (node->kind != AST_TOKEN) return;
  auto* reads = static_cast<HandlerReads*>(data);
  int code = nodeAs<astNodeToken>(node)->tokenCode;
  if (code == T_SQLCODE || code == T_SQLSTATE) reads->code = true;
  if (code == T_SQLCODE && !reads->sqlcode) reads->sqlcode = node;
  if (code == T_SQLERRM && !reads->message) reads->message = node;
}

// Whether a handler takes user-defined exceptions, and whether it takes
// other errors: OTHERS takes both where the block's statements raise one.
struct HandlerTakes {
  bool user = false;
  bool other = false;
  bool others = false;  // OTHERS is among its conditions
};

HandlerTakes handlerTakes(astNodeHandler* handler, TransformState* state) {
  HandlerTakes takes;
  for (astListCell* c = listCells(handler->conditions); c; c = c->next) {
    astNodeToken* name = conditionName(c->value);
    if (!name || !name->text) continue;
    if (!conditionSqlstate(c->value).empty()) {
      takes.other = true;
    } else if (equalsIgnoreCase(name->text, "OTHERS") || equalsIgnoreCase(name->text, "SQLEXCEPTION")) {
      takes.other = takes.others = true;
      takes.user = takes.user || state->bodyRaisesUser;
    } else if (isUserException(declaredException(name->text, handler, state))) {
      takes.user = true;
    } else {
      takes.other = true;
    }
  }
  return takes;
}

}  // namespace

// Kept out of line: the walk's step for every node stays small enough to take
// the frequent kinds' steps in.
[[gnu::noinline]] void transformHandler(astNodeHandler* handler, TransformState* state) {
  transformList(handler->conditions, handler, state);
  HandlerReads reads;
  if (handler->body) astWalk(handler->body, noteHandlerRead, &reads);
  // Told before the conditions take the target's names, and only of a
  // handler that reads SQLCODE.
  HandlerTakes takes = reads.sqlcode ? handlerTakes(handler, state) : HandlerTakes{};
  int line = handler->line;
  // The unit's first handler declares the variables of the error; the
  // others find them, unless its declarations have been moved since.
  astNodeBlock* outer = outermostBlock(handler);
  if (state->errorVariablesBlock != outer || state->errorVariablesList != outer->declarations) {
    ensureDeclared(outer, "SQLSTATE", "CHAR(5)", tokenList("'00000'", -1), line);
    ensureDeclared(outer, "SQLCODE", "INTEGER", tokenList("0", -1), line);
    ensureDeclared(outer, SYSZUL_SQLCODE, "INTEGER", tokenList("0", -1), line);
    ensureDeclared(outer, SYSZUL_SQLSTATE, "CHAR(5)", tokenList("'00000'", -1), line);
    // The message holds the longest text the target gives for an error (its
    // SQLERRM function returns VARCHAR(32672)): the target's SUBSTR refuses a
    // length past the declared one, as in SUBSTR(SQLERRM, 1, 4000).
    ensureDeclared(outer, SYSZUL_SQLERRM, "VARCHAR(32672)", nullptr, line);
    state->errorVariablesBlock = outer;
    state->errorVariablesList = outer->declarations;
  }
  for (astListCell* c = listCells(handler->conditions); c; c = c->next) {
    astNodeToken* name = conditionName(c->value);
    if (!name || !name->text) continue;
    char* sqlstate = exceptionSqlstate(name->text, name, state);
    if (equalsIgnoreCase(name->text, "OTHERS")) {
      name->text = poolBumpStrdup("SQLEXCEPTION");
    } else if (sqlstate) {
      // SQLSTATE and the state, a token each, in the place of the name.
      astNodeList* written =
          listAppend(tokenList("SQLSTATE", name->line), makeToken(concat(concat("'", sqlstate), "'"), name->line));
      if (c->value->kind == AST_LIST) {
        spliceTokens(nodeAs<astNodeList>(c->value), listCells(nodeAs<astNodeList>(c->value)), written);
      } else {
        c->value = adopt(written, handler);
      }
    }
  }
  // The handler's statements become a block; an empty handler gets an empty
  // block so that the diagnostics capture has a place.
  astNode* body = handler->body;
  astNodeBlock* block = nullptr;
  bool made = false;
  if (body && body->kind == AST_BLOCK) {
    block = nodeAs<astNodeBlock>(body);
  } else {
    made = true;
    block = astMake<astNodeBlock>(body ? body->line : handler->line);
    block->body = nodeAs<astNodeList>(handler->body);
    handler->body = block;
  }
  // The target resets SQLCODE and SQLSTATE with the handler's first
  // statement, and only that statement's diagnostics hold the error's own
  // message; the item list has no SQLCODE. A handler that reads the message
  // alone takes it first; otherwise the codes come first and the message is
  // the target's text for the copied code, which a handler reading both is
  // told.
  astNodeValues* values = astMake<astNodeValues>(line);
  values->targets = listAppend(listNew(tokenList("SQLCODE", -1)), tokenList("SQLSTATE", -1));
  values->sources = listAppend(listNew(tokenList(SYSZUL_SQLCODE, -1)), tokenList(SYSZUL_SQLSTATE, -1));
  if (reads.message && !reads.code) {
    astNodeGetDiag* diag = astMake<astNodeGetDiag>(line);
    diag->diagType = DIAG_MESSAGE_TEXT;
    diag->target = tokenList(SYSZUL_SQLERRM, -1);
    diag->source = tokenList("MESSAGE_TEXT", -1);
    block->prologue = listAppend(listAppend(block->prologue, diag), values);
  } else {
    astNodeAssign* message = astMake<astNodeAssign>(line);
    message->target = tokenList(SYSZUL_SQLERRM, -1);
    message->expr = madeTokens("SQLERRM(" SYSZUL_SQLCODE ")", -1);
    block->prologue = listAppend(listAppend(block->prologue, values), message);
    if (reads.message)  // named as written: the token already has the target's name
      reportFinding(FindingId::SQLERRM_BESIDE_SQLCODE, reads.message, state->errors)->text = poolBumpStrdup("SQLERRM");
  }
  // PL/SQL's SQLCODE of a user-defined exception is 1, the target's another
  // number: given where the handler takes nothing else, recorded where it
  // may take both.
  if (reads.sqlcode && takes.user && !takes.other) {
    astNodeAssign* one = astMake<astNodeAssign>(line);
    one->target = tokenList(SYSZUL_SQLCODE, -1);
    one->expr = tokenList("1", -1);
    block->prologue = listAppend(block->prologue, one);
  } else if (reads.sqlcode && takes.user) {
    reportFinding(FindingId::USER_EXCEPTION_SQLCODE, reads.sqlcode, state->errors)->text = poolBumpStrdup("SQLCODE");
  } else if (reads.sqlcode && takes.others) {
    astNode* around = nearestOf(handler->parent, [](const astNode* n) { return n->kind == AST_BLOCK; });
    if (around) state->sqlcodeOthers.emplace_back(nodeAs<astNodeBlock>(around), reads.sqlcode);
  }
  if (made)
    transformMadeBlock(block, handler, state);
  else
    transformNode(block, handler, state);
}

void transformRaise(astNodeRaise* node, TransformState* state) {
  transformChildren(node, state);
  astNodeToken* name = firstToken(node->exceptionName);
  if (!node->exceptionName || !name) {
    // RAISE alone raises again the error of the handler around it: the
    // block's statements are rewritten while their handlers' own are not,
    // so bodyRaisesUser is still that handler's block's.
    astNode* handler = nearestOf(node, [](const astNode* n) { return n->kind == AST_HANDLER; });
    if (handler && handlerTakes(nodeAs<astNodeHandler>(handler), state).user) {
      ++state->userRaises;
      state->userRaiseNodes.push_back(node);
    }
    node->condition = nullptr;
    return;
  }
  char* sqlstate = exceptionSqlstate(name->text, node, state);
  if (!sqlstate && isUserException(declaredException(name->text, node, state))) {
    ++state->userRaises;
    state->userRaiseNodes.push_back(node);
  }
  if (sqlstate) {
    node->condition = sqlstate;
    node->isSqlstate = 1;
  } else {
    node->condition = name->text;
    node->isSqlstate = 0;
  }
}

// The message argument of RAISE_APPLICATION_ERROR: the arguments after the
// number read as a sequence, and the tokens before the first comma of it (a
// third argument, the keep-errors flag, has no counterpart in the target).
astNodeList* messageArgument(astNodeList* parms) {
  // Most calls pass the message alone, with no comma anywhere.
  bool comma = false;
  for (astListCell* c = listCells(parms); c && !comma; c = c->next) comma = spans::isComma(c->value);
  if (!comma) return parms;
  expr::Tokens tokens = spans::nodesOf(listCells(parms));
  expr::Tree tree(tokens);
  for (int item = tree[tree.root()].child; item >= 0; item = tree[item].next) {
    if (tree[item].kind != expr::Kind::TOKEN || !spans::isComma(tree.firstToken(item))) continue;
    astNodeList* list = nullptr;
    std::for_each(tokens.begin(), tokens.begin() + tree[item].begin,
                  [&list](astNode* token) { list = listAppend(list, token); });
    return list;
  }
  return parms;
}

void transformRaiseApp(astNodeRaiseApp* node, TransformState* state) {
  // A number known only at run time signals one fixed SQLSTATE, which no
  // handler of a particular error number takes.
  if (node->errorNo && node->errorNo->tokenCode != T_DIGITS)
    reportFinding(FindingId::RAISE_NONLITERAL, node, state->errors);
  astNodeBlock* block = astMake<astNodeBlock>(node->line);
  block->label = node->label;
  node->expansion = block;
  ensureDeclared(block, SYSZUL_APPERROR, "VARCHAR(2048)", messageArgument(node->parms), node->line);
  astNodeSignal* signal = astMake<astNodeSignal>(node->line);
  signal->sqlstate = sqlstateForNumber(node->errorNumber, state);
  signal->message = tokenList(SYSZUL_APPERROR, -1);
  block->body = listNew(signal);
  transformMadeBlock(block, node, state);
}

void transformPragma(astNodePragma* pragma, TransformState* state) {
  transformChildren(pragma, state);
  if (pragma->pragmaCode == T_ALIAS) {
    // The value is the content of a string literal: no closing quote.
    astNodeToken* value = firstToken(pragma->value);
    if (value && value->text) {
      size_t length = std::strlen(value->text);
      if (length > 0 && value->text[length - 1] == '\'') {
        char* content = poolBumpStrdup(value->text);
        content[length - 1] = '\0';
        value->text = content;
      }
    }
    state->aliasPragmas = listAppend(state->aliasPragmas, pragma);
  } else if (pragma->pragmaCode == T_AUTONOMOUS_XACT) {
    astNode* routine = nearestOf(pragma->parent, isRoutine);
    if (!routine || routine->kind != AST_CREATE_PROCEDURE)
      reportFinding(FindingId::AUTONOMOUS_CONTEXT, pragma, state->errors);
    else
      nodeAs<astNodeCreateProc>(routine)->AUTONOMOUS = true;
  }
}

}  // namespace rewrite

char* sqlstateForName(const char* name, const TransformState* state) {
  if (!state->exceptionMap) return nullptr;
  const char* sqlstate = mappedSqlstate(state->exceptionMap, predefinedExceptionWord(name));
  return sqlstate ? poolBumpStrdup(sqlstate) : nullptr;
}

bool isMappedNumber(int number, const TransformState* state) {
  if (state->exceptionMap)
    for (const ExceptionMapEntry* row = state->exceptionMap; row->sqlstate[0]; ++row)
      if (row->plsqlNumber == number) return true;
  return number >= -20999 && number <= -20000;
}

char* sqlstateForNumber(int number, const TransformState* state) {
  if (state->exceptionMap)
    for (const ExceptionMapEntry* row = state->exceptionMap; row->sqlstate[0]; ++row)
      if (row->plsqlNumber == number) return poolBumpStrdup(row->sqlstate);
  if (number >= -20999 && number <= -20000) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", -number);
    digits[0] = 'U';
    digits[1] = 'D';
    return poolBumpStrdup(digits);
  }
  return poolBumpStrdup("UD999");
}

