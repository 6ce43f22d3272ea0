// Expression tokens in the form the target reads them the way PL/SQL does:
// the built-in functions that functions.def translates, the exponent
// operator, and exact division that fails on a zero divisor. The last pass
// puts every token list that the emitter writes in this form, so
// expressions in assignments, conditions, defaults, loop bounds and SQL
// statements alike are covered.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <strings.h>
#include <utility>
#include <vector>

#include "ast.h"
#include "expression_tree.h"
#include "expression_types.h"
#include "findings.h"
#include "functions.h"
#include "plsql_parser.hpp"
#include "rewrite_internal.h"
#include "token_spans.h"
#include "translate_options.h"

namespace {

using Tokens = std::vector<astNode*>;
using Spans = std::vector<std::pair<size_t, size_t>>;

using rewrite::textIs;
using spans::isOperandToken;
using spans::textOf;

int codeOf(const astNode* node) {
  return node && node->kind == AST_TOKEN ? nodeAs<const astNodeToken>(node)->tokenCode : 0;
}

astNode* made(const char* text, int line) { return rewrite::makeToken(text, line); }

void append(Tokens& out, const Tokens& in) { out.insert(out.end(), in.begin(), in.end()); }

void words(Tokens& out, std::initializer_list<const char*> texts, int line) {
  for (const char* text : texts) out.push_back(made(text, line));
}

Tokens slice(const Tokens& in, size_t from, size_t to) {
  return Tokens(in.begin() + static_cast<std::ptrdiff_t>(from), in.begin() + static_cast<std::ptrdiff_t>(to));
}

// name(a, b, ...)
void pushCall(Tokens& out, const char* name, const std::vector<Tokens>& arguments, int line) {
  words(out, {name, "("}, line);
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i) out.push_back(made(",", line));
    append(out, arguments[i]);
  }
  out.push_back(made(")", line));
}

// ---- long values held once ----

// A form takes a value of many tokens as one token that stands for them,
// so that a value nested in n forms is copied once, not n times, and a
// value a form writes twice is held once; the tokens are put in place when
// the whole expression is written out.
constexpr int kSpliceCode = -0x5000;
constexpr size_t kSplicedAbove = 16;

struct Splice {
  Tokens tokens;
  size_t length;   // the tokens it stands for, its own splices put in place
  int whole = -1;  // whether they are one operand; -1 until asked
};
thread_local std::vector<Splice> splices;

bool isSplice(const astNode* node) { return codeOf(node) == kSpliceCode; }
Splice& spliceOf(const astNode* node) { return splices[size_t(node->line)]; }

size_t flatLength(const Tokens& tokens) {
  size_t length = 0;
  for (const astNode* token : tokens) length += isSplice(token) ? spliceOf(token).length : 1;
  return length;
}

astNode* spliceToken(Tokens tokens, size_t length) {
  splices.push_back(Splice{std::move(tokens), length});
  return rewrite::makeToken(kSpliceCode, "", static_cast<int>(splices.size() - 1));
}

// The tokens with every splice put in place, however deep they nest.
void flatten(const Tokens& in, Tokens& out) {
  std::vector<std::pair<const Tokens*, size_t>> stack{{&in, 0}};
  while (!stack.empty()) {
    auto& [tokens, at] = stack.back();
    if (at == tokens->size()) {
      stack.pop_back();
      continue;
    }
    astNode* token = (*tokens)[at++];
    if (isSplice(token))
      stack.push_back({&spliceOf(token).tokens, 0});
    else
      out.push_back(token);
  }
}

// The one expression that written tokens make, as the tree reads them;
// -1 when they make none or more.
int wholeExpression(const expr::Tree& tree) {
  int one = tree.only(tree.root());
  return one >= 0 && tree[one].end == tree.tokens().size() ? one : -1;
}

// Whether a node is an operand a form may take whole: a name, a number, a
// string, a call or a group, with its sign; with `written`, also a member
// and a power, which the forms write as calls.
bool isWholeOperand(const expr::Tree& tree, int node, bool written) {
  while (node >= 0 && tree[node].kind == expr::Kind::UNARY &&
         (tree[node].op == expr::Op::NEGATE || tree[node].op == expr::Op::PLUS))
    node = tree[node].child;
  if (node < 0) return false;
  const expr::Node& n = tree[node];
  switch (n.kind) {
    case expr::Kind::NAME:
    case expr::Kind::LITERAL:
      return isOperandToken(tree.firstToken(node));
    case expr::Kind::CALL:
      return n.closed && isOperandToken(tree.firstToken(node));
    case expr::Kind::WINDOW:
      return isWholeOperand(tree, n.child, false);
    case expr::Kind::GROUP:
      return n.closed;
    case expr::Kind::MEMBER:
      return written;
    case expr::Kind::BINARY:
      return written && n.op == expr::Op::POWER;
    default:
      return false;
  }
}

// Whether written tokens are one operand, as isWholeOperand tells it.
bool isOneOperand(const Tokens& tokens) {
  if (tokens.size() == 1 && isSplice(tokens[0])) {
    Splice& held = spliceOf(tokens[0]);
    if (held.whole < 0) held.whole = isOneOperand(held.tokens) ? 1 : 0;
    return held.whole == 1;
  }
  expr::Tree tree(tokens);
  return isWholeOperand(tree, wholeExpression(tree), false);
}

bool isNonZeroNumber(const Tokens& value) {
  size_t at = !value.empty() && (textIs(value[0], "-") || textIs(value[0], "+")) ? 1 : 0;
  if (value.size() != at + 1) return false;
  int code = codeOf(value[at]);
  return (code == T_DIGITS || code == T_NUMERICNO) && std::strtod(textOf(value[at]), nullptr) != 0;
}

// ---- values evaluated once ----

// Whether a value holds a call of an aggregate, or a call with a window
// (f(...) OVER (...)).
// Each node's answer is kept for the tree being written, so that the
// values of nested forms do not walk their operands again each.
thread_local const expr::Tree* aggregatesOf = nullptr;
thread_local std::vector<int8_t> aggregates;  // by node: 1, 0, or -1 before it is asked

bool holdsAggregate(const expr::Tree& tree, int node) {
  if (aggregatesOf != &tree || aggregates.size() != size_t(tree.size())) {
    aggregatesOf = &tree;
    aggregates.assign(size_t(tree.size()), -1);
  }
  int8_t& known = aggregates[size_t(node)];
  if (known >= 0) return known == 1;
  const expr::Node& n = tree[node];
  bool holds = false;
  if (n.kind == expr::Kind::CALL) {
    const char* name = tree.length(n.child) == 1 ? textOf(tree.firstToken(n.child)) : nullptr;
    const BuiltinFunction* row = name ? builtinNamed(name) : nullptr;
    holds = (row && row->kind == FunctionKind::AGGREGATE) || textIs(tree.token(n.end), "OVER");
  }
  for (int c = n.child; c >= 0 && !holds; c = tree[c].next) holds = holdsAggregate(tree, c);
  aggregates[size_t(node)] = holds ? 1 : 0;
  return holds;
}

// A value that a form writes: its tokens in their own form, and whether
// the form may write it twice: it calls no routine with effects, and its
// form is no longer than kLongestWrittenTwice tokens, so that forms nested
// in each other stay of the size the source is.
struct Value {
  Tokens tokens;
  size_t length = 0;   // its form's tokens
  bool group = false;  // one group in parentheses, not a query's
  // Its node.
  const expr::Tree* tree = nullptr;
  int node = -1;
  const TransformState* state = nullptr;
  // Whether a query may stand where it is written: not in the argument of
  // an aggregate or a window, nor in GROUP BY, which take none.
  bool inQuery = true;
  bool longer() const { return length > kLongestWrittenTwice; }
  bool twice() const {
    return !longer() && !holdsImpureCall(tree->tokens(), (*tree)[node].begin, (*tree)[node].end, state);
  }
  // Whether a query over one row may read it: not when it holds an
  // aggregate, which the query around it computes over its group.
  bool bindable() const { return inQuery && !holdsAggregate(*tree, node); }
  // Written twice only because no query may read it once: one may not
  // stand where it is, or it holds an aggregate of the query around it. A
  // call with effects there runs twice, which is recorded at its first
  // token.
  void recordTwice() const {
    if (bindable() || !state || !state->errors || !callsWithEffects()) return;
    reportFinding(FindingId::CALL_WRITTEN_TWICE, tree->firstToken(node), state->errors);
  }
  // Whether it calls a routine with effects; OVER, KEEP and WITHIN GROUP
  // before their parentheses call nothing.
  bool callsWithEffects() const {
    const auto& tokens = tree->tokens();
    size_t begin = (*tree)[node].begin, end = (*tree)[node].end;
    if (!holdsAggregate(*tree, node)) return holdsImpureCall(tokens, begin, end, state);
    for (size_t i = begin; i < end; ++i)
      if (!textIs(tokens[i], "OVER") && !textIs(tokens[i], "KEEP") && !textIs(tokens[i], "GROUP") &&
          holdsImpureCall(tokens, i, i + 1, state))
        return true;
    return false;
  }
  // Read once from a query over one row, as it may not be written twice.
  bool once() const { return !twice() && bindable(); }
  // A group's own parentheses are those of the call it goes in.
  Tokens inner() const {
    if (!group) return tokens;
    if (tokens.size() == 1 && isSplice(tokens[0])) {
      const Tokens& held = spliceOf(tokens[0]).tokens;
      return {spliceToken(slice(held, 1, held.size() - 1), length - 2)};
    }
    return slice(tokens, 1, tokens.size() - 1);
  }
};

