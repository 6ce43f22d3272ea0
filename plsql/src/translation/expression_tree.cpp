// The expression reader: precedence climbing over the tokens of a list,
// PL/SQL's levels from the loosest: OR, AND, NOT, comparisons (LIKE,
// BETWEEN, IN, IS NULL among them), + - ||, * /, the signs, **. What no
// level takes stays an item of its own, so that any sequence reads.
#include "expression_tree.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "deep_walk.h"
#include "name_keys.h"
#include "plsql_parser.hpp"

namespace expr {

namespace {

bool isNullWord(const astNode* node) {
  if (!node || node->kind != AST_TOKEN) return false;
  auto* token = nodeAs<const astNodeToken>(node);
  return token->tokenCode == T_NULL || (token->text && sameFolded(token->text, "NULL"));
}

}  // namespace

void Tree::read(const Tokens& tokens) {
  tokens_ = &tokens;
  words_.resize(tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) words_[i] = wordOf(tokens[i]);
  nodes_.clear();
  // Most lists make about a node per token: one allocation, not a growth.
  nodes_.reserve(tokens.size() + tokens.size() / 2 + 2);
  callsIndexed_ = callsAsked_ = false;
  pos_ = 0;
  // The whole list; a stray ")" or END there is an item as any token.
  items(0);
}

int Tree::child(int index, int n) const {
  int c = nodes_[size_t(index)].child;
  while (c >= 0 && n-- > 0) c = nodes_[size_t(c)].next;
  return c;
}

int Tree::childCount(int index) const {
  int count = 0;
  for (int c = nodes_[size_t(index)].child; c >= 0; c = nodes_[size_t(c)].next) ++count;
  return count;
}

int Tree::only(int index) const {
  int first = nodes_[size_t(index)].child;
  if (first < 0 || nodes_[size_t(first)].next >= 0 || nodes_[size_t(first)].kind == Kind::TOKEN) return -1;
  return first;
}

void Tree::append(int index, Tokens& out) const {
  const Node& node = nodes_[size_t(index)];
  out.insert(out.end(), tokens_->begin() + node.begin, tokens_->begin() + node.end);
}

int Tree::callNamedAt(uint32_t at) const {
  // Each name begins one call at most. The first question reads the nodes;
  // an index of them, made at the second, answers every later one at once.
  if (!callsIndexed_ && !callsAsked_) {
    callsAsked_ = true;
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (nodes_[i].kind == Kind::CALL && nodes_[i].begin == at) return static_cast<int>(i);
    return -1;
  }
  if (!callsIndexed_) {
    callAt_.assign(tokens_->size(), -1);
    for (size_t i = nodes_.size(); i-- > 0;)
      if (nodes_[i].kind == Kind::CALL && nodes_[i].begin < callAt_.size())
        callAt_[nodes_[i].begin] = static_cast<int32_t>(i);
    callsIndexed_ = true;
  }
  return at < callAt_.size() ? callAt_[at] : -1;
}

const Tree& ListTree::of(const astNodeList* list) {
  if (list_ != list) {
    tokens_.clear();
    for (astListCell* c = list ? list->head : nullptr; c; c = c->next) tokens_.push_back(c->value);
    tree_.read(tokens_);
    list_ = list;
    lastCell_ = nullptr;
  }
  return tree_;
}

uint32_t ListTree::indexOf(const astListCell* cell) const {
  // A walk asks of its cells in their order: on from the last one asked.
  if (lastCell_ && list_) {
    uint32_t at = lastIndex_;
    for (const astListCell* c = lastCell_; c; c = c->next, ++at)
      if (c == cell) {
        lastCell_ = c;
        lastIndex_ = at;
        return at;
      }
  }
  uint32_t at = 0;
  astListCell* c = list_ ? list_->head : nullptr;
  for (; c && c != cell; c = c->next) ++at;
  lastCell_ = c;
  lastIndex_ = at;
  return at;
}

bool ListTree::laterMatch(const astNodeList* list, const astListCell* cell, bool (*matches)(const astNode*)) {
  if (matchList_ != list) {
    matchList_ = list;
    for (auto& test : tests_) test = nullptr;
    matchCell_ = nullptr;
  }
  // Its slot, or the first free one (the last when all are taken).
  size_t slot = 0;
  while (slot + 1 < kTests && tests_[slot] && tests_[slot] != matches) ++slot;
  if (tests_[slot] != matches) {
    tests_[slot] = matches;
    lastMatchEnd_[slot] = 0;
    uint32_t at = 0;
    for (const astListCell* c = list->head; c; c = c->next, ++at)
      if (matches(c->value)) lastMatchEnd_[slot] = at + 1;
  }
  // The cell's place, counted on from the one asked before when it follows.
  uint32_t at = 0;
  const astListCell* c = nullptr;
  if (matchCell_) {
    at = matchIndex_;
    for (c = matchCell_; c && c != cell; c = c->next) ++at;
  }
  if (!c) {
    at = 0;
    for (c = list->head; c && c != cell; c = c->next) ++at;
  }
  matchCell_ = c;
  matchIndex_ = at;
  return at + 1 < lastMatchEnd_[slot];
}

int Tree::make(Kind kind, uint32_t begin) {
  Node node;
  node.kind = kind;
  node.begin = node.end = node.at = begin;
  nodes_.push_back(node);
  return static_cast<int>(nodes_.size() - 1);
}

void Tree::link(int parent, int& last, int node) {
  if (last < 0)
    nodes_[size_t(parent)].child = node;
  else
    nodes_[size_t(last)].next = node;
  last = node;
}

// Items up to a stop (not taken) or the end of the tokens. A stop that the
// caller does not look for is an item as any other token.
int Tree::items(unsigned stops) {
  deep_walk_check();
  int node = make(Kind::ITEMS, pos_);
  int last = -1;
  while (pos_ < tokens_->size()) {
    Word word = at(pos_);
    if ((word == Word::CLOSE && (stops & AT_CLOSE)) || (word == Word::COMMA && (stops & AT_COMMA)) ||
        (word == Word::END && (stops & AT_END)))
      break;
    int item = expression();
    if (item < 0) {
      item = make(Kind::TOKEN, pos_);
      nodes_[size_t(item)].end = ++pos_;
    }
    link(node, last, item);
  }
  nodes_[size_t(node)].end = pos_;
  return node;
}

int Tree::binary(Op op, int left, int right, uint32_t at) {
  int node = make(Kind::BINARY, nodes_[size_t(left)].begin);
  nodes_[size_t(node)].op = op;
  nodes_[size_t(node)].at = at;
  nodes_[size_t(node)].child = left;
  nodes_[size_t(left)].next = right;
  nodes_[size_t(node)].end = nodes_[size_t(right)].end;
  return node;
}

int Tree::expression() {
  deep_walk_check();
  return climb(kOr);
}

// The binary operator at `at` and its level; NOT before LIKE, BETWEEN and
// IN counts with them.
Tree::Level Tree::binaryLevel(uint32_t at, Op* op) const {
  switch (this->at(at)) {
    case Word::OR:
      *op = Op::OR;
      return kOr;
    case Word::AND:
      *op = Op::AND;
      return kAnd;
    case Word::COMPARE:
      *op = Op::COMPARE;
      return kComparison;
    case Word::LIKE:
      *op = Op::LIKE;
      return kComparison;
    case Word::BETWEEN:
      *op = Op::BETWEEN;
      return kComparison;
    case Word::IN:
      *op = Op::IN;
      return kComparison;
    case Word::IS:
      *op = Op::IS_NULL;
      return kComparison;
    case Word::NOT: {
      Word next = this->at(at + 1);
      if (next != Word::LIKE && next != Word::BETWEEN && next != Word::IN) return kNone;
      binaryLevel(at + 1, op);
      return kComparison;
    }
    case Word::PLUS:
      *op = Op::ADD;
      return kAdditive;
    case Word::MINUS:
      *op = Op::SUBTRACT;
      return kAdditive;
    case Word::CONCAT:
      *op = Op::CONCAT;
      return kAdditive;
    case Word::STAR:
      *op = Op::MULTIPLY;
      return kMultiplicative;
    case Word::SLASH:
      *op = Op::DIVIDE;
      return kMultiplicative;
    default:
      return kNone;
  }
}

// Operators of `least` and tighter, left to right: each level's right
// operand is read at the level above it, so that a level's operators group
// from the left; NOT stands before its operand at its own level.
int Tree::climb(Level least) {
  int left;
  if (at(pos_) == Word::NOT && least <= kNot) {
    deep_walk_check();
    uint32_t op = pos_++;
    int operand = climb(kNot);
    if (operand < 0) {
      pos_ = op;
      return -1;
    }
    left = make(Kind::UNARY, op);
    nodes_[size_t(left)].op = Op::NOT;
    nodes_[size_t(left)].child = operand;
    nodes_[size_t(left)].end = nodes_[size_t(operand)].end;
  } else {
    left = unary();
  }
  while (left >= 0) {
    Op op = Op::NONE;
    uint32_t start = pos_;
    Level level = binaryLevel(start, &op);
    if (level == kNone || level < least) break;
    bool negated = at(start) == Word::NOT;
    uint32_t word = negated ? start + 1 : start;
    if (op == Op::IS_NULL) {
      // IS [NOT] NULL
      uint32_t null = at(word + 1) == Word::NOT ? word + 2 : word + 1;
      if (!isNullWord(token(null))) break;
      int node = make(Kind::UNARY, nodes_[size_t(left)].begin);
      nodes_[size_t(node)].op = Op::IS_NULL;
      nodes_[size_t(node)].negated = null == word + 2;
      nodes_[size_t(node)].at = word;
      nodes_[size_t(node)].child = left;
      nodes_[size_t(node)].end = pos_ = null + 1;
      left = node;
      continue;
    }
    pos_ = word + 1;
    int right = climb(Level(level + 1));
    if (right < 0) {
      pos_ = start;
      break;
    }
    int third = -1;
    if (op == Op::BETWEEN || op == Op::LIKE) {
      Word joint = op == Op::BETWEEN ? Word::AND : Word::ESCAPE;
      if (at(pos_) == joint) {
        uint32_t back = pos_++;
        third = climb(kAdditive);
        if (third < 0) pos_ = back;
      }
      if (op == Op::BETWEEN && third < 0) {
        pos_ = start;
        break;
      }
    }
    left = binary(op, left, right, word);
    nodes_[size_t(left)].negated = negated;
    if (third >= 0) {
      nodes_[size_t(right)].next = third;
      nodes_[size_t(left)].end = nodes_[size_t(third)].end;
    }
  }
  return left;
}

int Tree::unary() {
  Word word = at(pos_);
  Op op = word == Word::MINUS ? Op::NEGATE : word == Word::PLUS ? Op::PLUS : word == Word::PRIOR ? Op::PRIOR : Op::NONE;
  if (op == Op::NONE) return power();
  deep_walk_check();
  uint32_t at = pos_++;
  int operand = unary();
  if (operand < 0) {
    pos_ = at;
    return -1;
  }
  int node = make(Kind::UNARY, at);
  nodes_[size_t(node)].op = op;
  nodes_[size_t(node)].child = operand;
  nodes_[size_t(node)].end = nodes_[size_t(operand)].end;
  return node;
}

// a ** b ** c is a ** (b ** c); the exponent may carry a sign.
int Tree::power() {
  int base = postfix();
  if (base < 0 || at(pos_) != Word::STAR || at(pos_ + 1) != Word::STAR) return base;
  deep_walk_check();
  uint32_t at = pos_;
  pos_ += 2;
  int exponent = unary();
  if (exponent < 0) {
    pos_ = at;
    return base;
  }
  return binary(Op::POWER, base, exponent, at);
}

// A word after a dot names a member, a keyword too: t.EXISTS(i), t.PRIOR(i),
// t.DELETE, seq.NEXTVAL.
bool Tree::isMember(uint32_t i) const {
  if (at(i) == Word::NAME) return true;
  const astNode* node = token(i);
  if (!node || node->kind != AST_TOKEN) return false;
  const char* text = nodeAs<const astNodeToken>(node)->text;
  return text && (std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_');
}

// A primary, then a call's members: f(x).y, t(i).m(j).
int Tree::postfix() {
  int node = primary();
  while (node >= 0 && (nodes_[size_t(node)].kind == Kind::CALL || nodes_[size_t(node)].kind == Kind::MEMBER) &&
         nodes_[size_t(node)].closed && at(pos_) == Word::DOT && isMember(pos_ + 1)) {
    uint32_t dot = pos_++;
    int member = name();
    int outer = make(Kind::MEMBER, nodes_[size_t(node)].begin);
    nodes_[size_t(outer)].at = dot;
    nodes_[size_t(outer)].child = node;
    nodes_[size_t(node)].next = member;
    nodes_[size_t(outer)].end = nodes_[size_t(member)].end;
    node = outer;
  }
  return node >= 0 && nodes_[size_t(node)].kind == Kind::CALL && nodes_[size_t(node)].closed ? window(node) : node;
}

// A call with the clauses of an aggregate after it, WITHIN GROUP (...),
// KEEP (...) and its window OVER (...) or OVER w, is one operand: what is
// written around it (a guard of a divisor) takes the clauses with it.
int Tree::window(int call) {
  auto keyword = [&](uint32_t i, const char* text) {
    return at(i) == Word::KEYWORD && sameFolded(nodeAs<const astNodeToken>((*tokens_)[i])->text, text);
  };
  int node = -1, last = call;
  for (;;) {
    uint32_t open = keyword(pos_, "WITHIN") && keyword(pos_ + 1, "GROUP") ? pos_ + 2
                    : keyword(pos_, "KEEP") || keyword(pos_, "OVER")     ? pos_ + 1
                                                                          : 0;
    bool named = open && keyword(pos_, "OVER") && at(open) == Word::NAME;
    if (!open || (at(open) != Word::OPEN && !named)) break;
    if (node < 0) {
      node = make(Kind::WINDOW, nodes_[size_t(call)].begin);
      nodes_[size_t(node)].at = pos_;
      nodes_[size_t(node)].child = call;
    }
    pos_ = open;
    int clause = named ? make(Kind::NAME, pos_) : arguments(Kind::GROUP, -1);
    if (named) nodes_[size_t(clause)].end = ++pos_;
    nodes_[size_t(last)].next = clause;
    last = clause;
    nodes_[size_t(node)].end = nodes_[size_t(clause)].end;
    if (named) break;
  }
  return node < 0 ? call : node;
}

// A name with its parts (a . b . c, t . *), and its arguments when "("
// follows.
int Tree::name() {
  int node = make(Kind::NAME, pos_);
  ++pos_;
  while (at(pos_) == Word::DOT && (isMember(pos_ + 1) || at(pos_ + 1) == Word::STAR)) pos_ += 2;
  nodes_[size_t(node)].end = pos_;
  if (at(pos_) != Word::OPEN) return node;
  return arguments(Kind::CALL, node);
}

// "(" elements ")": of a call (after its name) or of a group.
int Tree::arguments(Kind kind, int callee) {
  deep_walk_check();
  int node = make(kind, callee >= 0 ? nodes_[size_t(callee)].begin : pos_);
  nodes_[size_t(node)].at = pos_++;
  int last = -1;
  if (callee >= 0) link(node, last, callee);
  bool query = kind == Kind::GROUP && at(pos_) == Word::SELECT;
  if (query) {
    int select = make(Kind::QUERY, pos_);
    int content = items(AT_CLOSE);
    nodes_[size_t(select)].child = content;
    nodes_[size_t(select)].end = pos_;
    int element = make(Kind::ITEMS, nodes_[size_t(select)].begin);
    nodes_[size_t(element)].child = select;
    nodes_[size_t(element)].end = pos_;
    link(node, last, element);
  } else if (at(pos_) != Word::CLOSE) {
    for (;;) {
      link(node, last, items(AT_CLOSE | AT_COMMA));
      if (at(pos_) != Word::COMMA) break;
      ++pos_;
    }
  }
  nodes_[size_t(node)].closed = at(pos_) == Word::CLOSE;
  if (nodes_[size_t(node)].closed) ++pos_;
  nodes_[size_t(node)].end = pos_;
  return node;
}

int Tree::primary() {
  switch (at(pos_)) {
    case Word::OPEN:
      return arguments(Kind::GROUP, -1);
    case Word::NAME:
      return name();
    case Word::LITERAL: {
      int node = make(Kind::LITERAL, pos_);
      nodes_[size_t(node)].end = ++pos_;
      return node;
    }
    case Word::CASE: {
      deep_walk_check();
      int node = make(Kind::CASE, pos_++);
      // A CASE that its END does not close ends at the group around it.
      nodes_[size_t(node)].child = items(AT_END | AT_CLOSE);
      nodes_[size_t(node)].closed = at(pos_) == Word::END;
      if (nodes_[size_t(node)].closed) ++pos_;
      nodes_[size_t(node)].end = pos_;
      return node;
    }
    case Word::EXISTS:
    case Word::QUANTIFIER: {
      if (at(pos_ + 1) != Word::OPEN) return -1;
      int node = make(Kind::UNARY, pos_);
      nodes_[size_t(node)].op = at(pos_) == Word::EXISTS ? Op::EXISTS : Op::QUANTIFIER;
      ++pos_;
      int group = arguments(Kind::GROUP, -1);
      nodes_[size_t(node)].child = group;
      nodes_[size_t(node)].end = nodes_[size_t(group)].end;
      return node;
    }
    case Word::SELECT: {
      // A query that stands alone (a cursor's, a subquery's first token
      // taken as the list's own): its items to the end.
      return -1;
    }
    default:
      return -1;
  }
}

}  // namespace expr
