// Values stored in a type of fixed scale, rounded as PL/SQL rounds them:
// what may have more scale than an integer or NUMBER(p, s) variable,
// parameter, field, default, returned value or INTO target keeps is
// rounded to that scale before it is stored there, where the target would
// truncate it. Whether a value may have more scale is told from its
// tokens, and from its tree where a call's extent and arguments, a CASE or
// a difference matter: numbers with digits after the point, quotients and
// powers, names declared with a type of more scale, calls of functions
// that may return more, differences of DATEs (days with a fraction of a
// day).
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expression_tree.h"
#include "expression_types.h"
#include "functions.h"
#include "plsql_parser.hpp"
#include "rewrite_internal.h"
#include "token_spans.h"
#include "run_pool.h"

using namespace rewrite;

namespace rewrite {

astNodeList* roundCall(const astNodeList* expr, const char* scale) {
  astNodeList* rounded = listAppend(listNew(makeToken("ROUND", -1)), makeToken("(", -1));
  rounded = appendElements(rounded, expr);
  rounded = listAppend(rounded, makeToken(",", -1));
  rounded = listAppend(rounded, makeToken(scale, -1));
  return listAppend(rounded, makeToken(")", -1));
}

}  // namespace rewrite

namespace {

// The expression reader's words that join or lead operands (AND, IN,
// EXISTS, CASE's words...): before "(", no call.
constexpr uint64_t wordBit(expr::Word word) { return uint64_t(1) << unsigned(word); }
constexpr uint64_t kOperandWords = wordBit(expr::Word::AND) | wordBit(expr::Word::OR) | wordBit(expr::Word::NOT) |
                                   wordBit(expr::Word::IS) | wordBit(expr::Word::IN) | wordBit(expr::Word::LIKE) |
                                   wordBit(expr::Word::BETWEEN) | wordBit(expr::Word::EXISTS) |
                                   wordBit(expr::Word::QUANTIFIER) | wordBit(expr::Word::CASE) |
                                   wordBit(expr::Word::WHEN) | wordBit(expr::Word::THEN) | wordBit(expr::Word::ELSE);
bool isOperatorWord(const astNodeToken* token) { return kOperandWords & wordBit(expr::wordOf(token)); }

// Whether a call of that name is of a built-in function (functions.def),
// which changes no data; a package's routine by its package.
bool isBuiltinFunction(const char* text) {
  if (afterLastDot(text)) return hasBuiltinPrefix(firstPart(text));
  return resultScaleOf(text) != ResultScale::UNTOLD;
}

using expr::literalScale;

// A number with a point and no exponent rounded to `scale` digits after
// the point, half away from zero as PL/SQL rounds (the sign stands apart).
std::string roundedLiteral(const char* text, int scale) {
  const char* point = std::strchr(text, '.');
  std::string_view whole = point ? std::string_view(text, size_t(point - text)) : std::string_view(text);
  std::string_view fraction = point ? std::string_view(point + 1) : std::string_view();
  std::string_view kept = fraction.substr(0, size_t(scale));
  // The digits kept, with a 0 before the point when none is written.
  std::string digits = std::string(whole.empty() ? "0" : whole).append(kept);
  if (fraction.size() > size_t(scale) && fraction[size_t(scale)] >= '5') {
    // The carry goes into the last digit that is no 9; the 9s after it
    // become 0s, and a number of 9s alone takes a 1 before them.
    auto carried = std::find_if(digits.rbegin(), digits.rend(), [](char digit) { return digit != '9'; });
    std::fill(digits.rbegin(), carried, '0');
    if (carried == digits.rend())
      digits.insert(0, "1");
    else
      *carried = char(*carried + 1);
  }
  size_t wholeDigits = digits.size() - kept.size();
  size_t lead = digits.find_first_not_of('0');
  std::string rounded = lead < wholeDigits ? digits.substr(lead, wholeDigits - lead) : "0";
  if (scale > 0) rounded.append(".").append(digits, wholeDigits);
  return rounded;
}

// Each element of a package unit, before the rewriting sorts them into
// its lists or after.
template <class Each>
void forEachElement(astNode* unit, Each each) {
  auto all = [&each](astNodeList* list) {
    for (astListCell* c = listCells(list); c; c = c->next)
      if (c->value) each(c->value);
  };
  if (unit->kind == AST_CREATE_PKG_HEAD) {
    auto* head = nodeAs<astNodeCreatePkgHead>(unit);
    if (head->elements) return all(head->elements);
    all(head->declarations);
    all(head->prototypes);
  } else {
    auto* body = nodeAs<astNodeCreatePkgBody>(unit);
    if (body->elements) return all(body->elements);
    all(body->declarations);
    all(body->forwardDeclarations);
    all(body->prototypes);
  }
}

const astNodeList* returnsOf(const astNode* routine) {
  if (routine->kind == AST_CREATE_FUNCTION) return nodeAs<const astNodeCreateFunc>(routine)->returns;
  if (routine->kind == AST_FUNC_PROTO) return nodeAs<const astNodeFuncProto>(routine)->returns;
  return nullptr;
}

void addNamed(FoldedIndex* names, std::vector<std::vector<TransformState::Named>>* table, std::string_view name,
              std::string_view package, const astNode* node) {
  size_t index = static_cast<size_t>(names->insert(name));
  if (index >= table->size()) table->resize(index + 1);
  (*table)[index].push_back({package, node});
}

// The variables and record types of the run's package heads, by name,
// gathered at the first question.
void gatherHeadDeclarations(TransformState* state) {
  if (state->headsGathered) return;
  state->headsGathered = true;
  astNode* root = state->root;
  for (astListCell* c = runUnits(root); c; c = c->next) {
    astNode* unit = c->value;
    astNodeToken* last = unit && unit->kind == AST_CREATE_PKG_HEAD ? asToken(listLast(astPackageName(unit))) : nullptr;
    if (!last || !last->text) continue;
    std::string_view package = lastPartOf(last->text);
    forEachElement(unit, [&](astNode* element) {
      // Variables of a type that a value is rounded into or from, and
      // record types.
      astNodeToken* declared = element->kind == AST_VAR_DECL || element->kind == AST_RECORD_DECL
                                   ? firstToken(nodeAs<astNodeDecl>(element)->variableName)
                                   : nullptr;
      if (declared && declared->text &&
          (element->kind == AST_RECORD_DECL || state->fixedScaleNames.holds(declared->text) ||
           state->fractionNames.holds(declared->text)))
        addNamed(&state->headNames, &state->headDeclarations, declared->text, package, element);
    });
  }
}

// The run's routines that a call of `text` may mean at `at`: those of the
// package it names, else of the package around it, else the standalone ones.
std::vector<const astNode*> runRoutinesNamed(const char* text, astNode* at, TransformState* state) {
  std::vector<const astNode*> found;
  if (!text || state->runRoutineNames.empty()) return found;
  std::string_view name = lastPartOf(text);
  int index = state->runRoutineNames.find(name);
  if (index < 0) return found;
  const std::vector<TransformState::Named>& named = state->runRoutines[static_cast<size_t>(index)];
  std::string package;
  bool qualified = afterLastDot(text) != nullptr;
  if (qualified) {
    astNodeList* parts = splitQualifiedName(text);
    if (listLength(parts) != 2) return found;
    package = foldedText(firstToken(parts)->text);
  } else {
    package = packageOf(at);
  }
  for (const TransformState::Named& routine : named)
    if (!package.empty() && sameFolded(routine.package, package)) found.push_back(routine.node);
  if (found.empty() && !qualified)
    for (const TransformState::Named& routine : named)
      if (routine.package.empty()) found.push_back(routine.node);
  return found;
}

// The most scale that the run's functions of that name return, of those
// of a result of fixed scale; kUnknownScale when the run has none.
int returnedScale(const char* text, astNode* at, TransformState* state) {
  int most = kUnknownScale;
  for (const astNode* routine : runRoutinesNamed(text, at, state))
    if (const astNodeList* returns = returnsOf(routine)) most = std::max(most, scaleOfType(returns));
  return most;
}

// The declaration of that name (folded) in the head of the package around
// `at`, of that kind; null when there is none.
astNode* headDeclaration(astNode* at, const std::string& name, int kind, TransformState* state) {
  gatherHeadDeclarations(state);
  int index = state->headNames.find(name);
  if (index < 0) return nullptr;
  std::string package = packageOf(at);
  for (const TransformState::Named& declared : state->headDeclarations[static_cast<size_t>(index)])
    if (declared.node->kind == kind && !package.empty() && sameFolded(declared.package, package))
      return const_cast<astNode*>(declared.node);
  return nullptr;
}

// The datatype of a variable or parameter in scope at `from`, or of a
// variable of the head of its package; `found` tells whether there is one.
astNodeList* typeInScope(astNode* from, const std::string& name, TransformState* state, bool* found) {
  astNodeList* type = declaredType(from, name, found);
  if (*found || !state) return type;
  astNode* variable = headDeclaration(from, name, AST_VAR_DECL, state);
  *found = variable != nullptr;
  return variable ? nodeAs<astNodeVarDecl>(variable)->dataType : nullptr;
}

// Whether name( ... ), which names no function of the run of a result of
// fixed scale, calls a function rather than reading an element of a
// collection or calling a method of a variable: a function of a package of
// the run, or a name declared nowhere in reach.
bool callsFunction(const astNodeToken* token, astNode* scope, TransformState* state) {
  if (state->collectionVariables.holds(token->text)) return false;
  bool found = false;
  if (!token->qualified) {
    typeInScope(scope, foldedText(token->text), state, &found);
    return !found;
  }
  std::string first = firstPart(token->text);
  if (state->runPackages.count(first)) {
    std::string name = lastPart(token->text);
    for (const auto* functions : {&state->functionsWithParameters, &state->parameterlessFunctions}) {
      auto named = functions->find(first);
      if (named != functions->end() && named->second.count(name)) return true;
    }
    return false;
  }
  if (state->collectionVariables.holds(first)) return false;
  typeInScope(scope, first, state, &found);
  return !found;
}

// Whether a name alone may call a function of the run without parameters.
bool isParameterlessCall(const char* text, const TransformState* state) {
  std::string_view key = lastPartOf(text);
  return state->parameterlessNames.holds(key);
}

// Whether a type is DATE, told by its first letter before its text.
bool isDateType(const astNodeList* type) {
  astListCell* first = listCells(type);
  const char* text = first && !first->next ? spans::textOf(first->value) : nullptr;
  return text && foldAscii(text[0]) == 'd' && equalsIgnoreCase(text, "DATE");
}

// Whether a token is a word that may be a DATE or make one: a value or
// function whose row says its result is a DATE, a name (a record's field
// too) declared DATE, a DATE column of a table the run creates. Most differences are told to be none of DATEs by
// this look at their words alone.
bool mayBeDateWord(const astNode* node, const TransformState* state) {
  const astNodeToken* token = node && node->kind == AST_TOKEN ? nodeAs<const astNodeToken>(node) : nullptr;
  if (!token || token->tokenCode != T_WORD || !token->text) return false;
  std::string_view name = token->qualified ? lastPartOf(token->text) : std::string_view(token->text);
  if ((!state->dateNames.empty() && state->dateNames.holds(name)) || mayBeDateColumn(name, state)) return true;
  return !token->qualified && kDateResults.mayHold(token->text) && rowWithFact(kDateResults, token->text);
}

// The node of the tree that `match` takes among those that hold the token
// at `at`, the outermost first; -1 when none does. Siblings hold disjoint
// tokens, so one path down the tree holds them all.
template <class Match>
int nodeHolding(const expr::Tree& tree, uint32_t at, Match match) {
  int node = tree.root();
  while (node >= 0 && !match(tree[node])) {
    int inner = tree[node].child;
    while (inner >= 0 && (at < tree[inner].begin || at >= tree[inner].end)) inner = tree[inner].next;
    node = inner;
  }
  return node;
}

// The call or group whose "(" is the token at `open`: the call its name
// begins, or the node that holds that "(" as its own.
int parenthesesAt(const expr::Tree& tree, uint32_t open) {
  int call = open > 0 ? tree.callNamedAt(open - 1) : -1;
  if (call >= 0 && tree[call].at == open) return call;
  return nodeHolding(tree, open, [open](const expr::Node& node) {
    return (node.kind == expr::Kind::CALL || node.kind == expr::Kind::GROUP) && node.at == open;
  });
}

// The elements of a call or group: its ITEMS nodes, the callee's NAME left
// out.
std::vector<int> elementsOf(const expr::Tree& tree, int node) {
  std::vector<int> elements;
  for (int c = tree[node].child; c >= 0; c = tree[c].next)
    if (tree[c].kind == expr::Kind::ITEMS) elements.push_back(c);
  return elements;
}

// The tokens [begin, end) of each part that the commas among the items
// from `first` on (siblings) divide, of those that begin before `end`.
std::vector<std::pair<uint32_t, uint32_t>> commaParts(const expr::Tree& tree, int first, uint32_t begin,
                                                      uint32_t end) {
  std::vector<std::pair<uint32_t, uint32_t>> parts;
  for (int c = first; c >= 0 && tree[c].begin < end; c = tree[c].next)
    if (tree[c].kind == expr::Kind::TOKEN && spans::isComma(tree.firstToken(c))) {
      parts.emplace_back(begin, tree[c].begin);
      begin = tree[c].end;
    }
  parts.emplace_back(begin, end);
  return parts;
}

// The same of an ITEMS node's items.
std::vector<std::pair<uint32_t, uint32_t>> commaParts(const expr::Tree& tree, int items) {
  return commaParts(tree, tree[items].child, tree[items].begin, tree[items].end);
}

// Whether the "-" at `at` of the tree's tokens takes a DATE from a DATE:
// a number of days, with the fraction of a day.
bool isDateDifference(const expr::Tree& tree, const expr::Types& types, size_t at) {
  int node = nodeHolding(tree, uint32_t(at), [at](const expr::Node& n) {
    return n.kind == expr::Kind::BINARY && n.at == at && n.op == expr::Op::SUBTRACT;
  });
  return node >= 0 && types.of(tree[node].child) == expr::Type::DATE &&
         types.of(tree[tree[node].child].next) == expr::Type::DATE;
}

// Where what a CASE compares (up to its first WHEN) or what a WHEN tests
// (up to its THEN) ends, for the CASE or WHEN at `at` of the tree's tokens;
// `end` when nothing before it does.
size_t caseWordAfter(const expr::Tree& tree, size_t at, size_t end) {
  int node = nodeHolding(tree, uint32_t(at), [at](const expr::Node& n) {
    return n.begin == at && (n.kind == expr::Kind::CASE || n.kind == expr::Kind::TOKEN);
  });
  if (node < 0) return end;
  bool whole = tree[node].kind == expr::Kind::CASE;
  expr::Word wanted = whole ? expr::Word::WHEN : expr::Word::THEN;
  for (int item = whole ? tree[tree[node].child].child : tree[node].next; item >= 0; item = tree[item].next)
    if (tree[item].kind == expr::Kind::TOKEN && expr::wordOf(tree.firstToken(item)) == wanted)
      return std::min<size_t>(tree[item].begin, end);
  return end;
}

bool isWordToken(const astNodeToken* token) {
  return token->tokenCode == T_WORD || (token->tokenCode == T_STRING && token->text[0] != '\'');
}

// The tree of a value's tokens, read at the first question that needs it
// (most values need none), into storage that the next value reuses.
struct ValueTree {
  expr::Tree tree;
  bool read = false;
  const expr::Tree& of(const expr::Tokens& tokens) {
    if (!read) tree.read(tokens);
    read = true;
    return tree;
  }
};

// Whether the tokens [begin, end) may give a value with more digits after
// the point than `scale`: a number written with more, a division or a
// power, a name declared with a type of more scale, a call of a function
// that may return more. A name whose type is not known here (a column, a
// field, a variable of another unit) adds nothing; a column of a table the
// run creates does where the tokens are the values of `query`.
bool mayExceedScale(const std::vector<astNode*>& tokens, size_t begin, size_t end, int scale, astNode* scope,
                    TransformState* state, ValueTree& lazy, const astNode* query = nullptr) {
  std::optional<expr::Types> types;
  int dates = -1;  // whether a word may be a DATE, asked at the first "-"
  // Where the last "." stands (before begin when none), asked at the
  // first call that needs it.
  std::optional<long> lastDot;
  // Each token in turn, but for the words of a CASE and the arguments of a
  // call that the rule skips: `next` is where the scan goes on.
  for (size_t i = begin, next = begin; i < end; i = next) {
    next = i + 1;
    astNodeToken* token = asToken(tokens[i]);
    if (!token || !token->text || !token->text[0]) continue;
    const char* text = token->text;
    // What CASE compares and what its WHEN tests is not its value.
    if (token->tokenCode == T_CASE || token->tokenCode == T_WHEN) {
      const expr::Tree& tree = lazy.of(tokens);
      size_t at = caseWordAfter(tree, i, end);
      next = token->tokenCode == T_CASE ? at : at + 1;
      continue;
    }
    // A member of a collection or a record (.next(i), .field) is of a type
    // not known here.
    if (i > begin && spans::isText(tokens[i - 1], '.')) continue;
    // Numbers, those the rewriting wrote among them.
    if (std::isdigit(static_cast<unsigned char>(text[0])) || (text[0] == '.' && text[1])) {
      if (literalScale(text) > scale) return true;
      continue;
    }
    if ((text[0] == '/' && !text[1]) ||
        (text[0] == '*' && (text[1] == '*' || (!text[1] && i + 1 < end && spans::isText(tokens[i + 1], '*')))))
      return true;  // a quotient, a power
    if (text[0] == '-' && !text[1]) {
      if (dates < 0)
        dates = std::any_of(tokens.begin() + long(begin), tokens.begin() + long(end),
                            [state](const astNode* node) { return mayBeDateWord(node, state); });
      if (!dates) continue;
      const expr::Tree& tree = lazy.of(tokens);
      if (!types) types.emplace(tree, scope, state);
      if (isDateDifference(tree, *types, i)) return true;
      continue;
    }
    if (!isWordToken(token)) continue;
    if (i + 1 < end && spans::isOpen(tokens[i + 1])) {
      if (isOperatorWord(token)) continue;
      ResultScale result = resultScaleOf(text);
      if (result == ResultScale::ARGUMENTS) continue;  // its arguments tell
      // Most calls are told by their names; the tree tells where the others
      // end and what ROUND's digits are.
      bool other = result != ResultScale::INTEGER && result != ResultScale::ROUNDING;
      int returned = other ? returnedScale(text, scope, state) : kUnknownScale;
      if (returned != kUnknownScale && returned > scale) return true;
      // A call of a function of no scale told here, with no member after it
      // (no "." among the tokens), may return any.
      bool function = other && returned == kUnknownScale && callsFunction(token, scope, state);
      if (function && !lastDot) {
        auto dot = std::find_if(tokens.rbegin() + long(tokens.size() - end), tokens.rend() - long(begin),
                                [](const astNode* node) { return spans::isText(node, '.'); });
        lastDot = long(tokens.rend() - dot) - 1;
      }
      if (function && *lastDot <= long(i)) return true;
      const expr::Tree& tree = lazy.of(tokens);
      int call = parenthesesAt(tree, uint32_t(i + 1));
      if (call < 0 || !tree[call].closed || tree[call].end > end) return true;
      size_t close = tree[call].end - 1;
      bool integer = result == ResultScale::INTEGER;
      if (result == ResultScale::ROUNDING) {
        // ROUND(x) and TRUNC(x) are integers, ROUND(x, n) has n digits.
        // A call's children: its name, then an ITEMS for each argument.
        int first = tree[call].kind == expr::Kind::CALL ? tree[tree[call].child].next : tree[call].child;
        int second = first >= 0 ? tree[first].next : -1;
        if (second >= 0 && tree[second].next < 0 && tree.length(second) == 1) {
          const char* digits = spans::textOf(tree.firstToken(second));
          integer = digits && literalScale(digits) == 0 && std::atoi(digits) <= scale;
        } else {
          // f() is one empty argument.
          integer = second < 0;
        }
      } else if (other) {
        // Other calls may return any scale; an element of a collection (one
        // followed by .m among them) or a method's value is of a type not
        // known here.
        bool member = close + 1 < end && spans::isText(tokens[close + 1], '.');
        integer = returned == kUnknownScale ? member || !function : returned <= scale;
      }
      if (!integer) return true;
      next = close + 1;
      continue;
    }
    std::string_view key = lastPartOf(text);
    auto columnScale = [&] {
      const astNodeList* column = query ? queryColumnType(query, std::string(key).c_str(), state) : nullptr;
      return column ? scaleOfType(column) : kUnknownScale;
    };
    if (token->qualified) {
      int held = columnScale();
      if (held != kUnknownScale && held > scale) return true;
      continue;
    }
    // A name that is not a variable is a call only of a function without
    // parameters.
    bool fraction = state->fractionNames.holds(text);
    bool found = false;
    astNodeList* type = fraction ? typeInScope(scope, foldedText(text), state, &found) : nullptr;
    int held = kUnknownScale;
    if (found) {
      held = scaleOfType(type);
    } else if (state->parameterlessNames.holds(key)) {
      // A function of the run of a result of no fixed scale keeps any.
      held = returnedScale(text, scope, state);
      if (held == kUnknownScale) held = kFreeScale;
    } else {
      held = columnScale();
    }
    if (held != kUnknownScale && held > scale) return true;
  }
  return false;
}

// The tokens from `first` to `last` (cells of `list`), which go into a
// type of `scale`, rounded in place as PL/SQL rounds them: a number alone
// as it is written, anything else in ROUND(..., scale).
void roundInPlace(astNodeList* list, astListCell* first, astListCell* last, int scale) {
  astListCell* number = spans::isText(first->value, '-') || spans::isText(first->value, '+') ? first->next : first;
  astNodeToken* token = number == last ? asToken(last->value) : nullptr;
  if (token && token->tokenCode == T_NUMERICNO && literalScale(token->text) < kFreeScale) {
    token->text = poolStrdup(roundedLiteral(token->text, scale).c_str());
    return;
  }
  // ROUND( goes ahead of the first token: the first cell takes it, and the
  // first token moves to a cell of its own.
  astNode* moved = first->value;
  first->value = makeToken("ROUND", -1);
  astListCell* open = listInsertAfterCell(list, first, makeToken("(", -1));
  astListCell* start = listInsertAfterCell(list, open, moved);
  if (last == first) last = start;
  std::string digits = std::to_string(scale);
  astListCell* at = listInsertAfterCell(list, last, makeToken(",", -1));
  at = listInsertAfterCell(list, at, makeToken(digits.c_str(), -1));
  listInsertAfterCell(list, at, makeToken(")", -1));
  for (astListCell* c = first; c != at->next->next; c = c->next) c->value->parent = list;
}

// The declaration of that kind and name in a block around `from` or in
// the package body around it, or null.
astNodeDecl* declarationInScope(astNode* from, const char* name, int kind) {
  for (astNode* n = from; n; n = n->parent) {
    astNodeList* declarations = nullptr;
    if (n->kind == AST_BLOCK)
      declarations = nodeAs<astNodeBlock>(n)->declarations;
    else if (n->kind == AST_CREATE_PKG_BODY)
      declarations = nodeAs<astNodeCreatePkgBody>(n)->declarations;
    for (astListCell* c = listCells(declarations); c; c = c->next) {
      if (!c->value || c->value->kind != kind) continue;
      auto* declaration = nodeAs<astNodeDecl>(c->value);
      astNodeToken* declared = firstToken(declaration->variableName);
      if (declared && equalsIgnoreCase(declared->text, name)) return declaration;
    }
  }
  return nullptr;
}

// The record type of that name in scope at `from`.
astNodeRecordDecl* recordTypeNamed(astNode* from, const char* name) {
  astNodeDecl* record = declarationInScope(from, name, AST_RECORD_DECL);
  return record ? nodeAs<astNodeRecordDecl>(record) : nullptr;
}

}  // namespace