// The value's tokens as one operand: as they stand when they are one, else
// in parentheses; whether what is written is one group (not a query's).
bool pushOperand(Tokens& out, const Value& value, int line) {
  const Tokens& tokens = value.tokens;
  bool whole = isOneOperand(tokens);
  // Its own tokens, so that what is written around it sees them as they are.
  if (whole && tokens.size() == 1 && isSplice(tokens[0])) {
    append(out, spliceOf(tokens[0]).tokens);
    return value.group;
  }
  if (!whole) out.push_back(made("(", line));
  append(out, tokens);
  if (!whole) out.push_back(made(")", line));
  return whole ? value.group : tokens.empty() || expr::wordOf(tokens[0]) != expr::Word::SELECT;
}

// An argument that holds a call of a routine with effects (a function of
// the run, a sequence, a random value) cannot be written twice; a scalar
// query over one row binds its values to columns, which `body` names:
//   (SELECT body FROM (VALUES (v1, v2)) AS SYSZULINTERNAL_ONCE(c1, c2))
void pushBound(Tokens& out, const std::vector<std::pair<Tokens, const char*>>& values, const Tokens& body, int line) {
  words(out, {"(", "SELECT"}, line);
  append(out, body);
  words(out, {"FROM", "(", "VALUES", "("}, line);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out.push_back(made(",", line));
    append(out, values[i].first);
  }
  words(out, {")", ")", "AS", "SYSZULINTERNAL_ONCE", "("}, line);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out.push_back(made(",", line));
    out.push_back(made(values[i].second, line));
  }
  words(out, {")", ")"}, line);
}

// ---- division ----

// PL/SQL raises ZERO_DIVIDE on a zero divisor, where a DECFLOAT quotient in
// the target is only a warning (Infinity or NaN). Unless it is a non-zero
// number, the divisor d is written
//   CASE d WHEN 0 THEN RAISE_ERROR('22012', 'division by zero') ELSE value END
// with `value` the divisor as it is divided by (d, or DECFLOAT(d)), and the
// SQLSTATE the one that the exception map gives ZERO_DIVIDE, so that its
// handlers take the error. A divisor that holds a call is evaluated once,
// and a long one written once: the CASE reads it from a query over one row.
// A string divisor is a number in PL/SQL before it is tested or divided
// by: `converted`, both read DECFLOAT(d), so that the target neither
// compares the string with 0 nor divides by a string.
void pushDivisor(Tokens& out, const Value& written, bool decfloat, int line, const Tokens* zeroTest = nullptr,
                 bool converted = false) {
  const Tokens& divisor = written.tokens;
  static const std::string sqlstate = std::string("'") + mappedSqlstate(exceptionMap, "ZERO_DIVIDE") + "'";
  auto number = [&](Tokens& to, const Tokens& d, bool typed) {
    if (typed) words(to, {"DECFLOAT", "("}, line);
    append(to, d);
    if (typed) to.push_back(made(")", line));
  };
  auto value = [&](Tokens& to, const Tokens& d) { number(to, d, decfloat || converted); };
  if (isNonZeroNumber(divisor)) return value(out, divisor);
  auto guard = [&](Tokens& to, const Tokens& d) {
    to.push_back(made("CASE", line));
    number(to, zeroTest ? *zeroTest : d, converted);
    words(to, {"WHEN", "0", "THEN", "RAISE_ERROR", "(", sqlstate.c_str(), ",", "'division by zero'", ")", "ELSE"},
          line);
    value(to, d);
    to.push_back(made("END", line));
  };
  if (!written.once()) {
    // The test of a quotient's dividend leaves it written once.
    if (!zeroTest) written.recordTwice();
    return guard(out, divisor);
  }
  Tokens body;
  guard(body, Tokens{made("SYSZULINTERNAL_DIVISOR", line)});
  pushBound(out, {{divisor, "SYSZULINTERNAL_DIVISOR"}}, body, line);
}

// ---- built-in functions ----

// A call of a TRANSLATED row as the tree holds it: its node, and the nodes
// and written forms of its arguments.
struct CallParts {
  const expr::Tree& tree;
  int node;
  astNode* scope;               // where the declarations of its names are looked up
  std::vector<int> arguments;   // ITEMS nodes
  std::vector<Value> values;    // their forms
  std::vector<Tokens> written;  // the same forms' tokens
  mutable bool group = false;   // whether the form written is one group in parentheses
};

// Whether a value can be NULL: not a literal of some characters, a number,
// CHR of a number, a call NULL only with its last argument (NVL, COALESCE)
// ending in such a value, or a joining of strings one of which is such.
bool mayBeNull(const expr::Tree& tree, int node) {
  const expr::Node& n = tree[node];
  if (n.kind == expr::Kind::ITEMS) {
    int one = tree.only(node);
    if (one < 0) return true;
    return mayBeNull(tree, one);
  }
  if (n.kind == expr::Kind::LITERAL) {
    int code = codeOf(tree.firstToken(node));
    const char* text = textOf(tree.firstToken(node));
    return !(code == T_DIGITS || code == T_NUMERICNO || (code == T_STRING && text && std::strcmp(text, "''") != 0));
  }
  if (n.kind == expr::Kind::NAME && tree.length(node) == 1 && codeOf(tree.firstToken(node)) == T_STRING)
    return false;  // a value the rewriting wrote as one token
  std::vector<ListCharacter> characters;
  if (literalCharacters(tree, node, &characters)) return false;
  if (n.kind == expr::Kind::CALL && n.closed && tree.childCount(node) >= 2 && tree.length(tree.child(node, 0)) == 1) {
    const BuiltinFunction* row = builtinNamed(textOf(tree.firstToken(node)));
    if (row && (row->facts & fact::NULL_WITH_LAST)) return mayBeNull(tree, tree.child(node, tree.childCount(node) - 1));
  }
  // a || b || c, one piece of which is never NULL
  if (n.kind == expr::Kind::BINARY && n.op == expr::Op::CONCAT && codeOf(tree.token(n.at)) == T_CONCAT)
    return mayBeNull(tree, tree.child(node, 0)) && mayBeNull(tree, tree.child(node, 1));
  return true;
}

// TRANSLATE(s, from, to): PL/SQL replaces each character of `from` by the
// one at the same place in `to` and removes those that have none; a
// character that `from` repeats counts where it comes first. The target
// reads TRANSLATE(s, to, from) and pads instead of removing. The removed
// characters are taken out first (none of them has a counterpart, so none
// is made by the translation), then the others translated; a character
// that stays itself is left out of the lists.
bool pushTranslate(Tokens& out, const CallParts& call, int line) {
  const std::vector<Tokens>& arguments = call.written;
  // A NULL or empty list makes the value NULL in both: the call in the
  // target's order says as much.
  if (call.arguments.size() == 3 &&
      (isNullArgument(call.tree, call.arguments[1]) || isNullArgument(call.tree, call.arguments[2]))) {
    pushCall(out, "TRANSLATE", {arguments[0], arguments[2], arguments[1]}, line);
    return true;
  }
  std::vector<ListCharacter> from, to;
  if (call.arguments.size() != 3 || !literalCharacters(call.tree, call.arguments[1], &from) ||
      !literalCharacters(call.tree, call.arguments[2], &to))
    return false;
  std::vector<ListCharacter> removed, mappedFrom, mappedTo;
  for (size_t i = 0; i < from.size(); ++i) {
    bool earlier = false;
    for (size_t j = 0; j < i && !earlier; ++j) earlier = sameCharacter(from[j], from[i]);
    if (earlier) continue;
    if (i >= to.size()) {
      removed.push_back(from[i]);
    } else if (!sameCharacter(from[i], to[i])) {
      mappedFrom.push_back(from[i]);
      mappedTo.push_back(to[i]);
    }
  }
  // Characters as literals and CHR calls joined by ||.
  auto characters = [&](Tokens& to, const std::vector<ListCharacter>& list) {
    std::string run;
    bool any = false;
    auto piece = [&]() {
      if (any) to.push_back(made("||", line));
      any = true;
    };
    auto flush = [&]() {
      if (run.empty()) return;
      piece();
      to.push_back(made(("'" + run + "'").c_str(), line));
      run.clear();
    };
    for (const ListCharacter& c : list) {
      if (!c.code) {
        run += c.text == "'" ? "''" : c.text;
        continue;
      }
      flush();
      piece();
      words(to, {"CHR", "(", c.text.c_str(), ")"}, line);
    }
    flush();
  };
  Tokens value = arguments[0];
  for (const ListCharacter& c : removed) {
    Tokens next;
    words(next, {"REPLACE", "("}, line);
    append(next, value);
    next.push_back(made(",", line));
    characters(next, {c});
    next.push_back(made(")", line));
    value = next;
  }
  if (!mappedFrom.empty()) {
    Tokens next;
    words(next, {"TRANSLATE", "("}, line);
    append(next, value);
    next.push_back(made(",", line));
    characters(next, mappedTo);
    next.push_back(made(",", line));
    characters(next, mappedFrom);
    next.push_back(made(")", line));
    value = next;
  }
  if (value == arguments[0])
    call.group = pushOperand(out, call.values[0], line);
  else
    append(out, value);
  return true;
}

