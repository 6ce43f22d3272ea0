#ifndef QEN_ANALYZER_PARSER_GLUE_H
#define QEN_ANALYZER_PARSER_GLUE_H

/* What the generated parser calls besides the node constructors: the
 * scanner and the syntax-error hook. Declared before the parser's own
 * prototype so that yyparse keeps C linkage. */

#include "analysis_runtime.h"
#include "grammar_types.h"
#include "scanner.h"

extern "C" int yyparse(st_context* ctx);

/* The most entries the parser's stacks may hold: by default as many as
 * memory holds. A parse that needs more (or whose stacks cannot grow)
 * stops, and analyzer_parse says that the batch nests too deeply. */
long parse_depth_limit();

/* For tests of that stop: limit 0 restores the default. */
void parse_depth_set_limit(long limit);

#endif