const astNodeList* declaredTypeInReach(astNode* scope, const char* name, const TransformState* state, bool* found) {
  // The heads' declarations are gathered at the first question.
  return typeInScope(scope, foldedText(name), const_cast<TransformState*>(state), found);
}

const astNodeList* fieldTypeInReach(astNode* scope, const char* recordName, const char* field,
                                    const TransformState* known) {
  auto* state = const_cast<TransformState*>(known);
  bool found = false;
  astNodeList* type = typeInScope(scope, foldedText(recordName), state, &found);
  astNodeToken* typeName = listLength(type) == 1 ? firstToken(type) : nullptr;
  astNodeRecordDecl* record = typeName ? recordTypeNamed(scope, typeName->text) : nullptr;
  if (typeName && !record && state)
    record = nodeAs<astNodeRecordDecl>(headDeclaration(scope, foldedText(typeName->text), AST_RECORD_DECL, state));
  for (astListCell* c = listCells(record ? record->dataType : nullptr); c; c = c->next) {
    if (!c->value || c->value->kind != AST_VAR_DECL) continue;
    auto* declaration = nodeAs<astNodeVarDecl>(c->value);
    if (equalsIgnoreCase(firstToken(declaration->variableName)->text, field)) return declaration->dataType;
  }
  return nullptr;
}