// REPLACE(s, a, r): the target's result is NULL when an argument is, where
// PL/SQL returns s for a NULL search string a and removes a for a NULL
// replacement r. A NULL or empty literal is settled here; an argument that
// may be NULL at run time is tested first:
//   CASE WHEN a IS NULL THEN s WHEN r IS NULL THEN REPLACE(s, a) ELSE REPLACE(s, a, r) END
// and read once from a query over one row when it holds a call.
bool pushReplace(Tokens& out, const CallParts& call, int line) {
  const std::vector<Tokens>& arguments = call.written;
  if (call.arguments.size() != 3) return false;
  Tokens source = arguments[0], search = arguments[1], replacement = arguments[2];
  if (isNullLiteral(search, 0, search.size())) {
    call.group = pushOperand(out, call.values[0], line);
    return true;
  }
  bool removed = isNullLiteral(replacement, 0, replacement.size());
  bool searchNull = mayBeNull(call.tree, call.arguments[1]);
  bool replacementNull = !removed && mayBeNull(call.tree, call.arguments[2]);
  auto replace = [&](Tokens& to, bool withReplacement) {
    if (withReplacement)
      pushCall(to, "REPLACE", {source, search, replacement}, line);
    else
      pushCall(to, "REPLACE", {source, search}, line);
  };
  if (!searchNull && !replacementNull) {
    if (!removed) return false;
    replace(out, false);
    return true;
  }
  // The arguments tested are read once when one of them holds a call, and
  // so is a long source, which each branch writes (nested REPLACE calls
  // would write it many times over).
  std::vector<std::pair<Tokens, const char*>> bound;
  bool longSource = call.values[0].longer() && call.values[0].bindable();
  if (searchNull && !call.values[1].once()) call.values[1].recordTwice();
  if (replacementNull && !call.values[2].once()) call.values[2].recordTwice();
  if (longSource || (searchNull && call.values[1].once()) || (replacementNull && call.values[2].once())) {
    if (longSource) {
      bound.push_back({source, "SYSZULINTERNAL_SOURCE"});
      source = {made("SYSZULINTERNAL_SOURCE", line)};
    }
    if (searchNull) {
      bound.push_back({search, "SYSZULINTERNAL_SEARCH"});
      search = {made("SYSZULINTERNAL_SEARCH", line)};
    }
    if (replacementNull) {
      bound.push_back({replacement, "SYSZULINTERNAL_REPLACEMENT"});
      replacement = {made("SYSZULINTERNAL_REPLACEMENT", line)};
    }
  }
  Tokens body{made("CASE", line)};
  if (searchNull) {
    body.push_back(made("WHEN", line));
    append(body, search);
    words(body, {"IS", "NULL", "THEN"}, line);
    append(body, source);
  }
  if (replacementNull) {
    body.push_back(made("WHEN", line));
    append(body, replacement);
    words(body, {"IS", "NULL", "THEN"}, line);
    replace(body, false);
  }
  body.push_back(made("ELSE", line));
  replace(body, !removed);
  body.push_back(made("END", line));
  if (bound.empty())
    append(out, body);
  else
    pushBound(out, bound, body, line);
  return true;
}

// MOD(m, n) is m for n = 0 in PL/SQL; the target fails.
//   CASE n WHEN 0 THEN m ELSE MOD(m, n) END
bool pushMod(Tokens& out, const CallParts& call, int line) {
  const std::vector<Tokens>& arguments = call.written;
  if (arguments.size() != 2 || isNonZeroNumber(arguments[1])) return false;
  bool once = call.values[1].once();
  if (!once) call.values[1].recordTwice();
  bool longDividend = call.values[0].longer() && call.values[0].bindable();
  Tokens divisor = once ? Tokens{made("SYSZULINTERNAL_DIVISOR", line)} : arguments[1];
  Tokens dividend = longDividend ? Tokens{made("SYSZULINTERNAL_DIVIDEND", line)} : arguments[0];
  Tokens body{made("CASE", line)};
  append(body, divisor);
  words(body, {"WHEN", "0", "THEN"}, line);
  append(body, dividend);
  body.push_back(made("ELSE", line));
  pushCall(body, "MOD", {dividend, divisor}, line);
  body.push_back(made("END", line));
  std::vector<std::pair<Tokens, const char*>> bound;
  if (longDividend) bound.push_back({arguments[0], "SYSZULINTERNAL_DIVIDEND"});
  if (once) bound.push_back({arguments[1], "SYSZULINTERNAL_DIVISOR"});
  if (bound.empty())
    append(out, body);
  else
    pushBound(out, bound, body, line);
  return true;
}

// POWER(a, b) and a ** b: the target's power of two integers is an
// integer. A DECFLOAT base makes it exact for an integral exponent; the
// DECFLOAT power of an exponent with a fraction is NaN, where DOUBLE gives
// the value:
//   POWER(DECFLOAT(a), 2), POWER(DOUBLE(a), 0.5),
//   CASE WHEN b = TRUNC(b) THEN POWER(DECFLOAT(a), b) ELSE POWER(DOUBLE(a), b) END
void pushPower(Tokens& out, const Value& base, const Value& power, int line) {
  const Tokens& exponent = power.tokens;
  Tokens value = base.inner();
  auto raise = [&](Tokens& to, const char* type, const Tokens& e) {
    Tokens typed;
    pushCall(typed, type, {value}, line);
    pushCall(to, "POWER", {typed, e}, line);
  };
  size_t at = !exponent.empty() && (textIs(exponent[0], "-") || textIs(exponent[0], "+")) ? 1 : 0;
  if (exponent.size() == at + 1 && codeOf(exponent[at]) == T_DIGITS) return raise(out, "DECFLOAT", exponent);
  if (exponent.size() == at + 1 && codeOf(exponent[at]) == T_NUMERICNO) return raise(out, "DOUBLE", exponent);
  bool once = power.once();
  if (!once) power.recordTwice();
  bool longBase = base.length - (base.group ? 2 : 0) > kLongestWrittenTwice && base.bindable();
  if (longBase) value = {made("SYSZULINTERNAL_BASE", line)};
  Tokens e = once ? Tokens{made("SYSZULINTERNAL_EXPONENT", line)} : power.inner();
  Tokens body;
  words(body, {"CASE", "WHEN"}, line);
  append(body, e);
  body.push_back(made("=", line));
  pushCall(body, "TRUNC", {e}, line);
  body.push_back(made("THEN", line));
  raise(body, "DECFLOAT", e);
  body.push_back(made("ELSE", line));
  raise(body, "DOUBLE", e);
  body.push_back(made("END", line));
  std::vector<std::pair<Tokens, const char*>> bound;
  if (longBase) bound.push_back({base.inner(), "SYSZULINTERNAL_BASE"});
  if (once) bound.push_back({exponent, "SYSZULINTERNAL_EXPONENT"});
  if (bound.empty())
    append(out, body);
  else
    pushBound(out, bound, body, line);
}

// The arguments with each later numeric literal of a call whose first
// result is a string written as the string PL/SQL converts it to; whether
// any was.
bool stringResultsWritten(const BuiltinFunction& row, const CallParts& call, std::vector<Tokens>& arguments, int line) {
  std::vector<std::string> texts = stringResults(call.tree, call.node, row, call.scope);
  bool changed = false;
  for (size_t k = 0; k < texts.size() && k < arguments.size(); ++k)
    if (!texts[k].empty() && texts[k] != kNumberValue) {
      arguments[k] = {made(texts[k].c_str(), line)};
      changed = true;
    }
  return changed;
}

