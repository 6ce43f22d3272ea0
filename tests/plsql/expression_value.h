// The value of an assignment `x := text;` as the scanner and the parser give
// it, read into the expression tree and typed with no declaration in reach.
#pragma once

#include <string>

#include "expression_tree.h"
#include "expression_types.h"
#include "parser_test_util.h"
#include "token_spans.h"

namespace expression_test {

// The tokens of the value of `x := text;`, its list in `list` when asked
// for; none when the text reads as no such value.
inline expr::Tokens valueTokens(const std::string& text, astNodeList** list = nullptr) {
  std::string source = "BEGIN x := " + text + "; END;\n";
  ParsedSource* parsed = parseText(source.c_str());
  auto* block = parsed->accepted ? nodeAs<astNodeBlock>(parsed->unit(0)) : nullptr;
  auto* assign = block ? nodeAs<astNodeAssign>(listFirst(block->body)) : nullptr;
  if (!assign || assign->kind != AST_ASSIGN || !assign->expr || assign->expr->kind != AST_LIST) return {};
  if (list) *list = nodeAs<astNodeList>(assign->expr);
  return spans::nodesOf(listCells(nodeAs<astNodeList>(assign->expr)));
}

// The name of the type the typing gives the value of `x := text;`.
inline std::string typeOf(const std::string& text) {
  static const char* const kNames[] = {"UNKNOWN",   "STRING",   "NUMBER",  "INTEGER", "DATE",
                                       "TIMESTAMP", "INTERVAL", "BOOLEAN", "LOB"};
  expr::Tokens tokens = valueTokens(text);
  if (tokens.empty()) return "<no value>";
  expr::Tree tree(tokens);
  expr::Types types(tree, nullptr, nullptr);
  return kNames[static_cast<int>(types.of(tree.root()))];
}

}  // namespace expression_test