namespace {

// The datatype of what a target names in scope at `from`: a variable or
// parameter, or a field of a record variable whose type is declared there.
const astNodeList* targetType(const astNodeList* target, astNode* from, TransformState* state) {
  astNodeToken* name = listLength(target) == 1 ? firstToken(target) : nullptr;
  if (!name || !name->text || !state->fixedScaleNames.holds(lastPartOf(name->text))) return nullptr;
  bool found = false;
  if (!name->qualified) return typeInScope(from, foldedText(name->text), state, &found);
  astNodeList* parts = splitQualifiedName(name->text);
  if (listLength(parts) != 2) return nullptr;
  return fieldTypeInReach(from, firstToken(parts)->text, asToken(listLast(parts))->text, state);
}

// The scale of a type that keeps a fixed one, else kUnknownScale.
int fixedScaleOf(const astNodeList* type) {
  int scale = type ? scaleOfType(type) : kUnknownScale;
  return scale < kFreeScale ? scale : kUnknownScale;
}

// A list's cells from one on and their nodes, read once, with the tree of
// the nodes; its storage is kept for the next list.
struct ListSpan {
  std::vector<astListCell*> cells;
  expr::Tokens tokens;
  ValueTree lazy;

  const expr::Tree& tree() const { return lazy.tree; }
  // The cells from `first` to before `end`, `most` of them at most.
  ListSpan& of(astListCell* first, astListCell* end, size_t most = SIZE_MAX) {
    cells.clear();
    tokens.clear();
    for (astListCell* c = first; c != end && cells.size() < most; c = c->next) cells.push_back(c);
    std::transform(cells.begin(), cells.end(), std::back_inserter(tokens), [](astListCell* c) { return c->value; });
    lazy.read = false;
    lazy.of(tokens);
    return *this;
  }
};

// The run's routines that a call of `text` at `at` may mean, when one of
// them has an IN parameter of fixed scale; none when a variable of that
// name hides them.
std::vector<const astNode*> routinesRounding(const char* text, astNode* at, TransformState* state) {
  bool found = false;
  if (!afterLastDot(text)) typeInScope(at, foldedText(text), state, &found);
  if (found) return {};
  std::vector<const astNode*> routines = runRoutinesNamed(text, at, state);
  auto rounding = [](const astNode* routine) {
    RoutineParts parts;
    routineParts(routine, &parts);
    for (astListCell* c = listCells(parts.args); c; c = c->next)
      if (c->value && c->value->kind == AST_FORMAL_ARG && nodeAs<astNodeFormalArg>(c->value)->mode == ARG_IN &&
          fixedScaleOf(nodeAs<astNodeFormalArg>(c->value)->dataType) != kUnknownScale)
        return true;
    return false;
  };
  if (std::none_of(routines.begin(), routines.end(), rounding)) routines.clear();
  return routines;
}

// Rounds the arguments of a call at `at` of `routines` (the tokens [begin,
// end) of `span`, cells of `list`, each part of `parts`) that go to IN
// parameters of fixed scale of the routine it calls.
void roundArgumentsOf(const std::vector<const astNode*>& routines, astNode* at, astNodeList* list, ListSpan& span,
                      const std::vector<std::pair<uint32_t, uint32_t>>& parts, TransformState* state) {
  // The arguments: their tokens, and the parameter a named one goes to.
  struct Argument {
    uint32_t begin;
    uint32_t end;
    const char* name;
  };
  std::vector<Argument> arguments;
  for (const auto& [begin, end] : parts) {
    const expr::Tokens& tokens = span.tokens;
    bool named = end - begin >= 2 && textIs(tokens[begin + 1], "=>") && !spans::isOpen(tokens[begin]) &&
                 !spans::isClose(tokens[begin]);
    arguments.push_back(named ? Argument{begin + 2, end, spans::textOf(tokens[begin])} : Argument{begin, end, nullptr});
  }
  // Each routine's parameters, in order.
  std::vector<std::vector<const astNodeFormalArg*>> parameters;
  for (const astNode* routine : routines) {
    RoutineParts parts;
    routineParts(routine, &parts);
    if (listLength(parts.args) < static_cast<int>(arguments.size())) continue;
    std::vector<const astNodeFormalArg*>& own = parameters.emplace_back();
    for (astListCell* c = listCells(parts.args); c; c = c->next)
      own.push_back(c->value && c->value->kind == AST_FORMAL_ARG ? nodeAs<const astNodeFormalArg>(c->value) : nullptr);
  }
  for (const Argument& argument : arguments) {
    if (argument.begin >= argument.end) continue;
    size_t index = size_t(&argument - arguments.data());
    // The scale of the parameter in every routine the call may mean.
    int scale = kUnknownScale;
    bool seen = false, agreed = true;
    for (const std::vector<const astNodeFormalArg*>& own : parameters) {
      auto named = [&argument](const astNodeFormalArg* arg) {
        astNodeToken* argName = arg ? firstToken(arg->name) : nullptr;
        return argName && equalsIgnoreCase(argName->text, argument.name);
      };
      auto place = argument.name ? std::find_if(own.begin(), own.end(), named) : own.begin() + long(std::min(index, own.size()));
      const astNodeFormalArg* parameter = place < own.end() ? *place : nullptr;
      int taken = parameter && parameter->mode == ARG_IN ? fixedScaleOf(parameter->dataType) : kUnknownScale;
      agreed = agreed && (!seen || taken == scale);
      scale = taken;
      seen = true;
    }
    if (!seen || !agreed || scale == kUnknownScale) continue;
    if (mayExceedScale(span.tokens, argument.begin, argument.end, scale, at, state, span.lazy))
      roundInPlace(list, span.cells[argument.begin], span.cells[argument.end - 1], scale);
  }
}

}  // namespace