// NVL(s, 0), NVL2(e, s, 0) and COALESCE(s, 0, t) of a string s, the
// numeric literals written as strings: NVL(s, '0').
bool pushFirstResultType(Tokens& out, const BuiltinFunction& row, const CallParts& call, int line) {
  std::vector<Tokens> arguments = call.written;
  if (!stringResultsWritten(row, call, arguments, line)) return false;
  pushCall(out, row.name, arguments, line);
  return true;
}

// DECODE: the target wants each NULL argument of a type. A NULL search
// value is NULLIF(e, e), of the expression's type; a NULL result is
// NULLIF(r, r) of another result; a NULL default is left out. The later
// numeric literals after a string result are strings, as for NVL.
bool pushDecode(Tokens& out, const BuiltinFunction& row, const CallParts& call, int line, const TransformState* state) {
  std::vector<Tokens> arguments = call.written;
  if (call.arguments.empty()) return false;
  bool changed = stringResultsWritten(row, call, arguments, line);
  std::vector<int> types = decodeNullTypes(call.tree, call.node, state);
  bool untyped = false;
  for (int type : types) untyped = untyped || type == kUntyped;
  // A NULL of no type is recorded, and the NULLs stay as written.
  if (untyped) types.assign(types.size(), kNotNull);
  for (int type : types) changed = changed || type != kNotNull;
  if (!changed) return false;
  std::vector<Tokens> written;
  for (size_t k = 0; k < arguments.size(); ++k) {
    if (types[k] == kLeftOut) continue;
    if (types[k] == kNotNull) {
      written.push_back(arguments[k]);
      continue;
    }
    Tokens typed;
    const Tokens& other = arguments[static_cast<size_t>(types[k])];
    pushCall(typed, "NULLIF", {other, other}, line);
    written.push_back(typed);
  }
  pushCall(out, "DECODE", written, line);
  return true;
}

// REGEXP_REPLACE(s, p, '') removes the matches in PL/SQL, as the target's
// REGEXP_REPLACE(s, p) does; NULL or empty flags are PL/SQL's default
// match, the target's 'c'; a row's flags come after a start where its
// facts say so (REGEXP_LIKE's). A
// replacement that other arguments follow is recorded (functions.cpp).
bool pushRegexp(Tokens& out, const BuiltinFunction& row, const CallParts& call, int line) {
  std::vector<Tokens> arguments = call.written;
  if (!positionalArguments(call.tree, call.node)) return false;
  bool changed = false;
  size_t flags = static_cast<size_t>(regexpFlagsIndex(row));
  if (flags < call.arguments.size() && isNullArgument(call.tree, call.arguments[flags])) {
    arguments[flags] = {made("'c'", line)};
    changed = true;
  }
  if ((row.facts & fact::NULL_REMOVES) && call.arguments.size() == 3 &&
      isNullArgument(call.tree, call.arguments[2])) {
    arguments.pop_back();
    changed = true;
  }
  // The target reads the argument at the flags' place as the start of the
  // search: PL/SQL's flags follow the start 1, where the search begins.
  if ((row.facts & fact::FLAGS_AFTER_START) && arguments.size() == flags + 1) {
    arguments.insert(arguments.begin() + static_cast<std::ptrdiff_t>(flags), Tokens{made("1", line)});
    changed = true;
  }
  if (!changed) return false;
  pushCall(out, row.name, arguments, line);
  return true;
}

// SUBSTR4 and INSTR4 take INTEGER positions and lengths: a number written
// beyond them reaches past any string, as the bound itself does.
Tokens withinInteger(const Tokens& argument, int line) {
  size_t at = !argument.empty() && (textIs(argument[0], "-") || textIs(argument[0], "+")) ? 1 : 0;
  if (argument.size() != at + 1 || (codeOf(argument[at]) != T_DIGITS && codeOf(argument[at]) != T_NUMERICNO))
    return argument;
  const char* text = textOf(argument[at]);
  if (std::fabs(std::strtod(text, nullptr)) <= 2147483647.0) return argument;
  Tokens bound(argument.begin(), argument.begin() + static_cast<std::ptrdiff_t>(at));
  bound.push_back(made("2147483647", line));
  return bound;
}

// The translated form of a call of a TRANSLATED row, its arguments in their
// own forms; false when the call stays as written.
bool pushFunctionForm(Tokens& out, const BuiltinFunction& row, const CallParts& call, const TransformState* state) {
  const std::vector<Tokens>& arguments = call.written;
  int line = call.tree.firstToken(call.node)->line;
  switch (row.rule) {
    case FunctionRule::CHARACTERS: {
      std::vector<Tokens> bounded(arguments);
      for (size_t k = 1; k < bounded.size(); ++k) bounded[k] = withinInteger(bounded[k], line);
      pushCall(out, (std::string(row.name) + "4").c_str(), bounded, line);
      return true;
    }
    case FunctionRule::TRANSLATE_CHARACTERS:
      return pushTranslate(out, call, line);
    case FunctionRule::REPLACE_NULLS:
      return pushReplace(out, call, line);
    case FunctionRule::ATAN2_ORDER:
      if (arguments.size() != 2) return false;
      pushCall(out, "ATAN2", {arguments[1], arguments[0]}, line);
      return true;
    case FunctionRule::LOG_BASE:
      if (arguments.size() != 2) return false;
      if (arguments[0].size() == 1 && textIs(arguments[0][0], "10")) {
        pushCall(out, "LOG10", {arguments[1]}, line);
        return true;
      }
      // Both logarithms are DOUBLE: the quotient is not the integer one.
      call.group = true;
      out.push_back(made("(", line));
      pushCall(out, "LN", {arguments[1]}, line);
      out.push_back(made("/", line));
      pushCall(out, "LN", {arguments[0]}, line);
      out.push_back(made(")", line));
      return true;
    case FunctionRule::MOD_ZERO:
      return pushMod(out, call, line);
    case FunctionRule::POWER_EXACT:
      if (arguments.size() != 2) return false;
      pushPower(out, call.values[0], call.values[1], line);
      return true;
    case FunctionRule::DECODE_NULLS:
      return pushDecode(out, row, call, line, state);
    case FunctionRule::FIRST_RESULT_TYPE:
    case FunctionRule::EVERY_RESULT_TYPE:
      return pushFirstResultType(out, row, call, line);
    case FunctionRule::REGEXP_NULLS:
      return pushRegexp(out, row, call, line);
    case FunctionRule::FORMAT_LOCALE: {
      // TO_CHAR's NLS_DATE_LANGUAGE as the target's locale of that language.
      std::string locale;
      if (nlsArgument(row, call.tree, call.node, call.scope, &locale) != NlsArgument::LOCALE) return false;
      std::vector<Tokens> located(arguments);
      located[2] = {made(locale.c_str(), line)};
      pushCall(out, row.name, located, line);
      return true;
    }
    default:
      return false;
  }
}

// ---- comparisons ----

// What the value of a call or a name may be, as the row of a built-in
// says, or the declarations of the run's names: bit 1 a string, bit 2 a
// number.
constexpr unsigned kMayBeString = 1, kMayBeNumber = 2;
unsigned rowKinds(const BuiltinFunction* row) {
  if (!row) return 0;
  if (row->type == ResultType::FIRST_RESULT) return kMayBeString | kMayBeNumber;
  if (row->type == ResultType::STRING) return kMayBeString;
  return row->type == ResultType::NUMBER || row->type == ResultType::INTEGER ? kMayBeNumber : 0;
}
unsigned nameKinds(const astNodeToken* token, bool called, const TransformState* state,
                   unsigned wanted = kMayBeString | kMayBeNumber) {
  if (!token || !token->text || !isFunctionNameCode(token->tokenCode)) return 0;
  const char* text = token->text;
  if (called) return rowKinds(token->qualified ? functionRowNamed(text) : builtinNamed(text));
  unsigned kinds = token->qualified ? 0 : rowKinds(builtinNamed(text)) & wanted;
  std::string_view last = lastPartOf(text);
  if ((wanted & ~kinds & kMayBeString) && state && state->stringNames.mayHold(last)) kinds |= kMayBeString;
  if ((wanted & ~kinds & kMayBeNumber) && state &&
      (state->numberNames.mayHold(last) || state->fixedScaleNames.holds(last) || state->fractionNames.holds(last)))
    kinds |= kMayBeNumber;
  return kinds;
}

// The operand of a comparison (a COMPARE node) that is a string compared
// with a number, which PL/SQL reads as a number; -1 for none.
int comparedString(const expr::Tree& tree, const expr::Types& types, int node) {
  int left = tree[node].child, right = left >= 0 ? tree[left].next : -1;
  if (right < 0 || tree[right].next >= 0) return -1;
  expr::Type type = types.of(left);
  if (type == expr::Type::STRING) return types.isNumber(right) ? left : -1;
  if (type == expr::Type::NUMBER || type == expr::Type::INTEGER)
    return types.of(right) == expr::Type::STRING ? right : -1;
  return -1;
}

// Whether a node compares one value with several: IN, BETWEEN, or a CASE
// with an operand (CASE s WHEN 1 ...).
bool comparesWithSeveral(const expr::Tree& tree, int node) {
  const expr::Node& n = tree[node];
  if (n.kind == expr::Kind::BINARY) return n.op == expr::Op::IN || n.op == expr::Op::BETWEEN;
  if (n.kind != expr::Kind::CASE || n.child < 0) return false;
  int first = tree[n.child].child;
  return first >= 0 && tree[first].kind != expr::Kind::TOKEN;
}

// The operands of an IN, a BETWEEN or a CASE with an operand that are
// strings compared with numbers, added to `strings`: each is one
// comparison of the value with another. A string value compared with
// numbers only is read as a number; so is each string compared with a
// number value. Any other mix stays as written. Whether any was added.
bool stringsComparedWithNumbers(const expr::Tree& tree, const expr::Types& types, int node,
                                std::vector<int>* strings) {
  const expr::Node& n = tree[node];
  int subject = -1;
  // Up to the values the subject is compared with.
  std::vector<int> others;
  if (n.kind == expr::Kind::BINARY) {
    subject = n.child;
    int right = subject >= 0 ? tree[subject].next : -1;
    if (right < 0) return false;
    if (n.op == expr::Op::IN && tree[right].kind == expr::Kind::GROUP) {
      for (int c = tree[right].child; c >= 0; c = tree[c].next) others.push_back(c);
    } else {
      for (int c = right; c >= 0; c = tree[c].next) others.push_back(c);
    }
  } else {
    // CASE s WHEN a THEN ... WHEN b THEN ...: the items after each WHEN.
    subject = tree[n.child].child;
    bool when = false;
    for (int c = tree[subject].next; c >= 0; c = tree[c].next) {
      if (tree[c].kind == expr::Kind::TOKEN) {
        when = expr::wordOf(tree.firstToken(c)) == expr::Word::WHEN;
        continue;
      }
      if (when) others.push_back(c);
      when = false;
    }
  }
  if (others.empty()) return false;
  expr::Type type = types.of(subject);
  if (type == expr::Type::STRING) {
    for (int other : others)
      if (!types.isNumber(other)) return false;
    if (strings) strings->push_back(subject);
    return true;
  }
  if (type != expr::Type::NUMBER && type != expr::Type::INTEGER) return false;
  bool found = false;
  for (int other : others) {
    if (types.of(other) != expr::Type::STRING) continue;
    if (strings) strings->push_back(other);
    found = true;
  }
  return found;
}

// Whether a tree holds a comparison of a string with a number.
bool holdsComparedString(const expr::Tree& tree, astNode* scope, const TransformState* state) {
  std::optional<expr::Types> types;
  for (int node = 0; node < tree.size(); ++node) {
    bool compares = tree[node].kind == expr::Kind::BINARY && tree[node].op == expr::Op::COMPARE;
    if (!compares && !comparesWithSeveral(tree, node)) continue;
    if (!types) types.emplace(tree, scope, state);
    if (compares ? comparedString(tree, *types, node) >= 0 : stringsComparedWithNumbers(tree, *types, node, nullptr))
      return true;
  }
  return false;
}

// ---- the tree in its exact form ----

// Writes the tree of a token list with the forms above in place: a call of
// a TRANSLATED row, a ** b, a / b. Each node is written from the forms of
// its operands, so the forms nest as the nodes do.
class ExactWriter {
 public:
  ExactWriter(const expr::Tree& tree, const TransformState* state, bool tableFirst, astNode* scope)
      : tree_(tree), state_(state), tableFirst_(tableFirst), scope_(scope) {}

  // Writes the value `node` stands for as a number, DECFLOAT(value): a CASE
  // statement's operand or WHEN value that PL/SQL compares as one.
  void numberWhole(int node) {
    numbered_.push_back(node);
    lines_.push_back(tree_.token(tree_[node].begin)->line);
  }

  void write(int node, Tokens& out) {
    const expr::Node& n = tree_[node];
    if (!numbered_.empty() && numbered(node, out)) return;
    switch (n.kind) {
      case expr::Kind::ITEMS:
        return items(node, out);
      case expr::Kind::CALL:
        return call(node, out);
      case expr::Kind::GROUP:
        return elements(node, n.child, out);
      case expr::Kind::QUERY: {
        // A query of its own takes a query in its select list again.
        int outer = noQuery_;
        noQuery_ = 0;
        write(n.child, out);
        noQuery_ = outer;
        return;
      }
      case expr::Kind::CASE:
        if (comparesWithSeveral(tree_, node)) noteNumbered(node);
        out.push_back(tree_.token(n.begin));
        write(n.child, out);
        if (n.closed) out.push_back(tree_.token(n.end - 1));
        return;
      case expr::Kind::UNARY:
        if (n.op == expr::Op::IS_NULL) {
          write(n.child, out);
          copy(tree_[n.child].end, n.end, out);
        } else {
          copy(n.begin, tree_[n.child].begin, out);
          write(n.child, out);
        }
        return;
      case expr::Kind::MEMBER:
        write(n.child, out);
        copy(tree_[n.child].end, tree_[tree_[n.child].next].begin, out);
        write(tree_[n.child].next, out);
        return;
      case expr::Kind::BINARY:
        if (n.op == expr::Op::POWER && codeOf(tree_.token(n.at)) == '*' && codeOf(tree_.token(n.at + 1)) == '*')
          return power(node, out);
        if (n.op == expr::Op::DIVIDE && codeOf(tree_.token(n.at)) == '/') return division(node, out);
        if (n.op == expr::Op::COMPARE && node != assignment_ && comparison(node, out)) return;
        if (n.op == expr::Op::IN || n.op == expr::Op::BETWEEN) noteNumbered(node);
        [[fallthrough]];
      case expr::Kind::WINDOW:
        noQuery_ += n.kind == expr::Kind::WINDOW;
        for (int c = n.child; c >= 0; c = tree_[c].next) {
          if (c != n.child) copy(tree_[prior(node, c)].end, tree_[c].begin, out);
          write(c, out);
        }
        noQuery_ -= n.kind == expr::Kind::WINDOW;
        return;
      default:
        tree_.append(node, out);
        return;
    }
  }

 private:
  void copy(uint32_t from, uint32_t to, Tokens& out) {
    for (uint32_t i = from; i < to; ++i) out.push_back(tree_.token(i));
  }

  // The items in order; those of GROUP BY up to the next clause's word
  // are where no query may stand.
  void items(int node, Tokens& out) {
    bool grouping = false;
    bool assigning = false;  // the columns an UPDATE's SET gives values, up to its next clause
    for (int c = tree_[node].child; c >= 0; c = tree_[c].next) {
      if (tree_[c].kind == expr::Kind::TOKEN) {
        astNode* token = tree_.firstToken(c);
        int next = tree_[c].next;
        if (!grouping && textIs(token, "GROUP") && next >= 0 && tree_[next].kind == expr::Kind::TOKEN &&
            textIs(tree_.firstToken(next), "BY")) {
          grouping = true;
          ++noQuery_;
        } else if (grouping && !textIs(token, "BY") && !textIs(token, ",")) {
          grouping = false;
          --noQuery_;
        }
        assigning = textIs(token, "SET") || (assigning && textIs(token, ","));
      } else if (assigning && tree_[c].kind == expr::Kind::BINARY && tree_[c].op == expr::Op::COMPARE) {
        assignment_ = c;
      }
      write(c, out);
    }
    if (grouping) --noQuery_;
  }

  // The child before c.
  int prior(int node, int c) {
    int before = tree_[node].child;
    while (tree_[before].next != c) before = tree_[before].next;
    return before;
  }

  // "(" elements ")" from `first` on, each element with the comma after it.
  void elements(int node, int first, Tokens& out) {
    const expr::Node& n = tree_[node];
    out.push_back(tree_.token(n.at));
    for (int c = first; c >= 0; c = tree_[c].next) {
      write(c, out);
      if (tree_[c].next >= 0) out.push_back(tree_.token(tree_[c].end));  // its comma
    }
    if (n.closed) out.push_back(tree_.token(n.end - 1));
  }