namespace rewrite {

void noteScaledName(const astNodeList* name, const astNodeList* type, TransformState* state) {
  // The parameters of a routine's head alone name nothing that is stored.
  const astNode* arg = name ? name->parent : nullptr;
  const astNode* owner = arg && arg->kind == AST_FORMAL_ARG && arg->parent ? arg->parent->parent : nullptr;
  if (owner && (owner->kind == AST_FUNC_PROTO || owner->kind == AST_PROC_PROTO ||
                (owner->kind == AST_CREATE_FUNCTION && !nodeAs<const astNodeCreateFunc>(owner)->body) ||
                (owner->kind == AST_CREATE_PROCEDURE && !nodeAs<const astNodeCreateProc>(owner)->body)))
    return;
  astNodeToken* declared = firstToken(name);
  int scale = declared && declared->text ? scaleOfType(type) : kUnknownScale;
  if (scale == kUnknownScale) {
    if (declared && declared->text && isDateType(type)) state->dateNames.insert(declared->text);
    return;
  }
  if (scale < kFreeScale) state->fixedScaleNames.insert(declared->text);
  if (scale > 0) state->fractionNames.insert(declared->text);
}

// Whether the tokens from `first` on are a call of a function whose row
// rounds (ROUND, TRUNC) of one argument, or of a second one of 0, with no
// parenthesis between its own: an integer. The rewriting writes the bounds
// of its loops so, so many of them that a tree for each would cost more
// than this look at their tokens.
static bool isIntegerRounding(astListCell* first) {
  astListCell* open = first ? first->next : nullptr;
  astNodeToken* name = open ? asToken(first->value) : nullptr;
  if (!name || !name->text || !isWordToken(name) || !spans::isOpen(open->value)) return false;
  astListCell* close = open->next;
  while (close && !spans::isOpen(close->value) && !spans::isClose(close->value) && !spans::isComma(close->value))
    close = close->next;
  if (close && spans::isComma(close->value) && close->next && spans::isText(close->next->value, '0'))
    close = close->next->next;
  return close && spans::isClose(close->value) && !close->next && resultScaleOf(name->text) == ResultScale::ROUNDING;
}

// Values that need no look-up: a string (a literal, or a joining by ||),
// or one integer, as the value's node tells. (ROUND(x, 0) and TRUNC(x, 0)
// are told to keep an integer's scale by mayExceedScale, which reads their
// rows.) At the first look, from its tokens: 1 for a value that keeps its
// scale, 0 for one that may not, -1 for one whose tree tells.
static int keepsItsScaleAtFirstLook(const astNodeList* expr) {
  astListCell* first = listCells(expr);
  const char* text = first ? spans::textOf(first->value) : nullptr;
  if (!text) return 1;
  // One token: a string literal or an integer.
  if (!first->next) return text[0] == '\'' || (std::isdigit(static_cast<unsigned char>(text[0])) && !std::strchr(text, '.'));
  // A value of several tokens keeps its scale only as a joining, or a
  // group around one.
  bool joined = false;
  for (astListCell* c = first; c && !joined; c = c->next) joined = textIs(c->value, "||");
  return joined ? -1 : 0;
}

static bool keepsItsScale(const astNodeList* expr) {
  int kept = keepsItsScaleAtFirstLook(expr);
  if (kept >= 0) return kept;
  expr::Tokens tokens = spans::nodesOf(listCells(expr));
  expr::Tree tree(tokens);
  expr::Types types(tree, nullptr, nullptr);
  int value = types.value(tree.root());
  const expr::Node& node = tree[value];
  return value != tree.root() && types.of(value) == expr::Type::STRING &&
         (node.kind == expr::Kind::LITERAL || node.op == expr::Op::CONCAT);
}

// PL/SQL rounds a value it stores in a type of fixed scale; the target
// truncates it. A value that may have more scale than the type keeps is
// rounded to it before it is stored there.
// The value of `expr` (its tokens) rounded into `scale` where it may have
// more.
static astNodeList* roundedIntoScale(astNodeList* expr, int scale, TransformState* state) {
  // The value's tokens, in storage that the next value reuses.
  thread_local expr::Tokens tokens;
  tokens.clear();
  for (astListCell* c = listCells(expr); c; c = c->next) tokens.push_back(c->value);
  // The target takes a function that changes data only as the whole value
  // of an assignment: a call that is the whole value stays so, unless it
  // calls a built-in function.
  astNodeToken* first = asToken(tokens[0]);
  thread_local ValueTree lazy;
  lazy.read = false;
  if (first && first->tokenCode == T_WORD && !isBuiltinFunction(first->text)) {
    // A one-word name that calls a function without parameters, or f(...)
    // of a one-word name: the tree tells whether its ")" ends the value.
    if (tokens.size() == 1 && isParameterlessCall(first->text, state)) return expr;
    if (tokens.size() > 2 && spans::isOpen(tokens[1]) && spans::isClose(tokens.back())) {
      const expr::Tree& tree = lazy.of(tokens);
      int value = tree.only(tree.root());
      if (value >= 0 && tree[value].kind == expr::Kind::CALL && tree[value].closed && tree[value].end == tokens.size())
        return expr;
    }
  }
  // The value's tree is read last, for the few values that may exceed it
  // but those of the loops' bounds.
  if (isIntegerRounding(listCells(expr))) return expr;
  if (!mayExceedScale(tokens, 0, tokens.size(), scale, expr, state, lazy) || keepsItsScale(expr)) return expr;
  astNodeToken* last = asToken(tokens.back());
  if (tokens.size() <= 2 && last && last->tokenCode == T_NUMERICNO && literalScale(last->text) < kFreeScale &&
      (tokens.size() == 1 || spans::isText(tokens[0], '-') || spans::isText(tokens[0], '+'))) {
    last->text = poolStrdup(roundedLiteral(last->text, scale).c_str());
    return expr;
  }
  std::string digits = std::to_string(scale);
  astNodeList* rounded = roundCall(expr, digits.c_str());
  rounded->line = expr->line;
  rounded->parent = expr->parent;
  for (astListCell* c = listCells(rounded); c; c = c->next)
    if (c->value) c->value->parent = rounded;
  return rounded;
}

// Whether a value may have digits after the point, at a look that takes
// every call but of the built-in functions of an integer, and every name
// of a type that keeps them or of a function of the run.
static bool mayHaveFraction(astListCell* first, const TransformState* state) {
  // A difference of DATEs is days with a fraction of a day.
  bool minus = false;
  for (astListCell* c = first; c; c = c->next) {
    astNodeToken* token = asToken(c->value);
    const char* text = token ? token->text : nullptr;
    if (!text || !text[0] || text[0] == '\'') continue;
    if (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.') {
      if (std::strpbrk(text, ".eEdDfF")) return true;
      continue;
    }
    if ((text[0] == '/' || text[0] == '*') && !text[1]) {
      if (text[0] == '/' || (c->next && spans::isText(c->next->value, '*'))) return true;
      continue;
    }
    minus = minus || (text[0] == '-' && !text[1]);
    if (!isWordToken(token)) continue;
    if (c->next && spans::isOpen(c->next->value)) {
      if (isOperatorWord(token)) continue;
      ResultScale result = resultScaleOf(text);
      if (result != ResultScale::INTEGER && result != ResultScale::ARGUMENTS) return true;
      continue;
    }
    if (!token->qualified && (state->fractionNames.holds(text) || isParameterlessCall(text, state))) return true;
  }
  if (!minus) return false;
  for (astListCell* c = first; c; c = c->next)
    if (mayBeDateWord(c->value, state)) return true;
  return false;
}

static bool mayHaveFraction(const astNodeList* expr, const TransformState* state) {
  return mayHaveFraction(listCells(expr), state);
}

// Whether a value may have digits after the point, found at a quick look
// at its tokens.
static bool mayNotKeepItsScale(astNodeList* expr, TransformState* state) {
  return expr && expr->kind == AST_LIST && keepsItsScaleAtFirstLook(expr) != 1 && mayHaveFraction(expr, state);
}

astNodeList* roundedIntoType(astNodeList* expr, const astNodeList* type, TransformState* state) {
  if (!expr || expr->kind != AST_LIST || keepsItsScaleAtFirstLook(expr) == 1) return expr;
  // Most types (strings) are turned away before the value's tokens are read.
  int scale = fixedScaleOf(type);
  if (scale == kUnknownScale || !mayHaveFraction(expr, state)) return expr;
  return roundedIntoScale(expr, scale, state);
}

void roundAssignedValue(astNodeAssign* node, TransformState* state) {
  // An OPEN's assignment holds its select node; a DBMS_SQL function is
  // called with the target.
  if (!node->expr || node->expr->kind != AST_LIST || node->targetIndex || node->targetField || node->callForm) return;
  // Most targets are told apart by their name.
  astNodeToken* target = listLength(node->target) == 1 ? firstToken(node->target) : nullptr;
  if (!target || !target->text || !state->fixedScaleNames.holds(lastPartOf(target->text))) return;
  auto* expr = nodeAs<astNodeList>(node->expr);
  // The looks from the cheapest: the value's tokens, the target's type,
  // then (roundedIntoScale) the value's tree.
  if (!mayNotKeepItsScale(expr, state)) return;
  int scale = fixedScaleOf(targetType(node->target, node, state));
  if (scale != kUnknownScale)
    node->expr = roundedIntoScale(expr, scale, state);
}

// Each value of a query's list (the parts of `span` that its commas
// divide) up to `count` of them, without a DISTINCT before the first and
// without its alias: its place and its tokens [begin, end) in `span`.
template <class Each>
static void eachSelectedValue(const ListSpan& span, const std::vector<std::pair<uint32_t, uint32_t>>& parts,
                              size_t count, Each each) {
  const expr::Tokens& items = span.tokens;
  for (const std::pair<uint32_t, uint32_t>& part : parts) {
    size_t index = size_t(&part - parts.data());
    auto [first, end] = part;
    // An empty value ends the list as its last one does.
    if (index >= count || first == end) return;
    bool quantified =
        index == 0 && (textIs(items[first], "DISTINCT") || textIs(items[first], "UNIQUE") || textIs(items[first], "ALL"));
    uint32_t begin = quantified ? first + 1 : first;
    uint32_t valueEnd = end;
    if (end - begin >= 2 && asToken(items[end - 1]) && asToken(items[end - 1])->tokenCode == T_WORD &&
        !asToken(items[end - 1])->qualified &&
        (textIs(items[end - 2], "AS") || spans::isClose(items[end - 2]) || spans::isOperandToken(items[end - 2])))
      valueEnd = textIs(items[end - 2], "AS") ? end - 2 : end - 1;
    each(index, begin, valueEnd);
  }
}

// The types of INTO's targets, one name each; empty where a target is more
// than a name.
static std::vector<const astNodeList*> intoTypes(astNodeList* into, astNode* at, TransformState* state) {
  std::vector<const astNodeList*> types;
  for (astListCell* c = listCells(into); c; c = c->next) {
    if (spans::isComma(c->value)) continue;
    if (c->next && !spans::isComma(c->next->value)) return {};
    types.push_back(targetType(listNew(c->value), at, state));
  }
  return types;
}

static bool anyFixedScale(const std::vector<const astNodeList*>& types) {
  return std::any_of(types.begin(), types.end(),
                     [](const astNodeList* type) { return fixedScaleOf(type) != kUnknownScale; });
}

void roundSelectedValues(astNodeSelect* node, TransformState* state) {
  if (!node->intoClause || node->bulkCollect || !listCells(node->target)) return;
  std::vector<const astNodeList*> types = intoTypes(node->intoClause, node, state);
  // Most queries store into no target of fixed scale: their lists are not read.
  if (!anyFixedScale(types)) return;
  thread_local ListSpan kept;
  ListSpan& span = kept.of(listCells(node->target), nullptr);
  eachSelectedValue(span, commaParts(span.tree(), span.tree().root()), types.size(),
                    [&](size_t index, uint32_t begin, uint32_t end) {
    int scale = fixedScaleOf(types[index]);
    if (scale != kUnknownScale && end > begin && mayExceedScale(span.tokens, begin, end, scale, node, state, span.lazy))
      roundInPlace(node->target, span.cells[begin], span.cells[end - 1], scale);
  });
}

void recordFetchedFractions(astNodeFetch* node, TransformState* state) {
  if (node->bulkCollect || state->fixedScaleNames.empty()) return;
  std::vector<const astNodeList*> types = intoTypes(node->expr, node, state);
  if (!anyFixedScale(types)) return;
  astNodeToken* name = listLength(node->variable) == 1 ? firstToken(node->variable) : nullptr;
  astNodeDecl* found = name && name->text ? declarationInScope(node, name->text, AST_CURSOR_DECL) : nullptr;
  astNodeCursorDecl* cursor = found ? nodeAs<astNodeCursorDecl>(found) : nullptr;
  // The query's list: its tokens after SELECT up to FROM.
  astNode* query = cursor ? cursor->query : nullptr;
  astListCell* select = query && query->kind == AST_LIST ? listCells(nodeAs<astNodeList>(query)) : nullptr;
  if (!select || !textIs(select->value, "SELECT")) return;
  // FROM among the query's own items, outside its values and groups; the
  // values are the items between SELECT and it.
  thread_local ListSpan kept;
  ListSpan& span = kept.of(select, nullptr);
  const expr::Tree& tree = span.tree();
  int selectItem = tree[tree.root()].child;
  int from = selectItem;
  while (from >= 0 && !textIs(tree.firstToken(from), "FROM")) from = tree[from].next;
  if (from < 0) return;
  std::vector<astNode*> targets = spans::nodesOf(listCells(node->expr));
  eachSelectedValue(span, commaParts(tree, tree[selectItem].next, tree[selectItem].end, tree[from].begin), types.size(),
                    [&](size_t index, uint32_t begin, uint32_t end) {
    int scale = fixedScaleOf(types[index]);
    astNode* target = targets[2 * index];
    if (scale != kUnknownScale && end > begin &&
        mayExceedScale(span.tokens, begin, end, scale, query, state, span.lazy, query))
      reportFinding(FindingId::FETCH_FRACTION, target, state->errors, nullptr, spans::textOf(target));
  });
}

void roundCallArguments(astNodeToken* token, TransformState* state) {
  astListCell* cell = state->currentCell;
  if (!token->text || !state->roundingRoutines.holds(lastPartOf(token->text)) || !token->parent ||
      token->parent->kind != AST_LIST)
    return;
  // Arguments that no look at their tokens (and those after the call) finds
  // a fraction in are not read.
  if (!mayHaveFraction(cell->next, state)) return;
  std::vector<const astNode*> routines = routinesRounding(token->text, token, state);
  if (routines.empty()) return;
  // The call's tree, from its name on: its "(" is the second token. The
  // tokens up to its ")" tell its arguments, so the tree is read of a few
  // tokens, of twice as many until they hold the ")" or the list ends.
  thread_local ListSpan kept;
  int call = -1;
  for (size_t most = 12;; most = most * 2) {
    call = parenthesesAt(kept.of(cell, nullptr, most).tree(), 1);
    if ((call >= 0 && kept.tree()[call].closed) || kept.cells.size() < most) break;
  }
  ListSpan& span = kept;
  if (call < 0 || !span.tree()[call].closed) return;
  std::vector<std::pair<uint32_t, uint32_t>> parts;
  for (int argument : elementsOf(span.tree(), call))
    parts.emplace_back(span.tree()[argument].begin, span.tree()[argument].end);
  roundArgumentsOf(routines, token, nodeAs<astNodeList>(token->parent), span, parts, state);
}

void roundCallArguments(astNodeCall* node, TransformState* state) {
  astNodeToken* name = asToken(listLast(node->name));
  if (state->roundingRoutines.empty() || !name || !name->text || !listCells(node->args) ||
      !signatureHolds(state->roundingSignatures, lastPartOf(name->text)) ||
      !state->roundingRoutines.holds(lastPartOf(name->text)))
    return;
  if (!mayHaveFraction(node->args, state)) return;
  std::vector<const astNode*> routines = routinesRounding(name->text, node, state);
  if (routines.empty()) return;
  thread_local ListSpan kept;
  ListSpan& span = kept.of(listCells(node->args), nullptr);
  roundArgumentsOf(routines, node, node->args, span, commaParts(span.tree(), span.tree().root()), state);
}

// A function of the run of a result of fixed scale, and a routine of the
// run with an IN parameter of fixed scale, whose calls' arguments are
// rounded; a function of another result is taken as one outside the run.
void noteRoundingRoutine(const astNode* node, std::string_view package, TransformState* state) {
  RoutineParts routine;
  astNodeToken* last = routineParts(node, &routine) ? asToken(listLast(routine.name)) : nullptr;
  if (!last || !last->text) return;
  std::string_view name = lastPartOf(last->text);
  int returned = routine.function ? scaleOfType(returnsOf(node)) : kUnknownScale;
  bool noted = returned != kUnknownScale && returned < kFreeScale;
  for (astListCell* c = listCells(routine.args); c; c = c->next) {
    if (!c->value || c->value->kind != AST_FORMAL_ARG || nodeAs<astNodeFormalArg>(c->value)->mode != ARG_IN) continue;
    int scale = scaleOfType(nodeAs<astNodeFormalArg>(c->value)->dataType);
    if (scale != kUnknownScale && scale < kFreeScale) {
      state->roundingRoutines.insert(name);
      size_t bit = nameSignature(name);
      state->roundingSignatures[bit >> 6] |= uint64_t(1) << (bit & 63);
      noted = true;
      break;
    }
  }
  if (noted) addNamed(&state->runRoutineNames, &state->runRoutines, name, package, node);
}

}  // namespace rewrite