  void call(int node, Tokens& out) {
    const expr::Node& n = tree_[node];
    int callee = n.child;
    const BuiltinFunction* row = nullptr;
    if (n.closed && tree_.length(callee) == 1 && !(tableFirst_ && n.begin == 0)) {
      const char* text = textOf(tree_.firstToken(callee));
      if (mayHaveFunctionForm(text) && isFunctionNameCode(codeOf(tree_.firstToken(callee))))
        row = builtinAt(tree_.tokens(), n.begin, state_);
    }
    // An aggregate's arguments take no query.
    bool aggregate = false;
    if (n.closed && tree_.length(callee) == 1) {
      const char* name = textOf(tree_.firstToken(callee));
      const BuiltinFunction* named = name ? builtinNamed(name) : nullptr;
      aggregate = named && named->kind == FunctionKind::AGGREGATE;
    }
    noQuery_ += aggregate;
    if (!row || !hasForm(*row)) {
      write(callee, out);
      elements(node, tree_[callee].next, out);
      noQuery_ -= aggregate;
      return;
    }
    CallParts parts{tree_, node, scope_, {}, {}, {}};
    for (int c = tree_[callee].next; c >= 0; c = tree_[c].next) {
      parts.arguments.push_back(c);
      parts.values.push_back(value(c));
      parts.written.push_back(parts.values.back().tokens);
    }
    // A call without arguments has one empty argument, as it is read.
    if (parts.arguments.empty()) parts.written.emplace_back();
    noQuery_ -= aggregate;
    if (pushFunctionForm(out, *row, parts, state_)) {
      if (parts.group) groupForm_ = node;
      return;
    }
    write(callee, out);
    out.push_back(tree_.token(n.at));
    for (size_t k = 0; k < parts.arguments.size(); ++k) {
      if (k) out.push_back(tree_.token(tree_[parts.arguments[k - 1]].end));  // its comma
      append(out, parts.written[k]);
    }
    out.push_back(tree_.token(n.end - 1));
  }

  // A node's form as a value; whether it calls a routine with effects is
  // told by its tokens as they stand.
  Value value(int node) {
    Value v;
    write(node, v.tokens);
    v.length = flatLength(v.tokens);
    v.group = writesGroup(node);
    if (v.length > kSplicedAbove) v.tokens = {spliceToken(std::move(v.tokens), v.length)};
    v.tree = &tree_;
    v.node = node;
    v.state = state_;
    v.inQuery = noQuery_ == 0;
    return v;
  }

  // Whether a node, written, is one group in parentheses: a group of the
  // source (a subquery's parentheses are its own), or a call whose form is
  // one.
  bool writesGroup(int node) {
    for (int one; tree_[node].kind == expr::Kind::ITEMS && (one = tree_.only(node)) >= 0;) node = one;
    const expr::Node& n = tree_[node];
    if (n.kind == expr::Kind::CALL) return groupForm_ == node;
    return n.kind == expr::Kind::GROUP && n.closed && expr::wordOf(tree_.token(n.at + 1)) != expr::Word::SELECT;
  }

  // Whether an operand is one a form may take whole.
  bool takesWhole(int node) { return isWholeOperand(tree_, node, true); }

  // a ** b: POWER of the base's form and the exponent's.
  void power(int node, Tokens& out) {
    const expr::Node& n = tree_[node];
    int base = n.child, exponent = tree_[base].next;
    pushPower(out, value(base), value(exponent), tree_.token(n.at)->line);
  }

  // The type of a node's value, as its declarations and rows tell it; the
  // types are read at the first question.
  expr::Type typeOf(int node) {
    if (!types_) types_.emplace(tree_, scope_, state_);
    return types_->of(node);
  }

  // Whether a node is a string; a name that no string's declaration or row
  // names is told at one look.
  bool isString(int node) {
    const expr::Node& n = tree_[node];
    if (n.kind == expr::Kind::NAME && n.end - n.begin == 1) {
      const astNode* token = tree_.token(n.begin);
      const astNodeToken* name = token && token->kind == AST_TOKEN ? nodeAs<const astNodeToken>(token) : nullptr;
      if (name && !(nameKinds(name, false, withTypedColumns(state_)) & kMayBeString)) return false;
    }
    return typeOf(node) == expr::Type::STRING;
  }

  // Notes the operands of an IN, a BETWEEN or a CASE with an operand that
  // are compared as numbers, to be written as such.
  [[gnu::noinline]] void noteNumbered(int node) {
    if (!types_) types_.emplace(tree_, scope_, state_);
    const expr::Node& n = tree_[node];
    if (stringsComparedWithNumbers(tree_, *types_, node, &numbered_))
      lines_.resize(numbered_.size(), tree_.token(n.kind == expr::Kind::CASE ? n.begin : n.at)->line);
  }

  // An operand that an IN, a BETWEEN or a CASE compares as a number, as
  // DECFLOAT(operand); false for any other node.
  bool numbered(int node, Tokens& out) {
    auto found = std::find(numbered_.begin(), numbered_.end(), node);
    if (found == numbered_.end()) return false;
    size_t k = size_t(found - numbered_.begin());
    int line = lines_[k];
    numbered_.erase(found);
    lines_.erase(lines_.begin() + std::ptrdiff_t(k));
    Value operand = value(node);
    pushCall(out, "DECFLOAT", {operand.inner()}, line);
    return true;
  }

  // a = b of a string and a number: PL/SQL compares the number the string
  // reads as, the target may compare otherwise or refuse the operands. The
  // string is written DECFLOAT(s); false for any other comparison.
  bool comparison(int node, Tokens& out) {
    if (!types_) types_.emplace(tree_, scope_, state_);
    int string = comparedString(tree_, *types_, node);
    if (string < 0) return false;
    int left = tree_[node].child, right = tree_[left].next;
    for (int c = left; c >= 0; c = tree_[c].next) {
      if (c == right) copy(tree_[left].end, tree_[right].begin, out);
      if (c != string) {
        write(c, out);
        continue;
      }
      Value operand = value(c);
      pushCall(out, "DECFLOAT", {operand.inner()}, tree_.token(tree_[node].at)->line);
    }
    return true;
  }

  // a / b: exact, with the divisor guarded; the operand next to the "/"
  // becomes DECFLOAT when it is one token, else the divisor. A string,
  // which PL/SQL divides as the number it reads, becomes DECFLOAT whole:
  // the dividend in place of its last token, the divisor before it is
  // tested.
  void division(int node, Tokens& out) {
    const expr::Node& n = tree_[node];
    int divisor = tree_[n.child].next;
    astNode* slash = tree_.token(n.at);
    int line = slash->line;
    bool leftDone = false;
    if (tree_.length(n.child) > 1 && isString(n.child)) {
      Value dividend = value(n.child);
      pushCall(out, "DECFLOAT", {dividend.inner()}, line);
      leftDone = true;
    } else {
      write(n.child, out);
    }
    // The left operand's last tokens as they are.
    while (!out.empty() && isSplice(out.back())) {
      Tokens held = spliceOf(out.back()).tokens;
      out.pop_back();
      append(out, held);
    }
    // END closes a CASE (a guarded divisor among them), not a name; nor is
    // a window's name (OVER w) a value.
    uint32_t leftEnd = tree_[n.child].end;
    if (!leftDone && !out.empty() && isOperandToken(out.back()) && !textIs(out.back(), "END") &&
        !(leftEnd >= 2 && textIs(tree_.token(leftEnd - 2), "OVER")) &&
        !(out.size() >= 2 && textIs(out[out.size() - 2], "."))) {
      astNode* operand = out.back();
      out.back() = made("DECFLOAT", line);
      out.push_back(made("(", line));
      out.push_back(operand);
      out.push_back(made(")", line));
      leftDone = true;
    }
    if (!takesWhole(divisor)) {
      if (!leftDone) words(out, {"*", "DECFLOAT", "(", "1", ")"}, line);
      out.push_back(slash);
      write(divisor, out);
      return;
    }
    Value written = value(divisor);
    out.push_back(slash);
    // A quotient b / e that may be neither written twice nor read once (a
    // long one that holds an aggregate) is zero where its dividend is: the
    // test writes b, and the quotient, whose own divisor is guarded, is
    // written once, so that nested divisors stay of the source's size.
    if (!written.twice() && !written.once()) {
      int dividend = dividendOf(divisor);
      if (dividend >= 0) {
        Value test = value(dividend);
        if (test.twice()) return pushDivisor(out, written, !leftDone, line, &test.tokens);
      }
    }
    pushDivisor(out, written, !leftDone, line, nullptr, !isNonZeroNumber(written.tokens) && isString(divisor));
  }

  // The dividend of a divisor that is a quotient in parentheses, (b / e);
  // -1 for another divisor.
  int dividendOf(int divisor) {
    int node = divisor;
    while (node >= 0 && tree_[node].kind == expr::Kind::GROUP && tree_.childCount(node) == 1)
      node = tree_.only(tree_[node].child);
    if (node < 0 || tree_[node].kind != expr::Kind::BINARY || tree_[node].op != expr::Op::DIVIDE ||
        codeOf(tree_.token(tree_[node].at)) != '/')
      return -1;
    return tree_[node].child;
  }

  const expr::Tree& tree_;
  const TransformState* state_;
  bool tableFirst_;
  astNode* scope_;
  std::optional<expr::Types> types_;
  int noQuery_ = 0;     // the aggregates, windows and GROUP BY the node written is in
  int groupForm_ = -1;  // the last call whose form is one group in parentheses
  int assignment_ = -1;  // the last "column = value" of an UPDATE's SET, which compares nothing
  // The operands still to be written as numbers, with the lines of what compares them.
  std::vector<int> numbered_;
  std::vector<int> lines_;
};

// What one operand of a comparison may be, told from the tokens next to its
// operator (`near`, and `beyond` it) before the list's tree is read: a
// literal, SQLCODE, a name declared with a type of either (or anchored by
// %TYPE, or a column of a table the run creates) or a built-in's call or
// value is what its type or row says (`called`: the name of the call that
// the left operand's ")" closes, or null for a group); one of arithmetic is
// no string; one those tokens do not tell (a group, a CASE, a joining by
// ||) may be either.
unsigned operandKinds(const astNode* near, const astNode* beyond, bool left, const astNode* called,
                      const TransformState* state, unsigned wanted = kMayBeString | kMayBeNumber) {
  const astNodeToken* token = near && near->kind == AST_TOKEN ? nodeAs<const astNodeToken>(near) : nullptr;
  const char* text = token ? token->text : nullptr;
  if (!text || !text[0]) return 0;
  const char* next = textOf(beyond);
  if (codeOf(beyond) == T_CONCAT || (left ? textIs(near, "END") : spans::isOpen(near) || textIs(near, "CASE")))
    return kMayBeString | kMayBeNumber;
  bool sign = !text[1] && (text[0] == '+' || text[0] == '-');
  if ((!left && sign) || (next && !next[1] && (next[0] == '+' || next[0] == '-' || next[0] == '*' || next[0] == '/')))
    return kMayBeNumber;
  if (left && spans::isClose(near)) {
    const astNodeToken* name = called && called->kind == AST_TOKEN ? nodeAs<const astNodeToken>(called) : nullptr;
    return name && isFunctionNameCode(name->tokenCode) ? nameKinds(name, true, state) : kMayBeString | kMayBeNumber;
  }
  switch (token->tokenCode) {
    case T_STRING:
      return text[0] == '\'' && std::strcmp(text, "''") != 0 ? kMayBeString : 0;
    case T_DIGITS:
    case T_NUMERICNO:
    case T_SQLCODE:
      return kMayBeNumber;
    default:
      return nameKinds(token, !left && spans::isOpen(beyond), state, wanted);
  }
}

// Whether a token next to a comparison's operand binds it no closer than
// the comparison: a word that joins conditions or begins a clause, another
// keyword, a comma, a parenthesis, or no token.
bool isLoose(const astNode* token) {
  if (!token) return true;
  switch (expr::wordOf(token)) {
    case expr::Word::OPEN:
    case expr::Word::CLOSE:
    case expr::Word::COMMA:
    case expr::Word::AND:
    case expr::Word::OR:
    case expr::Word::NOT:
    case expr::Word::THEN:
    case expr::Word::WHEN:
    case expr::Word::ELSE:
    case expr::Word::KEYWORD:
    case expr::Word::OTHER:
      return true;
    default:
      return false;
  }
}

// The token before the "(" that the ")" at `close` of the tree's tokens
// closes: a call's name, or what stands before a group; null when that
// ")" closes none.
const astNode* beforeOpening(const expr::Tree& tree, uint32_t close) {
  int node = tree.root();
  for (;;) {
    int inner = tree[node].child;
    while (inner >= 0 && !(tree[inner].begin <= close && close < tree[inner].end)) inner = tree[inner].next;
    if (inner < 0) return nullptr;
    const expr::Node& found = tree[inner];
    if ((found.kind == expr::Kind::CALL || found.kind == expr::Kind::GROUP) && found.closed && found.end == close + 1)
      return found.at > 0 ? tree.token(found.at - 1) : nullptr;
    node = inner;
  }
}

// Whether a token from `from` to the list's end may be a string, or join
// strings: a literal, a name or call whose declaration or row may be one,
// ||. Past the values of one IN, BETWEEN or CASE, it may answer for
// another comparison; the tree tells which.
bool laterMayBeString(const astListCell* from, const TransformState* state) {
  for (const astListCell* c = from; c; c = c->next) {
    int code = codeOf(c->value);
    if (code == T_CONCAT) return true;
    if (code != T_STRING && code != T_WORD) continue;
    const astNode* after = c->next ? c->next->value : nullptr;
    if (operandKinds(c->value, after, false, nullptr, state, kMayBeString) & kMayBeString) return true;
  }
  return false;
}

// Whether the comparison whose operator is at `at` of `list` may be of a
// string and a number. The tokens before it are read again from the list's
// start (most lists compare once, if at all): the two before the operator,
// and when the left operand ends with ")", the tree of the tokens before
// the operator tells the call or group that it closes. Unless `compares`,
// `at` is IN, BETWEEN or WHEN, whose value is compared with several: a
// string is read as a number only when every value is one, so its first
// value tells; a number reads each string among them as a number, so a
// token after the first one that may be a string is worth the tree's look,
// which tells the rest.
[[gnu::noinline]] bool mayCompareStringWithNumber(const astNodeList* list, const astListCell* at, const TransformState* state,
                                                  bool compares = true) {
  state = withTypedColumns(state);
  // The right operand first: most are literals, which tell what the left
  // one must be before its names are looked up or the list read again.
  const astListCell* first = at->next;
  if (!compares && first && spans::isOpen(first->value) && codeOf(at->value) == T_IN) first = first->next;
  const astNode* next = first ? first->value : nullptr;
  const astNode* afterNext = first && first->next ? first->next->value : nullptr;
  unsigned right = operandKinds(next, afterNext, false, nullptr, state);
  if (!right && compares) return false;
  const astNode* previous = nullptr;
  const astNode* beforePrevious = nullptr;
  // The left operand ends before the operator, or before the NOT of NOT IN and NOT BETWEEN.
  const astListCell* end = at;
  for (const astListCell* c = listCells(list); c && c != at; c = c->next) {
    if (!compares && c->next == at && codeOf(c->value) == T_NOT) {
      end = c;
      break;
    }
    beforePrevious = previous;
    previous = c->value;
  }
  // A WHEN after THEN's value follows no CASE's operand.
  if (!compares && codeOf(beforePrevious) == T_THEN) return false;
  // The storage of one comparison's reading serves the next.
  thread_local expr::Tokens tokens;
  thread_local expr::Tree tree;
  const astNode* called = nullptr;
  if (spans::isClose(previous)) {
    tokens.clear();
    for (const astListCell* c = listCells(list); c && c != end; c = c->next) tokens.push_back(c->value);
    tree.read(tokens);
    called = beforeOpening(tree, uint32_t(tokens.size() - 1));
  }
  if (!compares) {
    unsigned left = operandKinds(previous, beforePrevious, true, called, state);
    if ((left & kMayBeString) && (right & kMayBeNumber)) return true;
    return (left & kMayBeNumber) && ((right & kMayBeString) || laterMayBeString(first ? first->next : nullptr, state));
  }
  unsigned wanted = (right & kMayBeString ? kMayBeNumber : 0) | (right & kMayBeNumber ? kMayBeString : 0);
  unsigned left = operandKinds(previous, beforePrevious, true, called, state, wanted);
  if (!((left & kMayBeString) && (right & kMayBeNumber)) && !((left & kMayBeNumber) && (right & kMayBeString)))
    return false;
  // Two operands of a token each, between tokens that bind no closer than
  // the comparison: their declarations tell, without the list's tree.
  expr::Word leftWord = expr::wordOf(previous), rightWord = expr::wordOf(next);
  if (!isLoose(beforePrevious) || !isLoose(afterNext) ||
      (leftWord != expr::Word::NAME && leftWord != expr::Word::LITERAL) ||
      (rightWord != expr::Word::NAME && rightWord != expr::Word::LITERAL))
    return true;
  tokens.assign({const_cast<astNode*>(previous), at->value, const_cast<astNode*>(next)});
  tree.read(tokens);
  int comparison = tree.only(tree.root());
  if (comparison < 0 || tree[comparison].kind != expr::Kind::BINARY || tree[comparison].op != expr::Op::COMPARE)
    return true;
  expr::Types types(tree, const_cast<astNodeList*>(list), state);
  return comparedString(tree, types, comparison) >= 0;
}

// Whether the call whose name is `c` (its text `text`) may take a form; a
// row whose form the list's rest does not allow is kept among `formless`.
// Out of the loop over a list's tokens, which most lists pass through
// without a call of such a name.
[[gnu::noinline]] bool callTakesForm(const astListCell* c, const char* text, const BuiltinFunction** formless,
                                     size_t* formlessCount) {
  const BuiltinFunction* row = builtinNamed(text);
  if (!row || !hasForm(*row)) return false;
  bool readsOn = row->rule == FunctionRule::FIRST_RESULT_TYPE || row->rule == FunctionRule::EVERY_RESULT_TYPE ||
                 row->rule == FunctionRule::REGEXP_NULLS || row->rule == FunctionRule::FORMAT_LOCALE;
  if (!readsOn) return true;
  if (std::find(formless, formless + *formlessCount, row) != formless + *formlessCount) return false;
  if (mayTakeForm(*row, c)) return true;
  if (*formlessCount < 4) formless[(*formlessCount)++] = row;
  return false;
}

// The first characters of the operators that may take a form or be a
// comparison's, so that most tokens are passed over at one look.
// The words that compare a value with several (IN, BETWEEN, WHEN) are
// marked apart.
constexpr uint8_t kOperatorStart = 1, kSeveralStart = 2;
constexpr std::array<uint8_t, 256> kOperatorStarts = [] {
  std::array<uint8_t, 256> starts{};
  for (unsigned char c : std::string_view("/*=<>!^~")) starts[c] = kOperatorStart;
  for (unsigned char c : std::string_view("IiBbWw")) starts[c] = kSeveralStart;
  return starts;
}();

// Whether a token is a comparison's operator: = <> != ^= ~= < > <= >=.
bool isComparisonText(const char* text) {
  char first = text[0], second = first ? text[1] : 0;
  if (second && text[2]) return false;
  if (first == '=') return !second;
  if (first == '<' || first == '>') return !second || second == '=' || (first == '<' && second == '>');
  return (first == '!' || first == '^' || first == '~') && second == '=';
}

// Whether a token is IN, BETWEEN or WHEN, which compare a value with several.
// Its second letter passes most other words by at one look.
bool isSeveralComparisonWord(const astNode* token, const char* text) {
  switch (text[1] | 0x20) {
    case 'n':
      return !text[2] && codeOf(token) == T_IN;
    case 'h':
      return codeOf(token) == T_WHEN;
    case 'e':
      return (text[0] | 0x20) == 'b' && strcasecmp(text, "BETWEEN") == 0;
    default:
      return false;
  }
}

}  // namespace

namespace rewrite {

bool holdsInexactForm(const astNodeList* tokens, const TransformState* state, bool* comparedOnly) {
  const astNode* previous = nullptr;
  bool compared = false;
  if (comparedOnly) *comparedOnly = false;
  // Rows whose form no later token allows: none after a later call either,
  // so that nested calls do not read the list's rest again each. Only the
  // first formlessCount are read.
  const BuiltinFunction* formless[4];
  size_t formlessCount = 0;
  for (astListCell* c = listCells(tokens); c; previous = c->value, c = c->next) {
    const char* text = textOf(c->value);
    if (!text) continue;
    if (uint8_t start = kOperatorStarts[static_cast<unsigned char>(text[0])]) {
      if (start == kOperatorStart) {
        // No operator names a call.
        if ((text[0] == '/' && !text[1]) || (text[0] == '*' && !text[1] && codeOf(previous) == '*')) return true;
        if (!compared && isComparisonText(text)) compared = mayCompareStringWithNumber(tokens, c, state);
        continue;
      }
      if (!compared && isSeveralComparisonWord(c->value, text))
        compared = mayCompareStringWithNumber(tokens, c, state, false);
    }
    if (c->next && spans::isOpen(c->next->value) && mayHaveFunctionForm(text) && isFunctionNameCode(codeOf(c->value)) &&
        callTakesForm(c, text, formless, &formlessCount))
      return true;
  }
  if (comparedOnly) *comparedOnly = compared;
  return compared;
}

astNodeList* exactExpression(astNodeList* tokens, const TransformState* state, bool comparedOnly, bool asNumber) {
  if (!tokens || tokens->kind != AST_LIST) return tokens;
  // The storage of one list's reading serves the next.
  thread_local Tokens in, out;
  thread_local expr::Tree tree;
  in.clear();
  out.clear();
  for (astListCell* c = tokens->head; c; c = c->next) in.push_back(c->value);
  tree.read(in);
  // Most comparisons are of one type: the list stays as it is.
  int whole = asNumber ? tree.only(tree.root()) : -1;
  if (comparedOnly && whole < 0 && !holdsComparedString(tree, tokens, state)) return tokens;
  splices.clear();
  aggregatesOf = nullptr;
  ExactWriter writer(tree, state, isInsertBody(tokens), tokens);
  if (whole >= 0) writer.numberWhole(whole);
  writer.write(tree.root(), out);
  if (!splices.empty()) {
    thread_local Tokens held;
    held.swap(out);
    out.clear();
    flatten(held, out);
  }
  if (out == in) return tokens;
  astNodeList* list = nullptr;
  for (astNode* token : out) list = listAppend(list, token);
  list->line = tokens->line;
  list->parent = tokens->parent;
  return list;
}

void caseListsComparedAsNumbers(const astNodeCase* statement, const TransformState* state,
                                 std::vector<const astNodeList*>& numbered) {
  const astNodeList* selector = statement->predicate;
  if (!selector || selector->kind != AST_LIST || !selector->head) return;
  state = withTypedColumns(state);
  // What one list may be, told from its token when it has one; a longer
  // one may be either.
  auto kinds = [state](const astNodeList* list) -> unsigned {
    const astListCell* first = listCells(list);
    if (!first) return 0;
    return first->next ? kMayBeString | kMayBeNumber : operandKinds(first->value, nullptr, false, nullptr, state);
  };
  unsigned subject = kinds(selector), values = 0;
  std::vector<const astNodeList*> lists{selector};
  for (const astListCell* w = listCells(statement->values); w; w = w->next) {
    if (!w->value || w->value->kind != AST_CASE_EXPR) continue;
    const astNodeList* value = nodeAs<const astNodeCaseExpr>(w->value)->predicate;
    if (!value || value->kind != AST_LIST || !value->head) continue;
    lists.push_back(value);
    values |= kinds(value);
  }
  // Most compare a value with others of its type, which their tokens tell.
  if (!((subject & kMayBeString) && (values & kMayBeNumber)) && !((subject & kMayBeNumber) && (values & kMayBeString)))
    return;
  // The statement read as the expression CASE s WHEN a THEN NULL ... END,
  // whose rule tells which of its operands are compared as numbers.
  int line = selector->head->value ? selector->head->value->line : selector->line;
  astNode* when = makeToken("WHEN", line);
  astNode* then = makeToken("THEN", line);
  astNode* null = makeToken("NULL", line);
  expr::Tokens tokens{makeToken("CASE", line)};
  std::vector<uint32_t> begins, ends;
  for (const astNodeList* list : lists) {
    if (list != selector) tokens.push_back(when);
    begins.push_back(uint32_t(tokens.size()));
    for (const astListCell* c = listCells(list); c; c = c->next) tokens.push_back(c->value);
    ends.push_back(uint32_t(tokens.size()));
    if (list != selector) tokens.insert(tokens.end(), {then, null});
  }
  tokens.push_back(makeToken("END", line));
  expr::Tree tree;
  tree.read(tokens);
  int node = tree.only(tree.root());
  if (node < 0 || tree[node].kind != expr::Kind::CASE || !comparesWithSeveral(tree, node)) return;
  expr::Types types(tree, const_cast<astNodeList*>(selector), state);
  std::vector<int> strings;
  if (!stringsComparedWithNumbers(tree, types, node, &strings)) return;
  for (int string : strings) {
    // Only an operand that is its whole list: the list is written as a number.
    auto at = std::find(begins.begin(), begins.end(), tree[string].begin);
    if (at == begins.end()) continue;
    size_t k = size_t(at - begins.begin());
    if (tree[string].end == ends[k]) numbered.push_back(lists[k]);
  }
}

}  // namespace rewrite
